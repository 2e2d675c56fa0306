/*
 * Checks the fixed catalogue of switch kinds against a table. It covers their order in
 * allSwitchKinds, raw names, titles, symbol names, owner strings, notes and which kind is an
 * action. It also checks the default pinned set and the JSON form. Raw names link these together:
 * parsing, owner strings and JSON all go through them and must match exactly, case included.
 */
#include "CorvelaneCore/Stage/Owners.hpp"
#include "CorvelaneCore/Stage/SwitchKind.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

TEST(SwitchKindTest, CatalogueInOrder) {
    struct Row {
        const char* raw;
        const char* title;
        const char* symbol;
    };
    const Row rows[] = {
        {"hideDesktopIcons", "Hide Desktop Icons", "menubar.dock.rectangle"},
        {"hideDock", "Hide Dock", "dock.rectangle"},
        {"hideOtherApps", "Hide Other Apps", "eye.slash"},
        {"tidyMenuBar", "Tidy Menu Bar", "menubar.rectangle"},
        {"backdrop", "Backdrop", "rectangle.inset.filled"},
        {"darkMode", "Dark Mode", "circle.lefthalf.filled"},
        {"doNotDisturb", "Do Not Disturb", "moon.fill"},
        {"keepAwake", "Keep Awake", "cup.and.saucer.fill"},
        {"muteAlerts", "Mute Alert Sounds", "bell.slash.fill"},
        {"muteMic", "Mute Microphone", "mic.slash.fill"},
        {"spotlight", "Pointer Spotlight", "smallcircle.filled.circle"},
        {"lockKeyboard", "Lock Keyboard", "keyboard"},
        {"screenSaver", "Screen Saver Now", "sparkles.tv"},
    };
    // The table has one row per kind in catalogue order, so adding or moving a kind fails here
    // first.
    ASSERT_EQ(allSwitchKinds.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const SwitchKind kind = allSwitchKinds[i];
        EXPECT_EQ(rawValue(kind), rows[i].raw);
        EXPECT_EQ(fromRaw<SwitchKind>(rows[i].raw), kind);
        EXPECT_EQ(title(kind), rows[i].title);
        EXPECT_EQ(symbol(kind), rows[i].symbol);
        EXPECT_EQ(owner(kind), std::string("switch.") + rows[i].raw);
        // switchOwning inverts owner, so an owner string leads back to its switch.
        EXPECT_EQ(switchOwning(owner(kind)), kind);
        EXPECT_EQ(isAction(kind), kind == SwitchKind::screenSaver);
        EXPECT_FALSE(note(kind).empty());
    }
    EXPECT_EQ(note(SwitchKind::tidyMenuBar), "Pushes the icons left of Corvelane's divider out of sight.");
    EXPECT_EQ(note(SwitchKind::lockKeyboard), "Swallows every key so you can wipe it. Click Done to unlock.");
    EXPECT_EQ(fromRaw<SwitchKind>("darkmode"), std::nullopt);
    // Only "switch." followed by an exact raw name is recognised. A bare prefix, a different case,
    // a missing prefix or an extra leading character all give nothing.
    for (const char* other : {"stage", "switch.", "switch.darkmode", "darkMode", "xswitch.darkMode"}) {
        EXPECT_EQ(switchOwning(other), std::nullopt) << other;
    }
}

TEST(SwitchKindTest, DefaultPinned) {
    // Eight of the thirteen kinds are pinned by default, listed in catalogue order.
    EXPECT_EQ(
        defaultPinnedSwitches(),
        (std::vector<SwitchKind>{SwitchKind::hideDesktopIcons, SwitchKind::hideDock,
                                 SwitchKind::hideOtherApps, SwitchKind::darkMode, SwitchKind::doNotDisturb,
                                 SwitchKind::keepAwake, SwitchKind::muteMic, SwitchKind::spotlight}));
}

TEST(SwitchKindTest, JsonIsTheRawValue) {
    // A kind encodes as its raw name in a JSON string, and decoding refuses a name that differs
    // only in case.
    EXPECT_EQ(nlohmann::json(SwitchKind::lockKeyboard).dump(), "\"lockKeyboard\"");
    EXPECT_EQ(jsoncodec::decode<SwitchKind>(nlohmann::json("muteMic")), SwitchKind::muteMic);
    EXPECT_THROW(jsoncodec::decode<SwitchKind>(nlohmann::json("MuteMic")), DecodeError);
}

} // namespace
} // namespace corvelane
