/*
 * Checks RunSheet::demo, which builds a finished sample sheet. It has eight cues, all applied at
 * the start, and the same eight put back in reverse order at the end, with a requested number of
 * them marked left alone from the front of the strike. The second test runs that number through
 * values below zero and above eight.
 */
#include "CorvelaneCore/Stage/RunSheet.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace corvelane {
namespace {

// Collects the titles in record order so whole lists can be compared at once.
std::vector<std::string> titles(const std::vector<CueRecord>& records) {
    std::vector<std::string> result;
    for (const auto& record : records) {
        result.push_back(record.title);
    }
    return result;
}

TEST(RunSheetDemo, EightChangesSetAtTheStartAndPutBackInReverseAtTheEnd) {
    const TimePoint start = fromUnixSeconds(1'800'000'000);
    const CaptureSource zoom{"us.zoom.xos", "Zoom", CaptureKind::callShare};
    const RunSheet sheet =
        RunSheet::demo(start, 47, "Zoom is sharing your screen", zoom, EndReason::captureEnded, 1);

    EXPECT_EQ(sheet.startedAt, start);
    // The length argument is in minutes, so 47 puts the end 2820 seconds after the start.
    EXPECT_EQ(sheet.endedAt, addSeconds(start, 47 * 60));
    EXPECT_EQ(sheet.how, "Zoom is sharing your screen");
    EXPECT_EQ(sheet.source, zoom);
    EXPECT_EQ(sheet.reason, EndReason::captureEnded);
    const std::vector<std::string> set{"Hide desktop icons", "Hide Safari",       "Hide Mail",
                                       "Hide Slack",         "Hide the Dock",     "Mute alert sounds",
                                       "Do Not Disturb",     "Keep the Mac awake"};
    EXPECT_EQ(titles(sheet.cues), set);
    EXPECT_EQ(titles(sheet.strike), std::vector<std::string>(set.rbegin(), set.rend()));
    EXPECT_EQ(sheet.cues[1].key, EffectKey(EffectKind::appHidden, "com.apple.Safari#503#Safari"));
    for (const auto& record : sheet.cues) {
        EXPECT_EQ(record.outcome, CueOutcome::applied());
        EXPECT_EQ(record.at, start);
    }
    // Asking for one left alone marks only the first put-back. The rest are restored at the end
    // time, and a left-alone record is not counted as a problem.
    EXPECT_EQ(sheet.strike[0].outcome, CueOutcome::leftAlone());
    for (std::size_t i = 1; i < sheet.strike.size(); ++i) {
        EXPECT_EQ(sheet.strike[i].outcome, CueOutcome::restored());
        EXPECT_EQ(sheet.strike[i].at, *sheet.endedAt);
    }
    EXPECT_EQ(sheet.problems(), 0);
    // Each demo call gets a new id, even with the same arguments.
    EXPECT_NE(RunSheet::demo(start, 47, "", zoom, EndReason::captureEnded, 1).id, sheet.id);
}

TEST(RunSheetDemo, LeftAloneCountsFromTheFirstPutBackAndStaysInRange) {
    const TimePoint start = fromUnixSeconds(0);
    // The count is clamped to 0..8: 12 gives 8 and -2 gives 0, while the duration stays 12
    // minutes.
    const std::pair<int, int> cases[] = {{0, 0}, {3, 3}, {8, 8}, {12, 8}, {-2, 0}};
    for (const auto& [asked, found] : cases) {
        const RunSheet sheet =
            RunSheet::demo(start, 12, "Started with ⌃⌥⌘S", std::nullopt, EndReason::timeLimit, asked);
        EXPECT_EQ(sheet.leftAlone(), found) << asked;
        EXPECT_EQ(sheet.duration(), 12 * 60.0) << asked;
    }
}

} // namespace
} // namespace corvelane
