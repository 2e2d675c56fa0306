/*
 * Tests HotkeyField and HotkeyRecorder. FieldRig builds a view with a text field and two hotkey
 * fields, each bound to a value the rig owns; every write through a hotkey binding is counted, and
 * every call asking the app's hot keys to pause or resume is logged in order. The state table
 * drives the first field through clicks, key presses and the Clear menu item, then checks the
 * stored value, the field's text, the write count and whether hot keys are paused, and finally
 * removes the fields to check that no key monitor stays behind. Other tests cover a fixed width,
 * the accessibility value, how keys are captured, recording in two fields, window closing and how
 * raw key events become hotkeys.
 */
#include "Corvelane/Settings/HotkeyField.hpp"
#include "Corvelane/Settings/HotkeyRecorder.hpp"
#include "Platform/UI/KeyMonitor.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "Platform/UI/TextField.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace platform::ui;
namespace Flags = ModifierFlags;

// Used as the starting value in most table rows.
const Hotkey stageDefault = Hotkey::defaultStage(); // ⌃⌥⌘S

// Two hotkey fields and a text field over values of their own; every write is counted, and so is
// every pause and resume of the app's hot keys.
struct FieldRig {
    // Values behind the two hotkey fields; empty means no hotkey.
    std::optional<Hotkey> first;
    std::optional<Hotkey> second;
    std::string text;
    // Counts every call to a hotkey binding's setter, even when the value written is unchanged.
    int writes = 0;
    // One entry per pause callback: true when hot keys are paused, false when they resume.
    std::vector<bool> pauses;
    // Setting this to false drops both hotkey fields from the body, so their teardown can be
    // checked.
    bool showFields = true;
    // Members are initialised in declaration order, so the values the body reads exist before the
    // host, and the driver, which takes the host, comes after it.
    ViewHost host{[this] { return body(); }};
    TestDriver driver{host};

    View body() {
        // Each binding reads the rig's value and, on set, stores it, counts the write and
        // invalidates the host so the next query rebuilds the view.
        const auto bind = [this](std::optional<Hotkey>& value) {
            return Binding<std::optional<Hotkey>>{[&value] { return value; },
                                                  [this, &value](std::optional<Hotkey> v) {
                                                      value = std::move(v);
                                                      ++writes;
                                                      host.invalidate();
                                                  }};
        };
        // Writes to the text field are not counted in `writes`.
        std::vector<View> rows{TextField("Name", {[this] { return text; },
                                                  [this](std::string t) {
                                                      text = std::move(t);
                                                      host.invalidate();
                                                  }})};
        if (showFields) {
            // Both fields share one callback, so `pauses` shows their calls interleaved in time
            // order.
            const auto pause = [this](bool paused) { pauses.push_back(paused); };
            rows.push_back(HotkeyField(bind(first), pause).accessibilityLabel("First"));
            rows.push_back(HotkeyField(bind(second), pause).accessibilityLabel("Second"));
        }
        return VStack(std::move(rows)).frame(300, std::nullopt);
    }

    // Paused and resumed in turn, never twice the same way running.
    bool hotkeysPaused() const {
        // No two neighbouring entries may be equal, so pauses and resumes must alternate.
        EXPECT_EQ(std::adjacent_find(pauses.begin(), pauses.end()), pauses.end());
        // An empty log counts as not paused.
        return !pauses.empty() && pauses.back();
    }

    // Returns the text of the element whose label matches, or "(none)" if no element has it.
    std::string label(const std::string& field) {
        for (const auto& e : host.semantics()) {
            if (e.label == field) {
                return e.text;
            }
        }
        return "(none)";
    }
};

// `code` and `flags` are used only by key steps.
struct Step {
    enum class Kind { click, key, clear } kind;
    std::uint16_t code = 0;
    std::uint64_t flags = 0;
};
Step click() {
    return {Step::Kind::click};
}
Step key(std::uint16_t code, std::uint64_t flags = 0) {
    return {Step::Kind::key, code, flags};
}
Step clear() {
    return {Step::Kind::clear};
}

// `writes` is how many setter calls the row's steps must cause in total.
struct Row {
    std::string name;
    std::optional<Hotkey> initial;
    std::vector<Step> steps;
    std::optional<Hotkey> after;
    std::string label;
    int writes;
};

