#pragma once

#include "Foundation/JsonCodec.hpp"
#include "Foundation/Time.hpp"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace ostrel {

// A closed caption, in seconds from the start of the recording.
struct DemoCaption {
    double start = 0;
    double end = 0;
    std::string text;
    friend bool operator==(const DemoCaption&, const DemoCaption&) = default;
};

template <class J>
void to_json(J& j, const DemoCaption& caption) {
    using base::jsoncodec::put;
    j = J::object();
    put(j, "start", caption.start);
    put(j, "end", caption.end);
    put(j, "text", caption.text);
}

template <class J>
void from_json(const J& j, DemoCaption& caption) {
    using base::jsoncodec::required;
    caption.start = required<double>(j, "start");
    caption.end = required<double>(j, "end");
    caption.text = required<std::string>(j, "text");
}

// Time in seconds, then x and y as fractions of the region from its top-left corner.
using CursorSample = std::array<double, 3>;

// Everything the three side files next to the movie hold.
struct DemoRecording {
    std::string name;
    base::TimePoint created;
    double duration = 0;
    int width = 0;
    int height = 0;
    std::vector<CursorSample> cursor;
    std::vector<CursorSample> clicks;
    std::vector<DemoCaption> captions;
};

// Writes events.json, captions.json and project.json into `folder`, in that order. The first
// failure is thrown (std::runtime_error when a file's content cannot be written as JSON,
// std::filesystem::filesystem_error when the file cannot be written) and the later files are not
// written.
void writeSideFiles(const std::filesystem::path& folder, const DemoRecording& recording);

} // namespace ostrel
