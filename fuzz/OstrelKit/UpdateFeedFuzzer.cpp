#include "OstrelKit/Updater/UpdateFeed.hpp"
#include "OstrelKit/Updater/UpdateLogic.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto feed = ostrel::UpdateFeed::decode(text);
    if (feed) {
        // A decoded feed encodes and decodes to itself.
        const nlohmann::json encoded = *feed;
        if (ostrel::UpdateFeed::decode(encoded.dump()) != feed) {
            std::abort();
        }
        // Ordering is strict: never newer than itself, never newer both ways.
        if (ostrel::UpdateLogic::isNewer(feed->version, feed->version) ||
            (ostrel::UpdateLogic::isNewer(feed->version, feed->url) &&
             ostrel::UpdateLogic::isNewer(feed->url, feed->version))) {
            std::abort();
        }
        ostrel::UpdateLogic::systemSupports(feed->minimumSystemVersion, {14, 0, 0});
    }
    return 0;
}
