#pragma once

#include "Platform/Runtime/IpcMessage.hpp"
#include "Platform/Screen/Compositor.hpp"
#include "Platform/Screen/Screen.hpp"
#include "Platform/Screen/Window.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::screen {

class WindowServer;

// Acting on the emulated screen from outside, as a person would: a picture of the primary display
// as screen capture sees it, what assistive software reads of this app's windows, a click (or
// `count` clicks in a row at once: a double- or triple-click), a drag
// (pressed at one point, moved to another and released there), the pointer moved (what lies under it sees the
// hand arrive or leave), the wheel turned, a key combination. Each answers an error sentence, or nothing when
// it was done.
std::optional<std::string> takeScreenshot(WindowServer& server, const std::filesystem::path& file);
std::optional<std::string> writeElements(WindowServer& server, const std::filesystem::path& file);
void clickAt(WindowServer& server, Point location, MouseButton button = MouseButton::left,
             std::uint64_t modifierFlags = 0, int count = 1);
void dragFrom(WindowServer& server, Point from, Point to, std::uint64_t modifierFlags = 0);
void movePointer(WindowServer& server, Point location);
void scrollAt(WindowServer& server, Point location, double dy);
std::optional<std::string> pressKeys(WindowServer& server, const std::string& combo);

// This process's windows on screen, front to back: a line with each one's title and frame, then
// its content's accessibility elements, indented, with their frames in the displays' space; then a
// line for each of its menus' titles in the menu bar while it is active ("menubaritem") and for
// each of its status items ("menuextra").
std::string describeElements(WindowServer& server);

// The live app's answers to the socket's screen requests (screenshot, elements, click, drag,
// pointer, scroll, key): "ok" or "error " and a sentence; absent for the other requests, which the app
// handles itself.
std::optional<std::string> answerScreenRequest(WindowServer& server, const runtime::IpcMessage& message);

} // namespace platform::screen