TEST(HotkeyField, StateTable) {
    // Stored hotkeys use Hotkey's own modifier constants, while the key events below use
    // ModifierFlags values.
    const Hotkey controlOptionCommandS{KeyCode::s, Hotkey::control | Hotkey::option | Hotkey::cmd, "S"};
    const Hotkey f5{KeyCode::f5, 0, "F5"};
    const Hotkey commandShiftK{KeyCode::k, Hotkey::cmd | Hotkey::shift, "K"};
    const std::vector<Row> rows{
        {"idle without a hotkey", std::nullopt, {}, std::nullopt, "Record", 0},
        {"idle with one", stageDefault, {}, stageDefault, "\u2303\u2325\u2318S", 0},
        {"a click records", stageDefault, {click()}, stageDefault, "Type shortcut\u2026", 0},
        {"Escape keeps it",
         stageDefault,
         {click(), key(KeyCode::escape)},
         stageDefault,
         "\u2303\u2325\u2318S",
         0},
        {"Delete clears it", stageDefault, {click(), key(KeyCode::deleteKey)}, std::nullopt, "Record", 1},
        {"Forward Delete clears it",
         stageDefault,
         {click(), key(KeyCode::forwardDelete)},
         std::nullopt,
         "Record",
         1},
        {"a bare letter asks for a modifier",
         stageDefault,
         {click(), key(KeyCode::s)},
         stageDefault,
         "Add \u2318, \u2303 or \u2325",
         0},
        {"the letter F alone is no function key",
         stageDefault,
         {click(), key(KeyCode::f)},
         stageDefault,
         "Add \u2318, \u2303 or \u2325",
         0},
        {"shift alone is not enough",
         std::nullopt,
         {click(), key(KeyCode::a, Flags::shift)},
         std::nullopt,
         "Add \u2318, \u2303 or \u2325",
         0},
        {"a usable one after a refusal is stored",
         std::nullopt,
         {click(), key(KeyCode::s), key(KeyCode::s, Flags::control | Flags::option | Flags::command)},
         controlOptionCommandS,
         "\u2303\u2325\u2318S",
         1},
        {"a function key alone is taken", std::nullopt, {click(), key(KeyCode::f5)}, f5, "F5", 1},
        {"shift with command is taken",
         std::nullopt,
         {click(), key(KeyCode::k, Flags::command | Flags::shift)},
         commandShiftK,
         "\u21E7\u2318K",
         1},
        {"a key without text is ignored",
         stageDefault,
         {click(), key(KeyCode::none)},
         stageDefault,
         "Type shortcut\u2026",
         0},
        {"a second click stops",
         stageDefault,
         {click(), key(KeyCode::s), click()},
         stageDefault,
         "\u2303\u2325\u2318S",
         0},
        {"a new recording forgets the refusal",
         stageDefault,
         {click(), key(KeyCode::s), click(), click()},
         stageDefault,
         "Type shortcut\u2026",
         0},
        {"Clear removes it", stageDefault, {clear()}, std::nullopt, "Record", 1},
        {"Clear while recording keeps recording",
         stageDefault,
         {click(), clear()},
         std::nullopt,
         "Type shortcut\u2026",
         1},
    };
    for (const Row& row : rows) {
        FieldRig rig;
        rig.first = row.initial;
        // Setting `first` directly skips the binding, so the starting value is not counted as a
        // write.
        rig.host.invalidate();
        for (const Step& step : row.steps) {
            switch (step.kind) {
            case Step::Kind::click:
                ASSERT_TRUE(rig.driver.click("First")) << row.name;
                break;
            case Step::Kind::key:
                rig.host.keyDown(KeyEvent::key(step.code, step.flags));
                break;
            case Step::Kind::clear:
                // Clear is reached by right-clicking the field and picking "Clear" from its menu.
                ASSERT_TRUE(rig.driver.rightClick("First")) << row.name;
                ASSERT_TRUE(rig.driver.click("Clear")) << row.name;
                break;
            }
        }
        EXPECT_EQ(rig.first, row.after) << row.name;
        EXPECT_EQ(rig.label("First"), row.label) << row.name;
        EXPECT_EQ(rig.writes, row.writes) << row.name;
        // The field is recording exactly when it shows the prompt or the refusal message.
        const bool recording =
            row.label == "Type shortcut\u2026" || row.label == "Add \u2318, \u2303 or \u2325";
        EXPECT_EQ(rig.hotkeysPaused(), recording) << row.name;
        // Removing both fields must take away every local key monitor and end with hot keys
        // resumed.
        rig.showFields = false; // the fields go: no monitor may stay behind
        rig.host.invalidate();
        rig.host.update();
        EXPECT_EQ(localKeyMonitorCount(), 0u) << row.name;
        EXPECT_FALSE(rig.hotkeysPaused()) << row.name;
    }
}

// A field that changes width moves the controls beside it in its row.
TEST(HotkeyField, KeepsOneWidthInEveryState) {
    FieldRig rig;
    const auto width = [&rig] { return rig.driver.find("First")->frame.width(); };
    // Widths are compared exactly across the empty, recording, refused and set states.
    const double empty = width();
    ASSERT_TRUE(rig.driver.click("First"));
    EXPECT_EQ(rig.label("First"), "Type shortcut\u2026");
    EXPECT_EQ(width(), empty) << "recording";
    rig.host.keyDown(KeyEvent::key(KeyCode::s));
    EXPECT_EQ(rig.label("First"), "Add \u2318, \u2303 or \u2325");
    EXPECT_EQ(width(), empty) << "refused";
    rig.host.keyDown(KeyEvent::key(KeyCode::s, Flags::control | Flags::option | Flags::command));
    EXPECT_EQ(rig.label("First"), "\u2303\u2325\u2318S");
    EXPECT_EQ(width(), empty) << "set";
}

