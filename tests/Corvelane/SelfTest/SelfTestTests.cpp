#include "Corvelane/Launch/OutputFolder.hpp"
#include "Corvelane/SelfTest/SelfTest.hpp"
#include "Foundation/AtomicFile.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Runtime/Process.hpp"
#include "Support/EmptiedEnvironment.hpp"
#include "Support/FullFolder.hpp"
#include "Support/TempDir.hpp"
#include "Support/WholeRun.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace corvelane {
namespace {

using testkit::TempDir;

// The checks in order: "R:<state>" is a render line (its size is the view's), "read " the
// window-list line (its text depends on the screen: it is given to each report); every other
// text is exact.
const std::vector<std::string> expectedTexts{
    "R:idle",
    "starts with the house open",
    "taking a screenshot doesn't start a show",
    "Zoom's share frame starts the show (no countdown for automatic starts)",
    "Dock hidden, Do Not Disturb on, desktop icons covered",
    "only Keynote (front + kept), Zoom (sharing), Tallowin (recorder) and Corvelane stay visible: "
    "[\"Corvelane\", \"Keynote\", \"Tallowin\", \"zoom.us\"]",
    "journal on disk while live",
    "R:live",
    "a hand-made change is noticed and marked “yours now”",
    "R:live-left-alone",
    "sharing stopped → curtain down",
    "everything put back except the alert volume the user chose",
    "journal removed",
    "run sheet saved to disk",
    "the dropdown shows a curtain-down note",
    "R:ended",
    "manual start counts down 3·2·1 with nothing changed yet",
    "R:standby",
    "live after the countdown",
    "corvelane://extend adds 15 minutes",
    "corvelane://stop",
    "corvelane://start, then a second cue skips the countdown",
    "a toggle cue stops it",
    "corvelane://switch/darkMode/on",
    "…/off (case-insensitive)",
    "other schemes are ignored",
    "Zoom again → live",
    "stopped by hand: the same share doesn't restart it",
    "a new share (Chrome) starts it again",
    "the time limit ends the show",
    "after wake with no share, an automatic show ends",
    "a manual show survives wake",
    "a display change mid-show is harmless",
    "Keep Awake switch on",
    "R:switch-on",
    "auto-off after a minute",
    "Screen Saver Now runs once",
    "a switch on before the show keeps its change after it",
    "switch off restores it",
    "R:all-switches",
    "settings saved to disk",
    "cue list lamp toggles the plan",
    "crash fixture: journal on disk mid-show",
    "next launch puts everything back",
    "recovery run sheet recorded, journal cleared",
    "R:recovered",
    "the real system refused all 13 kinds of change (13)",
    "and won't start the screen saver",
    "no power assertion is taken",
    "no shortcuts or AppleScript run",
    "no Automation check is made",
    "read ",
    "no microphone: explained",
    "R:empty",
};

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The window-list line over a fresh emulated Mac: its desk of five windows, nobody sharing.
const std::string freshScreen = "read 5 on-screen windows; detector says: nothing is being shared";

// Every line passed, with its text in its place.
void expectCleanReport(const std::vector<std::string>& lines, const std::string& windowListLine) {
    ASSERT_EQ(lines.size(), expectedTexts.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& expected = expectedTexts[i];
        const std::string line = lines[i];
        ASSERT_TRUE(startsWith(line, "✓ ")) << line;
        const std::string text = line.substr(std::string("✓ ").size());
        if (startsWith(expected, "R:")) {
            EXPECT_TRUE(startsWith(text, "dropdown lays out (" + expected.substr(2) + ": 360×") &&
                        text.back() == ')')
                << text;
        } else if (expected == "read ") {
            EXPECT_EQ(text, windowListLine);
        } else {
            EXPECT_EQ(text, expected) << "check " << i + 1;
        }
    }
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(SelfTestReport, MarksEachCheckAndEndsWithTheSummary) {
    SelfTestReport report;
    report.step(true, "first");
    report.step(false, "second");
    report.step(true, "third");
    EXPECT_EQ(report.failed(), 1);
    EXPECT_EQ(report.text(), "✓ first\n✗ second\n✓ third\n\n2 passed, 1 failed\n");
}

TEST(SelfTestReport, DropdownSizeRule) {
    const struct {
        double width, height;
        bool fits;
    } cases[] = {
        {340, 700, true},   {339.9, 700, false}, {360, 300, false}, {360, 300.5, true},
        {360, 1100, false}, {360, 1099.5, true}, {800, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dropdownFits({c.width, c.height}), c.fits) << c.width << "×" << c.height;
    }
}

// The whole scenario over a screen where a call app shares: the window-list line reads that
// screen, and its state file is left as it was.
TEST(SelfTest, WholeScenarioPassesAndWritesItsReport) {
    TempDir temp;
    const auto screen = temp / "host.json";
    platform::host::Host::backedBy(screen)->change([](platform::host::HostState& state) {
        const auto zoom =
            state.launchApp("us.zoom.xos", "zoom.us", platform::host::ActivationPolicy::regular);
        state.addWindow({.ownerPID = zoom,
                         .ownerName = "zoom.us",
                         .layer = 3,
                         .bounds = base::Rect(0, 0, 2560, 1440),
                         .alpha = 0.1,
                         .ignoresMouseEvents = true});
    });
    const auto screenBefore = base::readWholeFile(screen);
    const auto dir = temp / "nested" / "selftest";
    const SelfTestReport report = SelfTest::play(dir, screen);
    expectCleanReport(report.lines(), "read 6 on-screen windows; detector says: Zoom is sharing your screen");
    EXPECT_EQ(report.failed(), 0);
    EXPECT_EQ(base::readWholeFile(screen), screenBefore);

    testing::internal::CaptureStdout();
    const int status = SelfTest::finish(dir, report);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    const auto written = base::readWholeFile(dir / "selftest.txt");
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->ends_with("\n\n54 passed, 0 failed\n"));
    EXPECT_EQ(printed, *written + "\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "state" / "settings.json"));
    EXPECT_TRUE(std::filesystem::exists(dir / "crash" / "runsheets.json"));
}

// The room a run asks for is enough for it, and a run that finds less, its disk filled since that
// check, stops at the save that failed: no check is marked for the folder's sake.
TEST(SelfTest, RunsInTheRoomItAsksForAndStopsAtASaveTheFolderRefuses) {
    const struct {
        std::uintmax_t kib;
        std::optional<std::string> refused;
    } cases[] = {{SelfTest::roomForARun / 1024, std::nullopt}, {48, "No space left on device"}};
    for (const auto& c : cases) {
        TempDir temp;
        testkit::FullFolder disk(temp.path(), std::to_string(c.kib) + "k");
        if (!disk.mounted()) {
            GTEST_SKIP() << disk.error;
        }
        disk.free();
        const auto dir = temp / "selftest";
        ASSERT_EQ(OutputFolder::prepare(dir, SelfTest::roomToPlay(dir)) == std::nullopt, !c.refused) << c.kib;
        try {
            const SelfTestReport report = SelfTest::play(dir, temp / "no-host.json");
            EXPECT_FALSE(c.refused) << c.kib;
            EXPECT_EQ(report.failed(), 0) << report.text();
            testing::internal::CaptureStdout();
            EXPECT_EQ(SelfTest::finish(dir, report), 0);
            testing::internal::GetCapturedStdout();
        } catch (const SelfTest::FolderRefusal& refusal) {
            EXPECT_EQ(refusal.folder, dir);
            EXPECT_EQ(refusal.why, c.refused) << c.kib;
        }
    }
}

// What an earlier run left in `state` is removed before anything is written: its room counts.
TEST(SelfTest, TheRoomAnEarlierRunLeftCountsAsFree) {
    TempDir temp;
    std::filesystem::create_directories(temp / "state" / "deeper");
    ASSERT_TRUE(
        base::writeFileAtomically(temp / "state" / "deeper" / "runsheets.json", std::string(64 * 1024, 'x')));
    ASSERT_TRUE(base::writeFileAtomically(temp / "elsewhere.json", std::string(64 * 1024, 'x')));
    std::filesystem::create_hard_link(temp / "elsewhere.json", temp / "state" / "linked.json");
    EXPECT_EQ(SelfTest::roomToPlay(temp.path()), SelfTest::roomForARun - 64 * 1024);
    ASSERT_TRUE(
        base::writeFileAtomically(temp / "state" / "big.json", std::string(SelfTest::roomForARun, 'x')));
    EXPECT_EQ(SelfTest::roomToPlay(temp.path()), 0u);
}

// A report that cannot be written still reaches standard output, and the folder is named.
TEST(SelfTest, AReportThatCannotBeWrittenIsPrintedAndItsFolderRefused) {
    TempDir temp;
    std::filesystem::create_directories(temp / "selftest.txt");
    SelfTestReport report;
    report.step(true, "only");
    std::optional<SelfTest::FolderRefusal> refused;
    testing::internal::CaptureStdout();
    try {
        SelfTest::finish(temp.path(), report);
    } catch (const SelfTest::FolderRefusal& refusal) {
        refused = refusal;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), report.text() + "\n");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->folder, temp.path());
    EXPECT_EQ(refused->why, "Is a directory");
}

