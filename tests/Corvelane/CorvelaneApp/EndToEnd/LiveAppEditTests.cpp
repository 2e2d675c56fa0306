// The Edit menu of the built app and its keys in the settings window's text fields, over the
// emulated Mac's pasteboard: a Do Not Disturb shortcut's name copied from one field into the other
// is saved as typing is, and undone and redone from the keys and from the menu; a name reached by
// Tab is typed over whole; ⇧-arrows and a double-click select in a name as on a Mac.
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "LiveAppRig.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <optional>

namespace corvelane {
namespace {

using testkit::LiveAppRig;

const std::string onField = "Shortcut that turns it on", offField = "Shortcut that turns it off";

void press(LiveAppRig& rig, const std::string& combo) {
    rig.host({"key", combo});
}

// `count` clicks in a row at a point, as corvelane-host makes them.
void clickAt(LiveAppRig& rig, double x, double y, int count = 1) {
    rig.host({"click", "--count", std::to_string(count), std::to_string(static_cast<int>(x)),
              std::to_string(static_cast<int>(y))});
}

std::string savedOffName(LiveAppRig& rig) {
    return SettingsFile::load(rig.support() / "settings.json").focusOffShortcut;
}

std::string savedOnName(LiveAppRig& rig) {
    return SettingsFile::load(rig.support() / "settings.json").focusOnShortcut;
}

// What the field shows, as assistive software reads it.
std::string shown(LiveAppRig& rig, const std::string& field) {
    for (const auto& element : rig.elements()) {
        if (element.role == "textfield" && element.label == field) {
            return element.value;
        }
    }
    return "(no field)";
}

// The Edit menu's entries as it opens from the menu bar: each title, with " (off)" when disabled.
std::vector<std::string> openEditMenu(LiveAppRig& rig) {
    const auto title = rig.waitForElement("menubaritem", "Edit");
    if (!title) {
        return {};
    }
    rig.clickOn(*title);
    if (!rig.waitForElement("menuitem", "Select All")) {
        return {};
    }
    std::vector<std::string> items;
    for (const auto& element : rig.elements()) {
        if (element.role == "menuitem") {
            items.push_back(element.label + (element.enabled ? "" : " (off)"));
        }
    }
    return items;
}

// The app live with its settings window open on the Quiet page, where the two names are; each
// test ends by quitting it.
class LiveAppEdit : public ::testing::Test {
protected:
    void SetUp() override {
        rig.launch();
        ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
        ASSERT_TRUE(rig.openSettingsOn("Quiet"));
        on = rig.waitForElement("textfield", onField);
        off = rig.element("textfield", offField);
        ASSERT_TRUE(on && off);
    }
    void TearDown() override {
        rig.signal(SIGTERM);
        EXPECT_EQ(rig.waitForExit(), 0);
    }

    LiveAppRig rig;
    std::optional<base::Rect> on;
    std::optional<base::Rect> off;
};

TEST_F(LiveAppEdit, ANameCopiedIntoTheOtherQuietFieldIsSavedAndUndoPutsTheOldNameBack) {
    std::vector<std::string> titles;
    for (const auto& element : rig.elements()) {
        if (element.role == "menubaritem") {
            titles.push_back(element.label);
        }
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Corvelane", "Edit", "Show"}));

    // ⌘A ⌘C in one field puts its name on the Mac's pasteboard; ⌘A ⌘V in the other pastes it there.
    rig.clickOn(*on);
    press(rig, "cmd+a");
    press(rig, "cmd+c");
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.state().pasteboardText == "Corvelane Quiet On"; },
                                      LiveAppRig::settleTime));
    rig.clickOn(*off);
    press(rig, "cmd+a");
    press(rig, "cmd+v");
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return savedOffName(rig) == "Corvelane Quiet On"; },
                                      LiveAppRig::settleTime));
    EXPECT_EQ(shown(rig, offField), "Corvelane Quiet On");
    EXPECT_EQ(shown(rig, onField), "Corvelane Quiet On");

    // The menu offers to undo the paste; nothing is selected, so there is nothing to cut or copy.
    EXPECT_EQ(openEditMenu(rig), (std::vector<std::string>{"Undo", "Redo (off)", "Cut (off)", "Copy (off)",
                                                           "Paste", "Select All"}));
    rig.screenshot("live-edit-menu-light.png");
    press(rig, "escape");

    // ⌘Z puts the old name back, in the field and in the file.
    press(rig, "cmd+z");
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return savedOffName(rig) == "Corvelane Quiet Off"; },
                                      LiveAppRig::settleTime));
    EXPECT_EQ(shown(rig, offField), "Corvelane Quiet Off");

    // In Dark Mode the menu offers Redo, and its item pastes the name again.
    rig.host({"set", "dark-mode", "on"});
    EXPECT_EQ(openEditMenu(rig),
              (std::vector<std::string>{"Undo (off)", "Redo", "Cut", "Copy", "Paste", "Select All"}));
    rig.screenshot("live-edit-menu-dark.png");
    const auto redo = rig.element("menuitem", "Redo");
    ASSERT_TRUE(redo);
    rig.clickOn(*redo);
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return savedOffName(rig) == "Corvelane Quiet On"; },
                                      LiveAppRig::settleTime));
}

