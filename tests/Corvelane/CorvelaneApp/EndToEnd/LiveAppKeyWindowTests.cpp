// The keys of the built app go back to the settings window when a window over it goes away, as on
// a Mac: About closed with ⌘W, the open panel cancelled, the dropdown closed with Escape. The
// control that had the focus keeps it and takes the next key, ⌘W closes the settings window, and
// the settings window is drawn as key exactly while it takes the keys.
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

// A click into the Quiet page's off field, then ⌘A: its whole name selected.
bool selectOffName(LiveAppRig& rig) {
    if (!clickOnElement(rig, "textfield", offField)) {
        return false;
    }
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
    return rig.closeButtonLit(*picture, *window);
}

double savedDarkening(LiveAppRig& rig) {
    return SettingsFile::load(rig.support() / "settings.json").backdropStyle.dim;
}

// A control of the settings window focused, a window of the app brought up over it and gone again,
// and a key that reaches that control once it has the keys back.
struct Cover {
    const char* name;
    std::function<bool(LiveAppRig&)> open;
    std::function<bool(LiveAppRig&)> close;
    // Presses a key for the focused control; whether it reached it (on screen and in the file).
    std::function<bool(LiveAppRig&)> typeIntoFocus;
};

// "x" over the off field's selected name: the field and settings.json hold "x".
bool typeIntoOffField(LiveAppRig& rig) {
    press(rig, "x");
    const bool saved =
        LiveAppRig::waitUntil([&] { return savedOffName(rig) == "x"; }, LiveAppRig::settleTime);
    EXPECT_EQ(shownOffName(rig), "x");
    return saved;
}

const std::vector<Cover> covers = {
    {"about",
     [](LiveAppRig& rig) {
         return rig.openSettingsOn("Quiet") && selectOffName(rig) &&
                clickOnElement(rig, "menubaritem", "Corvelane") &&
                clickOnElement(rig, "menuitem", "About Corvelane") &&
                rig.waitForElement("window", "About Corvelane");
     },
     [](LiveAppRig& rig) {
         press(rig, "cmd+w");
         return LiveAppRig::waitUntil([&] { return !rig.element("window", "About Corvelane"); },
                                      LiveAppRig::settleTime);
     },
     typeIntoOffField},
    // The Backdrop page's darkening slider has the focus; the panel, key, is cancelled.
    {"open-panel",
     [](LiveAppRig& rig) {
         return rig.openSettingsOn("Backdrop") && clickOnElement(rig, "segment", "Picture") &&
                clickOnElement(rig, "slider", "Darken") && clickOnElement(rig, "button", "Choose\u2026") &&
                rig.waitForElement("window", "Open");
     },
     [](LiveAppRig& rig) {
         return clickOnElement(rig, "button", "Cancel") &&
                LiveAppRig::waitUntil([&] { return !rig.element("window", "Open"); }, LiveAppRig::settleTime);
     },
     [](LiveAppRig& rig) {
         const double before = savedDarkening(rig);
         press(rig, "right");
         return LiveAppRig::waitUntil([&] { return savedDarkening(rig) > before; }, LiveAppRig::settleTime);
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
         return LiveAppRig::waitUntil([&] { return rig.ourWindow(101).has_value(); }, LiveAppRig::settleTime);
     },
     [](LiveAppRig& rig) {
         press(rig, "escape");
         return LiveAppRig::waitUntil([&] { return !rig.ourWindow(101); }, LiveAppRig::settleTime);
     },
     typeIntoOffField},
};

TEST(LiveAppKeyWindow, TheSettingsWindowTakesTheKeysBackWithItsControlFocusedWhenAWindowOverItGoes) {
    for (const auto& cover : covers) {
        SCOPED_TRACE(cover.name);
        LiveAppRig rig;
        rig.launch();
        ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
        ASSERT_TRUE(cover.open(rig));
        EXPECT_FALSE(settingsDrawnAsKey(rig, std::string("live-keys-") + cover.name + "-over-settings.png"));

        ASSERT_TRUE(cover.close(rig));
        EXPECT_TRUE(settingsDrawnAsKey(rig, std::string("live-keys-settings-after-") + cover.name + ".png"));
        EXPECT_TRUE(cover.typeIntoFocus(rig));
        press(rig, "cmd+w");
        EXPECT_TRUE(
            LiveAppRig::waitUntil([&] { return !rig.ourWindow(0, settingsWidth); }, LiveAppRig::settleTime));

        rig.signal(SIGTERM);
        EXPECT_EQ(rig.waitForExit(), 0);
    }
}

} // namespace
} // namespace corvelane
