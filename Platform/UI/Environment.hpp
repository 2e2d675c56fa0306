#pragma once

#include "Platform/UI/Animation.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/Font.hpp"
#include "Platform/UI/Gradient.hpp"

#include <memory>
#include <optional>

namespace platform::ui {

class ButtonStyle;

enum class TextCase { uppercase, lowercase };
enum class TruncationMode { head, middle, tail };
enum class TextAlignment { leading, center, trailing };

// What a view inherits from its ancestors. Modifiers such as font, foregroundStyle, disabled
// or environment(colorScheme) change it for a subtree.
struct Environment {
    ColorScheme colorScheme = ColorScheme::light;
    // The view environment's reduce-motion flag; a host seeds it from displayShouldReduceMotion().
    bool reduceMotion = false;
    bool isEnabled = true;
    // Seeded from isTestRun(): repeat-forever animations stay still.
    bool isTestRun = false;
    // Whether the window takes the keys now: only then are its title-bar buttons lit and its
    // focused control drawn with a focus ring and a caret (the control keeps the focus).
    bool appearsActive = true;

    Font font;
    ShapeStyle foreground = Color::primary;
    double tracking = 0;
    bool monospacedDigit = false;
    std::optional<TextCase> textCase;
    std::optional<int> lineLimit;
    TruncationMode truncationMode = TruncationMode::tail;
    double minimumScaleFactor = 1;
    TextAlignment multilineTextAlignment = TextAlignment::leading;
    std::shared_ptr<const ButtonStyle> buttonStyle; // none: the automatic (bordered) look
    // Controls keep their labels for accessibility but do not show them.
    bool labelsHidden = false;
    // Texts the pointer can select (a drag, or a double-click for a word) and ⌘C copies.
    bool textSelectable = false;
    // The animation that changes seen in this frame ride on (from .animation(_:value:) or withAnimation).
    std::optional<Animation> animation;
};

// The workspace's accessibility setting that the display should reduce motion (process-wide;
// a host or a test sets it).
bool displayShouldReduceMotion();
void setDisplayShouldReduceMotion(bool reduce);

// Whether the app runs as a test, self-test, snapshot or demo run: repeat-forever animations
// then stay still. The kit does not decide this itself; the app's launch rule sets it once at
// start (process-wide; false until set).
bool isTestRun();
void setTestRun(bool testRun);

} // namespace platform::ui
