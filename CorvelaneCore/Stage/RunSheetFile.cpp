#include "CorvelaneCore/Stage/RunSheetFile.hpp"

#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Foundation/DamagedFile.hpp"

#include <exception>

namespace corvelane::RunSheetFile {

using Json = nlohmann::ordered_json;

std::optional<std::vector<RunSheet>> decode(std::string_view text) {
    const auto parsed = jsoncodec::parse<Json>(text);
    if (!parsed || !parsed->is_array()) {
        return std::nullopt;
    }
    try {
        std::vector<RunSheet> sheets;
        for (const Json& element : *parsed) {
            sheets.push_back(decodeRunSheet(element));
        }
        return sheets;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> encode(const std::vector<RunSheet>& sheets) {
    try {
        return jsoncodec::dumpStrict(jsoncodec::encode<Json>(sheets), 2);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<RunSheet> load(const std::optional<std::filesystem::path>& location) {
    if (!location) {
        return {};
    }
    const auto text = readWholeFile(*location);
    if (!text) {
        return {};
    }
    return decode(*text).value_or(std::vector<RunSheet>{});
}

bool isDamaged(const std::optional<std::filesystem::path>& location) {
    return location && base::isDamagedStateFile(
                           *location, [](std::string_view text) { return decode(text).has_value(); });
}

bool save(const std::vector<RunSheet>& sheets, const std::optional<std::filesystem::path>& location) {
    return !location || saveEncoded(*location, encode(sheets));
}

} // namespace corvelane::RunSheetFile
