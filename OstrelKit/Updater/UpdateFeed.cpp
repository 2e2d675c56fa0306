/*
 * Maps UpdateFeed and its Download to and from JSON through nlohmann's to_json and from_json
 * hooks, which are found by argument-dependent lookup. It uses the Foundation codec helpers for
 * required and optional keys. decode parses the text first and turns a parse failure or a decode
 * error into an empty result.
 */
#include "OstrelKit/Updater/UpdateFeed.hpp"

#include "Foundation/JsonCodec.hpp"

namespace ostrel {

namespace codec = base::jsoncodec;

void to_json(nlohmann::json& j, const UpdateFeed::Download& download) {
    j = nlohmann::json::object();
    codec::put(j, "url", download.url);
    codec::put(j, "length", download.length);
    codec::put(j, "edSignature", download.edSignature);
}

// Every Download key is required, so a missing one fails the whole feed, not just the download.
void from_json(const nlohmann::json& j, UpdateFeed::Download& download) {
    download.url = codec::required<std::string>(j, "url");
    download.length = codec::required<std::int64_t>(j, "length");
    download.edSignature = codec::required<std::string>(j, "edSignature");
}

void to_json(nlohmann::json& j, const UpdateFeed& feed) {
    j = nlohmann::json::object();
    codec::put(j, "version", feed.version);
    codec::put(j, "url", feed.url);
    codec::putOptional(j, "notes", feed.notes);
    codec::putOptional(j, "minimumSystemVersion", feed.minimumSystemVersion);
    codec::putOptional(j, "download", feed.download);
}

void from_json(const nlohmann::json& j, UpdateFeed& feed) {
    feed.version = codec::required<std::string>(j, "version");
    feed.url = codec::required<std::string>(j, "url");
    feed.notes = codec::optional<std::string>(j, "notes");
    feed.minimumSystemVersion = codec::optional<std::string>(j, "minimumSystemVersion");
    feed.download = codec::optional<UpdateFeed::Download>(j, "download");
}

std::optional<UpdateFeed> UpdateFeed::decode(std::string_view text) {
    const auto parsed = codec::parse<nlohmann::json>(text);
    if (!parsed) {
        return std::nullopt;
    }
    // Only a base::DecodeError becomes an empty result. A top level that is not an object is also
    // handled here.
    try {
        return codec::decode<UpdateFeed>(codec::expectObject(*parsed));
    } catch (const base::DecodeError&) {
        return std::nullopt;
    }
}

} // namespace ostrel
