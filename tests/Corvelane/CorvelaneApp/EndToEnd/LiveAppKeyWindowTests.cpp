// The keys of the built app go back to the settings window when a window over it goes away, as on
// a Mac: About closed with ⌘W, the open panel cancelled, the dropdown closed with Escape. The
// Quiet page's field keeps its focus and takes the typing, ⌘W closes the settings window, and the
// settings window is drawn as key exactly while it takes the keys.
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "LiveAppRig.hpp"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;

constexpr double settingsWidth = 660;
const std::string offField = "Shortcut that turns it off";

void press(LiveAppRig& rig, const std::string& combo) {
    rig.host({"key", combo});
}

bool clickOnElement(LiveAppRig& rig, const std::string& role, const std::string& label) {
    const auto found = rig.waitForElement(role, label);
    if (found) {
        rig.clickOn(*found);
    }
    return found.has_value();
}

std::string savedOffName(LiveAppRig& rig) {
    return SettingsFile::load(rig.support() / "settings.json").focusOffShortcut;
}

// What the off field shows, as assistive software reads it.
std::string shownOffName(LiveAppRig& rig) {
    for (const auto& element : rig.elements()) {
        if (element.role == "textfield" && element.label == offField) {
            return element.value;
        }
    }
    return "(no field)";
}

// A click into the Quiet page's off field, near its trailing end (the open panel stands over the
// rest of it), then ⌘A: its whole name selected.
bool selectOffName(LiveAppRig& rig) {
    const auto field = rig.waitForElement("textfield", offField);
    if (!field) {
        return false;
    }
    rig.host({"click", std::to_string(static_cast<int>(field->maxX() - 12)),
              std::to_string(static_cast<int>(field->midY()))});
    press(rig, "cmd+a");
    return true;
}

// Whether the screen, kept as `name`, shows the settings window's close button lit red, as only
// the key window's is.
bool settingsDrawnAsKey(LiveAppRig& rig, const std::string& name) {
    const auto window = rig.ourWindow(0, settingsWidth);
    const auto picture = rig.screenshot(name);
    if (!window || !picture) {
        ADD_FAILURE() << "no settings window or no screenshot for " << name;
        return false;
    }
    const double scale = picture->width() / rig.state().displays.front().frame.width();
    // The close button's middle: 8 pt in, 12 pt across, centred in the 28 pt title bar.
    const auto pixel = picture->pixel(static_cast<int>((window->minX() + 14) * scale),
                                      static_cast<int>((window->minY() + 14) * scale));
    return platform::media::redOf(pixel) > 200 && platform::media::greenOf(pixel) < 140;
}

// A window of the app brought up over the settings window with the off field's name selected,
// and how it goes away again.
struct Cover {
    const char* name;
    std::function<bool(LiveAppRig&)> open;
    // Whether the settings window still takes the keys while the other window stands over it.
    bool settingsKeyWhileOpen;
    std::function<bool(LiveAppRig&)> close;
};

const std::vector<Cover> covers = {
    {"about",
     [](LiveAppRig& rig) {
         return rig.openSettingsOn("Quiet") && selectOffName(rig) &&
                clickOnElement(rig, "menubaritem", "Corvelane") &&
                clickOnElement(rig, "menuitem", "About Corvelane") &&
                rig.waitForElement("window", "About Corvelane");
     },
     false,
     [](LiveAppRig& rig) {
         press(rig, "cmd+w");
         return LiveAppRig::waitUntil([&] { return !rig.element("window", "About Corvelane"); }, 10);
     }},
    // The panel stays in front of the settings window, whose field a click takes the keys back to.
    {"open-panel",
     [](LiveAppRig& rig) {
         return rig.openSettingsOn("Backdrop") && clickOnElement(rig, "segment", "Picture") &&
                clickOnElement(rig, "button", "Choose\u2026") && rig.waitForElement("window", "Open") &&
                clickOnElement(rig, "tab", "Quiet") && selectOffName(rig);
     },
     true,
     [](LiveAppRig& rig) {
         return clickOnElement(rig, "button", "Cancel") &&
                LiveAppRig::waitUntil([&] { return !rig.element("window", "Open"); }, 10);
     }},
    {"dropdown",
     [](LiveAppRig& rig) {
         if (!rig.openSettingsOn("Quiet") || !selectOffName(rig)) {
             return false;
         }
         const auto item = rig.statusItemFrame();
         if (!item) {
             return false;
         }
         rig.clickOn(*item);
         return LiveAppRig::waitUntil([&] { return rig.ourWindow(101).has_value(); }, 10);
     },
     false,
     [](LiveAppRig& rig) {
         press(rig, "escape");
         return LiveAppRig::waitUntil([&] { return !rig.ourWindow(101); }, 10);
     }},
};

TEST(LiveAppKeyWindow, TheSettingsWindowTakesTheKeysBackWithItsFieldFocusedWhenAWindowOverItGoes) {
    for (const auto& cover : covers) {
        SCOPED_TRACE(cover.name);
        LiveAppRig rig;
        rig.launch();
        ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
        ASSERT_TRUE(cover.open(rig));
        EXPECT_EQ(settingsDrawnAsKey(rig, std::string("live-keys-") + cover.name + "-over-settings.png"),
                  cover.settingsKeyWhileOpen);

        ASSERT_TRUE(cover.close(rig));
        EXPECT_TRUE(settingsDrawnAsKey(rig, std::string("live-keys-settings-after-") + cover.name + ".png"));
        // The name is still selected in the field: typing replaces it, on screen and in the file.
        press(rig, "x");
        EXPECT_TRUE(LiveAppRig::waitUntil([&] { return savedOffName(rig) == "x"; }, 10)) << savedOffName(rig);
        EXPECT_EQ(shownOffName(rig), "x");
        press(rig, "cmd+w");
        EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !rig.ourWindow(0, settingsWidth); }, 10));

        rig.signal(SIGTERM);
        EXPECT_EQ(rig.waitForExit(), 0);
    }
}

} // namespace
} // namespace corvelane
