#pragma once

#include <string>

namespace corvelane {

// The one-phrase form of an availability note, for tags: "Needs setup", "Needs permission",
// "No microphone", or the note itself cut to 21 characters and "…" when it is 23 or longer.
// Characters are what a reader sees as one (grapheme clusters).
std::string shortNote(const std::string& note);

} // namespace corvelane