TEST_F(LiveAppEdit, AQuietNameReachedByTabIsTypedOverWhole) {

    // A click in the first name, Tab to the second: "q" takes the place of its whole name.
    rig.clickOn(*on);
    press(rig, "tab");
    press(rig, "q");
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return savedOffName(rig) == "q"; }, LiveAppRig::settleTime))
        << savedOffName(rig);
    EXPECT_EQ(shown(rig, offField), "q");

    // Shift-Tab back to the first does the same there.
    press(rig, "shift+tab");
    press(rig, "w");
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return savedOnName(rig) == "w"; }, LiveAppRig::settleTime))
        << savedOnName(rig);
    EXPECT_EQ(shown(rig, onField), "w");
    EXPECT_EQ(savedOffName(rig), "q");
}

TEST_F(LiveAppEdit, ShiftArrowsAndADoubleClickSelectInAQuietNameAndWhatReplacesItIsSaved) {

    // A click at the end of the first name, ⇧← three times and Delete: the last three characters go.
    clickAt(rig, on->maxX() - 4, on->midY());
    for (int i = 0; i < 3; ++i) {
        press(rig, "shift+left");
    }
    press(rig, "delete");
    ASSERT_TRUE(
        LiveAppRig::waitUntil([&] { return savedOnName(rig) == "Corvelane Quiet"; }, LiveAppRig::settleTime))
        << savedOnName(rig);
    EXPECT_EQ(shown(rig, onField), "Corvelane Quiet");

    // A double-click on "Corvelane" in the second name selects the word, and "x" takes its place.
    clickAt(rig, off->minX() + 25, off->midY(), 2);
    press(rig, "x");
    ASSERT_TRUE(
        LiveAppRig::waitUntil([&] { return savedOffName(rig) == "x Quiet Off"; }, LiveAppRig::settleTime))
        << savedOffName(rig);
    EXPECT_EQ(shown(rig, offField), "x Quiet Off");
    EXPECT_EQ(savedOnName(rig), "Corvelane Quiet");
}

// A name copied with the breaks around it, put on the Mac's pasteboard by pbcopy (pbpaste gives
// it back as it is), pasted over the selected name keeps the name.
TEST_F(LiveAppEdit, ANameBetweenLineBreaksPutOnThePasteboardByPbcopyIsPastedWhole) {
    const std::string copied = "\nMy Quiet Off\n";
    rig.pbcopy(copied);
    std::string pasted;
    ASSERT_EQ(rig.run(CORVELANE_HOST_TOOL, {"pbpaste"}, &pasted), 0);
    EXPECT_EQ(pasted, copied);

    rig.clickOn(*off);
    press(rig, "cmd+a");
    press(rig, "cmd+v");
    ASSERT_TRUE(
        LiveAppRig::waitUntil([&] { return savedOffName(rig) == "My Quiet Off"; }, LiveAppRig::settleTime))
        << savedOffName(rig);
    EXPECT_EQ(shown(rig, offField), "My Quiet Off");
    EXPECT_EQ(rig.state().pasteboardText, copied);
}

} // namespace
} // namespace corvelane
