/*
 * Reads and writes the run sheet history as one JSON array. decode and encode do the conversion,
 * and load, save and isDamaged wrap them around file access.
 */
#include "CorvelaneCore/Stage/RunSheetFile.hpp"

#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Foundation/DamagedFile.hpp"

#include <exception>

namespace corvelane::RunSheetFile {

using Json = nlohmann::ordered_json;

std::optional<std::vector<RunSheet>> decode(std::string_view text) {
    const auto parsed = jsoncodec::parse<Json>(text);
    // Text that is not JSON, or JSON that is not an array, gives nothing. An empty array gives an
    // empty list.
    if (!parsed || !parsed->is_array()) {
        return std::nullopt;
    }
    try {
        std::vector<RunSheet> sheets;
        // One element that fails to decode discards every sheet, not just that one.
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
        // Indents by two spaces; any exception during encoding gives nothing.
        return jsoncodec::dumpStrict(jsoncodec::encode<Json>(sheets), 2);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// What load gives for the file's text, or for no file.
std::vector<RunSheet> fromText(const std::optional<std::string>& text) {
    // No text and undecodable text both give an empty history.
    return text ? decode(*text).value_or(std::vector<RunSheet>{}) : std::vector<RunSheet>{};
}

} // namespace

std::vector<RunSheet> load(const std::optional<std::filesystem::path>& location) {
    return fromText(location ? readWholeFile(*location) : std::nullopt);
}

std::vector<RunSheet> load(const base::FileAt& file) {
    return fromText(readWholeFile(file));
}

bool isDamaged(const base::FileAt& file) {
    // Whether decode accepts the text is the readability test handed to isDamagedStateFile.
    return base::isDamagedStateFile(file, [](std::string_view text) { return decode(text).has_value(); });
}

bool save(const std::vector<RunSheet>& sheets, const std::optional<std::filesystem::path>& location) {
    // No location counts as success and writes nothing. Otherwise saveEncoded receives the result
    // of encode, which may be empty.
    return !location || saveEncoded(*location, encode(sheets));
}

} // namespace corvelane::RunSheetFile