TEST(HotkeyField, SaysItsHotkeyToAccessibility) {
    FieldRig rig;
    rig.first = stageDefault;
    rig.host.invalidate();
    EXPECT_EQ(rig.driver.find("First")->value, "\u2303\u2325\u2318S");
    EXPECT_EQ(rig.driver.find("Second")->value, "None");
}

TEST(HotkeyField, WhileRecordingEveryKeyIsTakenAndNothingElseSeesIt) {
    FieldRig rig;
    ASSERT_TRUE(rig.driver.click("Name"));
    ASSERT_TRUE(rig.driver.click("First"));
    // While the hotkey field records, typed letters do not reach the text field that had focus.
    rig.driver.type("ab");
    EXPECT_EQ(rig.text, "");
    rig.host.keyDown(KeyEvent::key(KeyCode::escape));
    // Recording over, keys reach the app again.
    ASSERT_TRUE(rig.driver.click("Name"));
    rig.driver.type("ab");
    EXPECT_EQ(rig.text, "ab");
}

TEST(HotkeyField, StartingARecordingEndsTheOtherFieldsSoOnlyOneTakesKeys) {
    FieldRig rig;
    ASSERT_TRUE(rig.driver.click("First"));
    // Starting the second recording stops the first, so only one local key monitor is installed.
    ASSERT_TRUE(rig.driver.click("Second"));
    EXPECT_EQ(rig.label("First"), "Record");
    EXPECT_EQ(rig.label("Second"), "Type shortcut\u2026");
    EXPECT_EQ(localKeyMonitorCount(), 1u);
    rig.host.keyDown(KeyEvent::key(KeyCode::d, Flags::control | Flags::option));
    EXPECT_EQ(rig.first, std::nullopt);
    EXPECT_EQ(rig.second, (Hotkey{KeyCode::d, Hotkey::control | Hotkey::option, "D"}));
    // The accepted key goes only to the second field, and its monitor is then removed.
    EXPECT_EQ(localKeyMonitorCount(), 0u);
}

TEST(HotkeyField, TheHotKeysStayPausedAcrossFieldsAndResumeWhenTheWindowCloses) {
    FieldRig rig;
    ASSERT_TRUE(rig.driver.click("First"));
    ASSERT_TRUE(rig.driver.click("Second"));
    // First click pauses; starting the second field ends the first (resume) and pauses again.
    EXPECT_EQ(rig.pauses, (std::vector<bool>{true, false, true}));
    // The window going away resumes hot keys and removes the remaining monitor.
    rig.host.windowOrderedOut();
    EXPECT_EQ(rig.pauses, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(localKeyMonitorCount(), 0u);
    // Shown again, the fields are idle.
    EXPECT_EQ(rig.label("Second"), "Record");
}

TEST(HotkeyRecorder, NamesFunctionAndSpecialKeysAndUpperCasesTheRest) {
    const std::vector<std::pair<KeyEvent, std::optional<Hotkey>>> cases{
        {KeyEvent::key(KeyCode::f12), Hotkey{KeyCode::f12, 0, "F12"}},
        {KeyEvent::key(KeyCode::space, Flags::option), Hotkey{KeyCode::space, Hotkey::option, "Space"}},
        {KeyEvent::key(KeyCode::returnKey, Flags::command),
         Hotkey{KeyCode::returnKey, Hotkey::cmd, "\u21A9"}},
        {KeyEvent::key(KeyCode::pageDown, Flags::control),
         Hotkey{KeyCode::pageDown, Hotkey::control, "\u21DF"}},
        {KeyEvent::key(KeyCode::leftArrow, Flags::option),
         Hotkey{KeyCode::leftArrow, Hotkey::option, "\u2190"}},
        {KeyEvent::key(KeyCode::a, Flags::command | Flags::capsLock | Flags::function),
         Hotkey{KeyCode::a, Hotkey::cmd, "A"}},
        {KeyEvent::key(KeyCode::digit1, Flags::shift | Flags::control),
         Hotkey{KeyCode::digit1, Hotkey::shift | Hotkey::control, "1"}},
        {KeyEvent{}, std::nullopt},
    };
    for (const auto& [event, expected] : cases) {
        EXPECT_EQ(HotkeyRecorder::hotkey(event), expected) << event.keyCode;
    }
    KeyEvent accented{KeyCode::e, Flags::option, "\u00E9", "\u00E9"};
    // The title comes from the typed character, upper-cased: option-e typing "é" is named "É".
    EXPECT_EQ(HotkeyRecorder::hotkey(accented), (Hotkey{KeyCode::e, Hotkey::option, "\u00C9"}));
}

} // namespace
} // namespace corvelane
