#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// The update feed: a JSON object whose keys are the field names.
struct UpdateFeed {
    struct Download {
        std::string url;
        std::int64_t length = 0; // the archive's exact size in bytes
        std::string edSignature; // Base64 of the 64-byte Ed25519 signature over the archive
        friend bool operator==(const Download&, const Download&) = default;
    };

    std::string version;
    std::string url;
    std::optional<std::string> notes;
    std::optional<std::string> minimumSystemVersion;
    std::optional<Download> download;

    friend bool operator==(const UpdateFeed&, const UpdateFeed&) = default;

    // Absent when the text is not a feed: a missing or mistyped required key, also inside a
    // present `download`. Unknown keys are ignored; a null optional reads as absent.
    static std::optional<UpdateFeed> decode(std::string_view text);
};

void to_json(nlohmann::json& j, const UpdateFeed::Download& download);
void from_json(const nlohmann::json& j, UpdateFeed::Download& download);
void to_json(nlohmann::json& j, const UpdateFeed& feed);
void from_json(const nlohmann::json& j, UpdateFeed& feed);

} // namespace ostrel