TEST(SelfTestDeathTest, PlantedFailureIsMarkedAndEndsWithStatusOne) {
    TempDir temp;
    EXPECT_EXIT(
        {
            SelfTestReport::breakStepForTesting(13);
            SelfTest::run(temp.path().string());
        },
        testing::ExitedWithCode(1), "");
    const auto written = base::readWholeFile(temp / "selftest.txt");
    ASSERT_TRUE(written);
    const auto lines = linesOf(*written);
    ASSERT_EQ(lines.size(), 56u);
    EXPECT_EQ(lines[12], "✗ journal removed");
    EXPECT_EQ(lines.back(), "53 passed, 1 failed");
}

// The built app in the self-test launch mode, as CI runs it: in an environment of nothing but
// the variables given (so the self-test's own switch is the only one), after which `given` may
// name a command that runs the app; in `workingFolder` when one is given.
platform::runtime::ProcessResult runApp(const std::vector<std::string>& given,
                                        const std::optional<std::filesystem::path>& workingFolder = {}) {
    auto arguments = testkit::emptiedEnvironment(given);
    if (workingFolder) {
        // Options of env come before its variables, which may start with the sanitizers' own.
        arguments.insert(arguments.begin(), {"-C", workingFolder->string()});
    }
    arguments.push_back(CORVELANE_APP);
    return platform::runtime::runProcess("/usr/bin/env", arguments, {.timeout = testkit::wholeRunLimit});
}

