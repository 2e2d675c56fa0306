#include "OstrelKit/Ostrel/WebPage.hpp"

#include "Platform/Net/Url.hpp"

namespace ostrel {

bool openWebPage(const std::string& address, const StartDetached& start) {
    const auto url = platform::net::Url::parse(address);
    if (!url || !url->isWeb()) {
        return false;
    }
    // A parsed web address starts with its scheme, so it can never pass for an option.
    return start("/usr/bin/xdg-open", {url->text}).pid > 0;
}

} // namespace ostrel
