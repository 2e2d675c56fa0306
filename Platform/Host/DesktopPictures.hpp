#pragma once

#include <cairo.h>
#include <filesystem>

// The emulated Mac's own desktop picture. Like a Mac's, it is a file on the Mac's disk that its
// displays name from the start; a display that names none (or a file that cannot be read) shows
// the same picture drawn.
namespace platform::host::DesktopPictures {

// Draws the picture at any size: a sky from blue to lilac with a warm glow low on the right, or by
// night (Dark Mode) from deep blue to plum.
void drawDefault(cairo_t* cr, int width, int height, bool dark);

// Where the Mac whose state is kept in `stateFile` keeps its picture: beside its state.
std::filesystem::path defaultFile(const std::filesystem::path& stateFile);

// Writes the picture, by day, to `file` unless a file is there already. False when it cannot be
// written.
bool installDefault(const std::filesystem::path& file);

} // namespace platform::host::DesktopPictures