TEST(SelfTestApp, ReportsEveryCheckAndExitsZeroLeavingTheHostAlone) {
    TempDir temp;
    const auto result =
        runApp({"CORVELANE_SELFTEST=" + (temp / "out").string(), "HOME=" + (temp / "home").string()});
    ASSERT_EQ(result.ending, platform::runtime::ProcessResult::Ending::exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0);
    auto lines = linesOf(result.output);
    ASSERT_EQ(lines.size(), 57u) << result.output;
    EXPECT_EQ(lines[54], "");
    EXPECT_EQ(lines[55], "54 passed, 0 failed");
    EXPECT_EQ(lines[56], "");
    lines.resize(54);
    expectCleanReport(lines, freshScreen);
    EXPECT_EQ(base::readWholeFile(temp / "out" / "selftest.txt").value_or("") + "\n", result.output);
    // Neither the emulated Mac's state nor the support folder, where a live app would keep them:
    // a Mac never kept reads as a fresh one, and is not made by reading it.
    EXPECT_FALSE(std::filesystem::exists(temp / "home/.local/state/corvelane-host"));
    EXPECT_FALSE(std::filesystem::exists(temp / "home/.local/share/Corvelane"));
}

// A folder that cannot be used is no fault of the app's: nothing is played, one sentence names
// the folder and why, and the status is 1.
TEST(SelfTestApp, AFolderItCannotUseIsNamedAndNothingIsPlayed) {
    TempDir temp;
    ASSERT_TRUE(base::writeFileAtomically(temp / "plain-file", "not a folder"));
    const struct {
        std::filesystem::path folder;
        std::string why;
    } cases[] = {
        {temp / "plain-file" / "st", "Not a directory"},
        // There, but it takes no new file, whoever asks.
        {"/proc", "No such file or directory"},
    };
    for (const auto& c : cases) {
        const auto result =
            runApp({"HOME=" + (temp / "home").string(), "CORVELANE_SELFTEST=" + c.folder.string(), "/bin/sh",
                    "-c", "exec \"$0\" 2>&1"});
        ASSERT_EQ(result.ending, platform::runtime::ProcessResult::Ending::exited) << c.folder;
        EXPECT_EQ(result.exitStatus, 1) << c.folder;
        EXPECT_EQ(result.output, "Corvelane: the self-test cannot write into the folder " +
                                     c.folder.string() + " (" + c.why + ").\n");
    }
}

TEST(SelfTestApp, AnEmptyFolderNameWorksInAFolderOfItsOwn) {
    // The working folder may hold the user's own "state" and "crash": they stay.
    TempDir temp;
    std::filesystem::create_directories(temp / "work" / "state");
    std::filesystem::create_directories(temp / "tmp");
    ASSERT_TRUE(base::writeFileAtomically(temp / "work" / "state" / "mine.txt", "mine"));
    // Standard error after standard output, as a terminal shows them.
    const auto result = runApp({"HOME=" + (temp / "work").string(), "TMPDIR=" + (temp / "tmp").string(),
                                "CORVELANE_SELFTEST=", "/bin/sh", "-c", "exec \"$0\" 2>&1"},
                               temp / "work");
    ASSERT_EQ(result.ending, platform::runtime::ProcessResult::Ending::exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(base::readWholeFile(temp / "work" / "state" / "mine.txt"), "mine");
    EXPECT_FALSE(std::filesystem::exists(temp / "work" / "crash"));
    EXPECT_FALSE(std::filesystem::exists(temp / "work" / "selftest.txt"));
    std::vector<std::filesystem::path> own;
    for (const auto& entry : std::filesystem::directory_iterator(temp / "tmp")) {
        own.push_back(entry.path());
    }
    ASSERT_EQ(own.size(), 1u);
    EXPECT_TRUE(startsWith(own[0].filename().string(), "corvelane-selftest-"));
    const auto report = base::readWholeFile(own[0] / "selftest.txt").value_or("");
    EXPECT_TRUE(report.ends_with("\n54 passed, 0 failed\n"));
    // The report, then where it went.
    EXPECT_EQ(report + "\nCorvelane: selftest.txt is in " + own[0].string() + "\n", result.output);
}

} // namespace
} // namespace corvelane
