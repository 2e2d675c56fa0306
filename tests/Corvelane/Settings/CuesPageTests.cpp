/*
 * Tests the Cues settings page in a SettingsRig: the toggles, the first row's sentence about
 * current detection, the "start when open" picker, the cue links with their Copy buttons and text
 * selection, the show hotkey field and the fixed text about what detection cannot see. Each test
 * shows the page on a fresh rig, acts through a TestDriver or the host's pointer and key events,
 * then checks the store's settings, the announcement count, the copied strings or the text the
 * page shows.
 */
#include "Corvelane/Fixtures/DemoCapture.hpp"
#include "Corvelane/Settings/CuesPage.hpp"
#include "SettingsRig.hpp"

namespace corvelane {
namespace {

namespace KeyCode = platform::ui::KeyCode;
using platform::ui::KeyEvent;
using testkit::SettingsRig;

// Adapts the CuesPage constructor to the testkit::Page shape the rig shows.
const testkit::Page cuesPage = [](StageStore& store, const SettingsServices& services) {
    return CuesPage(store, services);
};

// The open menu's entries and its section captions, top to bottom.
std::vector<std::string> menuEntries(SettingsRig& rig) {
    std::vector<std::string> entries;
    for (const auto& e : rig.host->semantics()) {
        // Keeps menu items plus the two section captions; an element's label is used when present,
        // otherwise its text.
        if (e.role == "menuitem" || (e.role == "text" && (e.text == "Recorders" || e.text == "Open now"))) {
            entries.push_back(e.label.empty() ? e.text : e.label);
        }
    }
    return entries;
}

TEST(CuesPage, EachLampWritesExactlyItsFieldOnce) {
    // Each lambda gives the field's value after one click, so "Calls count" starts off and the
    // other lamps start on.
    const std::vector<std::pair<std::string, std::function<void(StageSettings&)>>> lamps{
        {"Automatic start", [](auto& s) { s.autoStart = false; }},
        {"Calls", [](auto& s) { s.detection.watchCalls = false; }},
        {"Browsers", [](auto& s) { s.detection.watchBrowsers = false; }},
        {"System recording", [](auto& s) { s.detection.watchSystemRecording = false; }},
        {"Tallowin", [](auto& s) { s.detection.watchTallowin = false; }},
        {"Calls count", [](auto& s) { s.detection.treatCallsAsSharing = true; }},
    };
    for (const auto& [label, edit] : lamps) {
        // A fresh rig per lamp, so each click starts from defaults and exactly one announcement is
        // expected.
        SettingsRig rig;
        rig.show(cuesPage);
        StageSettings expected = rig.store->settings();
        edit(expected);
        ASSERT_TRUE(rig.driver().click(label)) << label;
        EXPECT_EQ(rig.store->settings(), expected) << label;
        EXPECT_EQ(rig.announcements, 1) << label;
    }
}

TEST(CuesPage, TheFirstRowSaysWhatDetectionSeesNow) {
    SettingsRig rig;
    rig.show(cuesPage);
    auto driver = rig.driver();
    EXPECT_TRUE(driver.find("Right now: nothing is being shared."));
    driver.click("Automatic start");
    // Turning automatic start off changes the row to the hand-start sentence while nothing is
    // detected.
    EXPECT_TRUE(driver.find("Off \u2014 start shows by hand."));
    // A held source is named whatever automatic start says.
    for (int i = 0; i < 3; ++i) {
        rig.store->demoObserve(DemoCapture::zoomSharing());
    }
    ASSERT_TRUE(rig.store->detecting());
    // The row's sentence is built from the held source's own `sentence()`.
    EXPECT_TRUE(driver.find("Right now: " + rig.store->detecting()->sentence() + "."));
}

TEST(CuesPage, StartWhenOpenOffersRecordersThenOtherOpenApps) {
    SettingsRig rig;
    // A second open copy of an app already listed; the menu must still offer it once.
    rig.mac->apps.push_back({"us.zoom.xos", "zoom.us", 9502, false, true}); // a second copy: offered once
    rig.show(cuesPage);
    auto driver = rig.driver();
    EXPECT_TRUE(driver.find("None"));
    ASSERT_TRUE(driver.click("Add"));
    // Recorders by name in plain order; then the open apps as listed, without Tallowin (a recorder,
    // offered above) and without the app itself.
    EXPECT_EQ(menuEntries(rig),
              (std::vector<std::string>{
                  "Recorders",     "Camtasia",   "Cap",      "CleanShot X",
                  "Kap",           "Loom",       "OBS",      "QuickTime Player",
                  "Screen Studio", "ScreenFlow", "Tallowin", "Open now",
                  "Keynote",       "zoom.us",    "Safari",   "Mail",
                  "Slack",         "Messages",   "Finder",   "Notes \u2014 \U0001F4DD ideas"}));
    ASSERT_TRUE(driver.click("OBS"));
    // Picking an entry stores its bundle identifier, not the name shown in the menu.
    EXPECT_EQ(rig.store->settings().detection.startWhenOpen,
              std::vector<std::string>{"com.obsproject.obs-studio"});
    EXPECT_TRUE(driver.find("com.obsproject.obs-studio"));
    EXPECT_TRUE(driver.find("Add another"));
    EXPECT_FALSE(driver.find("None"));

    ASSERT_TRUE(driver.click("Add"));
    const auto entries = menuEntries(rig);
    // Apps already chosen are left out of the menu.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "OBS"), 0); // chosen already
    ASSERT_TRUE(driver.click("Slack"));
    EXPECT_EQ(rig.store->settings().detection.startWhenOpen,
              (std::vector<std::string>{"com.obsproject.obs-studio", "com.tinyspeck.slackmacgap"}));

    // Removing deletes every equal entry; the others keep their order.
    rig.store->editSettings(
        [](StageSettings& s) { s.detection.startWhenOpen.push_back("com.obsproject.obs-studio"); });
    ASSERT_TRUE(rig.clickNear("OBS", "Remove"));
    EXPECT_EQ(rig.store->settings().detection.startWhenOpen,
              std::vector<std::string>{"com.tinyspeck.slackmacgap"});
}

TEST(CuesPage, CopyPutsExactlyItsLinkOnThePasteboard) {
    SettingsRig rig;
    rig.show(cuesPage);
    // One Copy button per link; each click appends exactly that link to `copied`.
    for (const std::string link : {"corvelane://switch/darkMode/on", "corvelane://start"}) {
        ASSERT_TRUE(rig.clickNear(link, "Copy")) << link;
        EXPECT_EQ(rig.copied.back(), link);
    }
    EXPECT_EQ(rig.copied.size(), 2u);
}

TEST(CuesPage, ACueLinkCanBeSelectedAndCopied) {
    SettingsRig rig;
    rig.show(cuesPage);
    // A pasteboard whose write appends to `copied`; nothing reads from it here.
    rig.host->setPasteboard({nullptr, [&rig](const std::string& text) { rig.copied.push_back(text); }});
    const std::string link = "corvelane://switch/darkMode/on";
    auto driver = rig.driver();
    const auto frame = driver.find(link)->frame;
    // Returns whether ⌘C was handled, which is false when nothing is selected.
    const auto copy = [&] { return driver.pressKey(KeyCode::c, platform::ui::ModifierFlags::command); };

    // Dragged over from its first letter to past its end: the whole link.
    rig.host->pointerDown({frame.minX() + 1, frame.midY()});
    rig.host->pointerMoved({frame.maxX() + 30, frame.midY()});
    rig.host->pointerUp({frame.maxX() + 30, frame.midY()});
    ASSERT_TRUE(copy());
    EXPECT_EQ(rig.copied.back(), link);

    // A double-click takes the word under it (the link is monospaced: "darkMode" starts at the 20th).
    const platform::ui::Point word{frame.minX() + frame.width() * 22 / 30, frame.midY()};
    // Two presses, the second with a click count of 2, make up the double-click.
    for (int clickCount = 1; clickCount <= 2; ++clickCount) {
        rig.host->pointerDown(word, clickCount);
        rig.host->pointerUp(word);
    }
    ASSERT_TRUE(copy());
    EXPECT_EQ(rig.copied.back(), "darkMode");

    // A click elsewhere lets go of it: nothing more is copied.
    rig.host->pointerDown({frame.minX(), frame.maxY() + 40});
    rig.host->pointerUp({frame.minX(), frame.maxY() + 40});
    // After clicking outside, nothing is selected, so ⌘C is not handled and `copied` keeps its two
    // entries.
    EXPECT_FALSE(copy());
    EXPECT_EQ(rig.copied.size(), 2u);
}

TEST(CuesPage, TheShowHotkeyIsRecordedIntoTheSettings) {
    SettingsRig rig;
    rig.show(cuesPage);
    auto driver = rig.driver();
    // The field starts on the default show hotkey, ⌃⌥⌘S.
    EXPECT_EQ(driver.find("Hotkey")->value, "\u2303\u2325\u2318S");
    ASSERT_TRUE(driver.click("Hotkey"));
    // Delete while recording clears the stored hotkey, and the field then reads "None".
    rig.host->keyDown(KeyEvent::key(KeyCode::deleteKey));
    EXPECT_EQ(rig.store->settings().stageHotkey, std::nullopt);
    EXPECT_EQ(driver.find("Hotkey")->value, "None");
}

TEST(CuesPage, NamesWhatDetectionCannotSee) {
    SettingsRig rig;
    rig.show(cuesPage);
    auto driver = rig.driver();
    // Fixed texts the page must show: the section title, cases detection cannot see, and how to
    // start a show by hand.
    for (const char* text :
         {"CUES", "AirPlay mirroring", "\u2325-click the menu bar icon",
          "Add an \u201COpen URLs\u201D action in Shortcuts, or use `open` in Terminal.",
          "For these, start the show by hand \u2014 it stays on until you bring it down."}) {
        EXPECT_TRUE(driver.find(text)) << text;
    }
}

} // namespace
} // namespace corvelane
