/*
 * Checks how CueSheet turns a StagePlan or a single SwitchKind into an ordered list of Cues
 * against a FakeStageSystem, whose apps, displays and input devices each test sets up. described()
 * renders each cue as its key and value descriptions, so whole lists can be compared as strings,
 * order included. The tests pin the order of plan cues, the filter and sort used for hiding apps,
 * and the mapping of every switch kind to an effect kind.
 */
#include "CorvelaneCore/Effects/FakeStageSystem.hpp"
#include "CorvelaneCore/Stage/CueSheet.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

// hidden and regular default to a visible regular app; the sort test passes them to make apps that
// hideApps must skip.
AppInfo app(std::string bundleID, std::string name, std::int32_t pid, bool hidden = false,
            bool regular = true) {
    return AppInfo{std::move(bundleID), std::move(name), pid, hidden, regular};
}

std::vector<std::string> described(const std::vector<Cue>& cues) {
    std::vector<std::string> lines;
    for (const Cue& cue : cues) {
        lines.push_back(cue.key.description() + " = " + cue.value.description());
    }
    return lines;
}

// All nine flags off and no resolution: a plan that must produce no cues.
const StagePlan nothing{false, false, false, false, false, false, false, false, false, std::nullopt};

TEST(CueSheetTest, PlanCuesInClaimingOrder) {
    FakeStageSystem mac({app("com.apple.mail", "Mail", 1), app("com.apple.Notes", "Notes", 2)},
                        "com.apple.mail", {1}, {"BuiltIn"});
    EXPECT_TRUE(CueSheet::cues(nothing, mac, {}).empty());

    // Every flag on with 1920 × 1080; the expected list gives the claiming order, and only the
    // mail app is hidden because Notes is passed as the exempt bundle ID.
    const StagePlan everything{true, true, true, true, true,
                               true, true, true, true, ResolutionPreset{1920, 1080}};
    EXPECT_EQ(described(CueSheet::cues(everything, mac, {"com.apple.Notes"})),
              (std::vector<std::string>{"desktopIcons = on", "appHidden[com.apple.mail#1#Mail] = on",
                                        "backdrop = on", "menuBarTidy = on", "dockAutohide = on",
                                        "darkMode = on", "alertVolume = 0", "doNotDisturb = on",
                                        "keepAwake = on", "displayMode[1] = 13"}));
}

TEST(CueSheetTest, ResolutionWithoutDisplayOrModeAddsNothing) {
    StagePlan plan = nothing;
    plan.resolution = ResolutionPreset{1024, 768};
    // One display with ID 7 and no apps; 1024 × 768 adds no cue while 2560 × 1440 adds one for
    // display 7, and with the display list cleared the same plan adds none.
    FakeStageSystem mac({}, std::nullopt, {7});
    EXPECT_TRUE(CueSheet::cues(plan, mac, {}).empty());
    plan.resolution = ResolutionPreset{2560, 1440};
    EXPECT_EQ(described(CueSheet::cues(plan, mac, {})), (std::vector<std::string>{"displayMode[7] = 14"}));
    mac.displayList.clear();
    EXPECT_TRUE(CueSheet::cues(plan, mac, {}).empty());
}

TEST(CueSheetTest, HideAppsSortsByNameCaseInsensitivelyAndStably) {
    FakeStageSystem mac({
        app("z.one", "zed", 10),
        app("a.one", "Alpha", 11),
        app("dup.first", "Twin", 12),
        app("b.one", "beta", 13),
        app("dup.second", "twin", 14),
        app("hidden.one", "Aardvark", 15, true),
        app("agent.one", "Aaron", 16, false, false),
        app("kept.one", "Able", 17),
        app("kept.one", "Able", 18),
        app("e.one", "Émile", 19),
        app("e.two", "émile", 20),
    });
    // Names sort ignoring case, with É placed among the E names; equal names such as Twin and twin
    // keep their input order. The already hidden app, the non-regular app and both instances of
    // the exempt kept.one are left out.
    EXPECT_EQ(
        described(CueSheet::hideApps(mac, {"kept.one"})),
        (std::vector<std::string>{"appHidden[a.one#11#Alpha] = on", "appHidden[b.one#13#beta] = on",
                                  "appHidden[e.one#19#Émile] = on", "appHidden[e.two#20#émile] = on",
                                  "appHidden[dup.first#12#Twin] = on", "appHidden[dup.second#14#twin] = on",
                                  "appHidden[z.one#10#zed] = on"}));
    // Exempting every visible regular app leaves nothing to hide, so the switch yields no cues.
    EXPECT_TRUE(
        CueSheet::cues(SwitchKind::hideOtherApps, mac,
                       {"z.one", "a.one", "dup.first", "b.one", "dup.second", "kept.one", "e.one", "e.two"})
            .empty());
}

TEST(CueSheetTest, SwitchCuesAndEffects) {
    FakeStageSystem mac({app("com.apple.mail", "Mail", 1)}, std::nullopt, {1}, {"BuiltIn", "USB"});
    const std::tuple<SwitchKind, std::optional<EffectKind>, std::vector<std::string>> rows[] = {
        {SwitchKind::hideDesktopIcons, EffectKind::desktopIcons, {"desktopIcons = on"}},
        {SwitchKind::hideDock, EffectKind::dockAutohide, {"dockAutohide = on"}},
        {SwitchKind::hideOtherApps, EffectKind::appHidden, {"appHidden[com.apple.mail#1#Mail] = on"}},
        {SwitchKind::tidyMenuBar, EffectKind::menuBarTidy, {"menuBarTidy = on"}},
        {SwitchKind::backdrop, EffectKind::backdrop, {"backdrop = on"}},
        {SwitchKind::darkMode, EffectKind::darkMode, {"darkMode = on"}},
        {SwitchKind::doNotDisturb, EffectKind::doNotDisturb, {"doNotDisturb = on"}},
        {SwitchKind::keepAwake, EffectKind::keepAwake, {"keepAwake = on"}},
        {SwitchKind::muteAlerts, EffectKind::alertVolume, {"alertVolume = 0"}},
        {SwitchKind::muteMic, EffectKind::micMute, {"micMute[BuiltIn] = on"}},
        {SwitchKind::spotlight, EffectKind::spotlight, {"spotlight = on"}},
        {SwitchKind::lockKeyboard, EffectKind::keyboardLock, {"keyboardLock = on"}},
        {SwitchKind::screenSaver, std::nullopt, {}},
    };
    // Ensures the table has one row per switch kind, so a new kind fails here until a row is
    // added.
    ASSERT_EQ(std::size(rows), allSwitchKinds.size());
    // screenSaver maps to no effect and no cues; muteMic targets only BuiltIn, the first input
    // device, though USB is listed too.
    for (const auto& [kind, effect, cues] : rows) {
        EXPECT_EQ(CueSheet::kind(kind), effect) << rawValue(kind);
        EXPECT_EQ(described(CueSheet::cues(kind, mac, {})), cues) << rawValue(kind);
    }
    // With no input devices, muteMic has nothing to mute and yields no cue.
    mac.inputDevices.clear();
    EXPECT_TRUE(CueSheet::cues(SwitchKind::muteMic, mac, {}).empty());
}

} // namespace
} // namespace corvelane
