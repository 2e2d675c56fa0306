#include "OstrelKit/Ostrel/WebPage.hpp"

#include "Platform/Net/Url.hpp"

#include <string_view>

namespace ostrel {

namespace {

// The text itself names a host: the URL parser would make "https:///page" into a page on a host
// called "page", which is not what the address says.
bool namesHost(const std::string& address) {
    const auto colon = address.find(':');
    return colon != std::string::npos && address.compare(colon, 3, "://") == 0 &&
           colon + 3 < address.size() &&
           std::string_view("/?#@:").find(address[colon + 3]) == std::string_view::npos;
}

} // namespace

bool openWebPage(const std::string& address, const StartDetached& start) {
    const auto url = platform::net::Url::parse(address);
    if (!url || !url->isWeb() || !namesHost(address)) {
        return false;
    }
    // A parsed web address starts with its scheme, so it can never pass for an option.
    return start("/usr/bin/xdg-open", {url->text}).pid > 0;
}

} // namespace ostrel
