/*
 * Exercises RunSheetsPage and runSheetSummary. It covers the empty card, one open card at a time
 * with the newest open first, a recovered sheet shown first without duration or set column, and
 * problem counts in the headers. It also covers clearing the history and the summary text. Two
 * builders supply sheets. troubledSheet has one failed set cue, one left-alone and one skipped
 * strike cue, and ends stopped after 600 seconds. recoveredSheet has a single restored strike cue
 * and ends at its own start. The sample sheets come from building the rig with its second argument
 * true.
 */
#include "Corvelane/Settings/RunSheetsPage.hpp"
#include "SettingsRig.hpp"

namespace corvelane {
namespace {

using testkit::SettingsRig;

const testkit::Page runSheetsPage = [](StageStore& store, const SettingsServices&) {
    return RunSheetsPage(store);
};

// A show's sheet with one failed change and one the user took over.
RunSheet troubledSheet(TimePoint start) {
    RunSheet sheet(start, "Started from the menu", std::nullopt);
    sheet.cues = {CueRecord(EffectKey(EffectKind::dockAutohide), CueOutcome::applied(), start),
                  CueRecord(EffectKey(EffectKind::darkMode),
                            CueOutcome::failed("System Events is not allowed"), start)};
    sheet.strike = {
        CueRecord(EffectKey(EffectKind::dockAutohide), CueOutcome::leftAlone(), start),
        CueRecord(EffectKey(EffectKind::alertVolume), CueOutcome::skipped("no output device"), start)};
    // 600 seconds after the start, so the troubled show runs ten minutes.
    sheet.endedAt = addSeconds(start, 600);
    sheet.reason = EndReason::stopped;
    return sheet;
}

RunSheet recoveredSheet(TimePoint at) {
    RunSheet sheet(at, "Put back after a crash", std::nullopt);
    // Only a strike column is filled, which leaves the recovered sheet with no cues to show under
    // SET.
    sheet.strike = {CueRecord(EffectKey(EffectKind::keepAwake), CueOutcome::restored(), at)};
    sheet.endedAt = at;
    sheet.reason = EndReason::recovered;
    return sheet;
}

TEST(RunSheetsPage, AnEmptyHistoryShowsTheEmptyCardOnly) {
    SettingsRig rig;
    rig.show(runSheetsPage);
    auto driver = rig.driver();
    EXPECT_TRUE(driver.find("RUN SHEETS"));
    EXPECT_TRUE(driver.find("No shows yet"));
    EXPECT_TRUE(driver.find("When you share or record your screen, the show's run sheet appears here."));
    // With no sheets there is nothing to clear, so the clear button is not shown.
    EXPECT_FALSE(driver.find("Clear run sheets"));
}

TEST(RunSheetsPage, OpensTheNewestSheetAndOneCardAtATime) {
    // The true asks the demo store for its sample run sheets; the test relies on there being
    // exactly three, newest first.
    SettingsRig rig(std::nullopt, true);
    const auto& sheets = rig.store->show().sheets();
    ASSERT_EQ(sheets.size(), 3u);
    rig.show(runSheetsPage);
    auto driver = rig.driver();
    // The newest is open: its two columns show, the others' do not.
    EXPECT_TRUE(driver.find("SET"));
    EXPECT_TRUE(driver.find("STRUCK"));
    // The open sheet lists "Hide Slack" in both of its columns, which is why exactly two are
    // expected.
    EXPECT_EQ(rig.all("Hide Slack").size(), 2u);
    EXPECT_TRUE(rig.containing("1 left alone"));

    // A card's header is the first element whose label or text contains the sheet's how text.
    const auto header = [&rig](const RunSheet& sheet) { return *rig.containing(sheet.how); };
    // Clicking the open newest card's header closes it, leaving no card open.
    ASSERT_TRUE(rig.clickAt(header(sheets[0]))); // close it
    EXPECT_FALSE(driver.find("STRUCK"));
    ASSERT_TRUE(rig.clickAt(header(sheets[2])));
    EXPECT_EQ(rig.all("STRUCK").size(), 1u);
    // The opened card's columns are laid out below its own header.
    EXPECT_GT(rig.all("STRUCK")[0].frame.minY(), header(sheets[2]).frame.maxY());
    ASSERT_TRUE(rig.clickAt(header(sheets[1]))); // opening another closes the first
    ASSERT_EQ(rig.all("STRUCK").size(), 1u);
    EXPECT_GT(rig.all("STRUCK")[0].frame.minY(), header(sheets[1]).frame.maxY());
    // With sheets[1] open, its column sits above sheets[2]'s header, so sheets[2]'s card closed
    // and the cards below moved back up.
    EXPECT_LT(rig.all("STRUCK")[0].frame.minY(), header(sheets[2]).frame.minY());
}

TEST(RunSheetsPage, ARecoveredSheetOpensFirstWithoutDurationOrSetColumn) {
    SettingsRig rig(std::nullopt, true);
    // The recovered sheet is stamped at now and put ahead of the three samples in the history.
    const RunSheet recovered = recoveredSheet(rig.store->now());
    std::vector<RunSheet> history{recovered};
    for (const RunSheet& sheet : rig.store->show().sheets()) {
        history.push_back(sheet);
    }
    rig.store->show().restoreSheets(history);
    // Marking it as recovered is what makes the page open it first under the put-back heading.
    rig.store->setRecovered(recovered);
    rig.show(runSheetsPage);
    auto driver = rig.driver();
    EXPECT_TRUE(driver.find("PUT BACK AT LAUNCH"));
    EXPECT_FALSE(driver.find("SET"));
    const std::string summary = runSheetSummary(recovered, rig.store->now());
    // The recovered summary carries no length.
    EXPECT_EQ(summary.find(" min"), std::string::npos);
    EXPECT_NE(summary.find("\u00B7 Put back at launch"), std::string::npos);
}

TEST(RunSheetsPage, TagsAndOutcomeColumnsCountProblemsAndTakenOverChanges) {
    SettingsRig rig;
    // One troubled sheet starts an hour ago and the other a day before that.
    const TimePoint start = subtractSeconds(rig.store->now(), 3600);
    RunSheet two = troubledSheet(start);
    RunSheet one = troubledSheet(subtractSeconds(start, 86400));
    // Dropping the skipped strike cue leaves "one" with a single issue, the failed set cue, while
    // "two" keeps two.
    one.strike.pop_back();
    rig.store->show().restoreSheets({two, one});
    rig.show(runSheetsPage);
    auto driver = rig.driver();
    EXPECT_TRUE(rig.containing("1 left alone, 2 issues"));
    EXPECT_TRUE(rig.containing("1 left alone, 1 issue"));
    // The open sheet's failed change: its short label, the long one as help.
    const auto failed = driver.find("Failed");
    ASSERT_TRUE(failed);
    // The cell shows the short label, while its help joins that label to the failure reason with a
    // middle dot.
    EXPECT_EQ(failed->help, "Failed \u00B7 System Events is not allowed");
    EXPECT_TRUE(driver.find("Yours now"));
    // Each column numbers its cues from Q1, so the open sheet's two columns both contain a Q1.
    EXPECT_EQ(rig.all("Q1").size(), 2u); // numbering starts again in each column
}

TEST(RunSheetsPage, ClearEmptiesTheHistoryAtOnce) {
    SettingsRig rig(std::nullopt, true);
    // The newest sample is also marked as recovered, so clearing must drop that mark too.
    rig.store->setRecovered(rig.store->show().sheets().front());
    rig.show(runSheetsPage);
    auto driver = rig.driver();
    ASSERT_TRUE(driver.click("Clear run sheets"));
    EXPECT_TRUE(rig.store->show().sheets().empty());
    EXPECT_FALSE(rig.store->recovered());
    EXPECT_TRUE(driver.find("No shows yet"));
}

TEST(RunSheetsPage, SummaryJoinsStartLengthAndReason) {
    const platform::runtime::DateFormatting::Locale locale{"en_US", "UTC"};
    const TimePoint now = fromUnixSeconds(1'793'202'120); // 28 October 2026, 15:42 UTC
    RunSheet finished =
        RunSheet::demo(subtractSeconds(now, 3 * 3600), 47, "Zoom", std::nullopt, EndReason::captureEnded, 0);
    EXPECT_EQ(runSheetSummary(finished, now, locale),
              "Today, 12:42\u202FPM \u00B7 47 min \u00B7 Sharing ended");
    RunSheet quick =
        RunSheet::demo(subtractSeconds(now, 26 * 3600), 0, "x", std::nullopt, EndReason::stopped, 0);
    // 26 hours before 15:42 is 13:42 the previous day, so "Yesterday, 1:42 PM", and the length
    // reads "under a minute".
    EXPECT_EQ(runSheetSummary(quick, now, locale),
              "Yesterday, 1:42\u202FPM \u00B7 under a minute \u00B7 Stopped by you");
    const RunSheet running(subtractSeconds(now, 5 * 86400), "Live", std::nullopt);
    // A sheet with no end has neither length nor reason. Five days back is past yesterday, so the
    // full date is shown.
    EXPECT_EQ(runSheetSummary(running, now, locale), "Oct 23, 2026, 3:42\u202FPM");
    // A recovered sheet's summary has its start and reason but no length.
    EXPECT_EQ(runSheetSummary(recoveredSheet(now), now, locale),
              "Today, 3:42\u202FPM \u00B7 Put back at launch");
}

} // namespace
} // namespace corvelane
