/*
 * Turns a finished recording into three JSON files with two-space indentation. events.json holds
 * the cursor path and clicks as [time, x, y] triples, captions.json the caption list through its
 * own codec, and project.json the name, creation date, duration and pixel size, with fixed camera,
 * audio and settings entries. Each file's content is serialised before the file is opened, so
 * content that can't be written as JSON fails without touching that file.
 */
#include "OstrelKit/Demo/DemoSideFiles.hpp"

#include "Foundation/Iso8601.hpp"

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace ostrel {

namespace {

using Json = nlohmann::json;

Json samples(const std::vector<CursorSample>& list) {
    Json out = Json::array();
    // Each sample becomes a bare three-element array rather than an object: {1.5, 0.25, 0.5} is
    // written as [1.5,0.25,0.5].
    for (const auto& [t, x, y] : list) {
        out.push_back(Json::array({t, x, y}));
    }
    return out;
}

Json events(const DemoRecording& r) {
    return {{"version", 1},
            {"duration", r.duration},
            {"cursor", samples(r.cursor)},
            {"clicks", samples(r.clicks)}};
}

Json project(const DemoRecording& r) {
    return {{"name", r.name},
            {"created", base::iso8601(r.created)},
            {"duration", r.duration},
            {"width", r.width},
            {"height", r.height},
            {"hasCamera", false},
            {"cameraOffset", 0},
            {"hasAudio", false},
            {"settings", Json::object()}};
}

// Plain data, no atomic replacement: the editing step reads these once the recording is over.
void write(const std::filesystem::path& file, const Json& content) {
    const auto text = base::jsoncodec::dumpStrict(content, 2);
    // Checked before the stream opens, because opening with trunc would already empty an existing
    // file.
    if (!text) {
        throw std::runtime_error("The content of " + file.filename().string() +
                                 " can't be written as JSON (a number that is not finite, or a text "
                                 "that is not UTF-8)");
    }
    // Cleared so that a failure the stream leaves without setting errno is reported as EIO rather
    // than as an older error.
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << *text << '\n';
    out.close();
    // close() flushes, so this one test catches a failed open, a failed write and a failed flush.
    if (!out) {
        const int error = errno != 0 ? errno : EIO;
        throw std::filesystem::filesystem_error("Could not write the file", file,
                                                std::error_code(error, std::generic_category()));
    }
}

} // namespace

void writeSideFiles(const std::filesystem::path& folder, const DemoRecording& recording) {
    write(folder / "events.json", events(recording));
    write(folder / "captions.json", base::jsoncodec::encode<Json>(recording.captions));
    write(folder / "project.json", project(recording));
}

} // namespace ostrel
