/*
 * Tests FocusShortcuts. parse() turns a shortcut's reported text into a Focus on/off value.
 * installed() lists shortcut names through a tool and caches the set per MacContext for a minute,
 * counted from when the listing came back. run() runs one named shortcut and reads its report from
 * a fresh output file, which is removed afterwards even when the run fails. The fixture points
 * TMPDIR at its own temp folder so that leftover output files can be counted, and useToolScript
 * replaces the tool with a shell script that records its arguments. Failures quote the shortcut's
 * name, a missing tool lists nothing, and a test run refuses to run and keeps no cache.
 */
#include "Corvelane/RealSystem/FocusShortcuts.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Support/RealSystemFixture.hpp"

#include <algorithm>
#include <fstream>
#include <optional>

using namespace corvelane;
using platform::host::Shortcut;
using platform::host::ShortcutOutput;
using testkit::failure;

namespace {

class FocusShortcutsTest : public testkit::RealSystemTest {
protected:
    // Pointing TMPDIR at the fixture folder is what lets leftovers() see the output files run()
    // creates.
    void SetUp() override {
        RealSystemTest::SetUp();
        ::setenv("TMPDIR", temp.path().c_str(), 1);
    }
    // Unset before the base teardown so later tests don't inherit this folder.
    void TearDown() override {
        ::unsetenv("TMPDIR");
        RealSystemTest::TearDown();
    }

    void addShortcut(Shortcut shortcut) {
        host->change([&](auto& state) { state.shortcuts.push_back(std::move(shortcut)); });
    }

    // A shell script in the temp folder stands in for the shortcuts tool; it runs there.
    void useToolScript(const std::string& body) {
        const auto tool = temp / "tool.sh";
        std::ofstream(tool) << "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n" << body;
        // owner_all includes execute permission, so the script can run as the tool.
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        useEnvironment(false, tool.string());
    }

    // Output files left in the temporary folder.
    int leftovers() const {
        // rfind starting at position 0 matches only at the start, so this is a prefix test, and
        // the bool adds 0 or 1.
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
            count += entry.path().filename().string().rfind("corvelane-focus-", 0) == 0;
        }
        return count;
    }
};

} // namespace

// After trimming, including the Unicode spaces shown, off, none, no, false and 0 in any case mean
// no Focus. Any other word, even "offline", means a Focus is on, and text that trims to nothing
// gives nullopt.
TEST(FocusShortcutsParse, ReadsTheReportedFocus) {
    struct Case {
        const char* text;
        std::optional<JournalValue> expected;
    };
    const std::vector<Case> cases = {
        {"  OFF \n", JournalValue::boolean(false)},
        {"none", JournalValue::boolean(false)},
        {"No", JournalValue::boolean(false)},
        {"false\r\n", JournalValue::boolean(false)},
        {"0", JournalValue::boolean(false)},
        {"Do Not Disturb", JournalValue::boolean(true)},
        {"Work\n", JournalValue::boolean(true)},
        {"offline", JournalValue::boolean(true)},
        {"\xC2\xA0Off\xE2\x80\xA8", JournalValue::boolean(false)}, // no-break space, line separator
        {" \n\t \n", std::nullopt},
        {"\xE3\x80\x80\xC2\x85", std::nullopt}, // ideographic space, next line
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FocusShortcuts::parse(c.text), c.expected) << '"' << c.text << '"';
    }
}

// Names come back trimmed. The cached set holds at 59 s and is listed again at 60 s, which picks
// up Later.
TEST_F(FocusShortcutsTest, ListingTrimsNamesAndIsCachedForAMinute) {
    addShortcut({"  Corvelane Quiet On\t", std::nullopt, ShortcutOutput::nothing, "", 0});
    addShortcut({"Corvelane Quiet Off", std::nullopt, ShortcutOutput::nothing, "", 0});
    const std::set<std::string> both{"Corvelane Quiet On", "Corvelane Quiet Off"};
    EXPECT_EQ(FocusShortcuts::installed(mac), both);

    addShortcut({"Later", std::nullopt, ShortcutOutput::nothing, "", 0});
    clock.advance(59);
    EXPECT_EQ(FocusShortcuts::installed(mac), both);
    clock.advance(1);
    EXPECT_EQ(FocusShortcuts::installed(mac).count("Later"), 1u);

    // A refresh lists at once and starts the minute again.
    host->change([](auto& state) { state.shortcuts.clear(); });
    clock.advance(1);
    // The forced refresh lists at once and restarts the minute, so Again is still unseen 59 s
    // later.
    EXPECT_EQ(FocusShortcuts::installed(mac, true), std::set<std::string>{});
    addShortcut({"Again", std::nullopt, ShortcutOutput::nothing, "", 0});
    clock.advance(59);
    EXPECT_EQ(FocusShortcuts::installed(mac), std::set<std::string>{});

    // Each context keeps its own listing.
    MacContext other(host, [this] { return clock.now; });
    // A new context has no cache of its own yet and lists at once.
    EXPECT_EQ(FocusShortcuts::installed(other), std::set<std::string>{"Again"});
}

TEST_F(FocusShortcutsTest, ASlowListingIsAgedFromWhenItWasRead) {
    // A tool that takes 45 s to list: the clock moves while it runs.
    useToolScript("echo x >> listings\n"
                  "printf 'Corvelane Quiet On\\n'\n"
                  "printf 45 > elapsed\n");
    // The elapsed file is absent until the tool runs, so the offset is 0 before the listing and 45
    // s after it.
    MacContext slow(host, [this] {
        const auto elapsed = readWholeFile(temp / "elapsed");
        return addSeconds(clock.now, elapsed ? std::stod(*elapsed) : 0);
    });
    EXPECT_EQ(FocusShortcuts::installed(slow), std::set<std::string>{"Corvelane Quiet On"});
    clock.advance(59); // 59 s after the list came back, 104 s after it was asked for
    FocusShortcuts::installed(slow);
    // One line in listings proves the second call used the cache.
    EXPECT_EQ(readWholeFile(temp / "listings"), "x\n");
}

// Each report comes from what the shortcut wrote: a previous Focus, nothing (nullopt), or text
// passed through parse(). No output file may remain.
TEST_F(FocusShortcutsTest, RunReportsThePreviousFocusAndCleansUp) {
    addShortcut({"Corvelane Quiet On", true, ShortcutOutput::previousFocus, "", 0});
    addShortcut({"Corvelane Quiet Off", false, ShortcutOutput::nothing, "", 0});
    addShortcut({"Says Off", std::nullopt, ShortcutOutput::text, " OFF\n", 0});

    EXPECT_EQ(FocusShortcuts::run("Corvelane Quiet On"), JournalValue::boolean(false)); // "None"
    EXPECT_TRUE(host->state().doNotDisturb);
    EXPECT_EQ(FocusShortcuts::run("Corvelane Quiet On"), JournalValue::boolean(true)); // already on
    EXPECT_EQ(FocusShortcuts::run("Corvelane Quiet Off"), std::nullopt);               // wrote nothing
    EXPECT_FALSE(host->state().doNotDisturb);
    EXPECT_EQ(FocusShortcuts::run("Says Off"), JournalValue::boolean(false));
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(FocusShortcutsTest, FailedRunsNameTheShortcut) {
    // Broken must fail with its name quoted and must not leave Do Not Disturb on.
    addShortcut({"Broken", true, ShortcutOutput::text, "Do Not Disturb", 3});
    EXPECT_EQ(failure([] { FocusShortcuts::run("Broken"); }), "The shortcut \xE2\x80\x9C"
                                                              "Broken\xE2\x80\x9D didn't run");
    EXPECT_FALSE(host->state().doNotDisturb);
    // A name is one argument, never options or a command.
    const std::string odd = "--output-path /etc/passwd; rm -rf ~ $(id)";
    // The name comes back in the sentence exactly as given, shell characters and all.
    EXPECT_EQ(failure([&] { FocusShortcuts::run(odd); }),
              "The shortcut \xE2\x80\x9C" + odd + "\xE2\x80\x9D didn't run");
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(FocusShortcutsTest, MissingToolListsNothingAndRunsNothing) {
    // A tool path that doesn't exist.
    useEnvironment(false, (temp / "no-such-tool").string());
    addShortcut({"Corvelane Quiet On", true, ShortcutOutput::nothing, "", 0});
    EXPECT_EQ(FocusShortcuts::installed(mac), std::set<std::string>{});
    EXPECT_EQ(failure([] { FocusShortcuts::run("Corvelane Quiet On"); }),
              "The shortcut \xE2\x80\x9C"
              "Corvelane Quiet On\xE2\x80\x9D didn't run");
}

TEST_F(FocusShortcutsTest, TestRunListsNothingRunsNothingAndKeepsNoCache) {
    addShortcut({"Corvelane Quiet On", true, ShortcutOutput::nothing, "", 0});
    useEnvironment(true);
    EXPECT_EQ(FocusShortcuts::installed(mac, true), std::set<std::string>{});
    EXPECT_EQ(failure([] { FocusShortcuts::run("Corvelane Quiet On"); }), "<refused in test run>");
    EXPECT_FALSE(host->state().doNotDisturb);
    useEnvironment(false);
    // Listing without forcing a refresh shows that the test-run call cached nothing.
    EXPECT_EQ(FocusShortcuts::installed(mac), std::set<std::string>{"Corvelane Quiet On"});
}

TEST_F(FocusShortcutsTest, ToolGetsTheArgumentsAndAFreshOutputFileThatIsRemoved) {
    // A tool that logs its arguments, writes "Work" where it is told to and exits as told.
    useToolScript("printf '%s\\n' \"$@\" >> args\n"
                  "[ \"$1\" = run ] && printf Work > \"$4\"\n"
                  "exit \"$(cat status)\"\n");
    // Reads the log and removes it, so each call sees only the arguments since the previous one.
    const auto arguments = [&] {
        const auto text = readWholeFile(temp / "args").value_or("");
        std::filesystem::remove(temp / "args");
        return text;
    };
    // The output file named by the arguments of a run of "Quiet On": a fresh
    // "corvelane-focus-<UUID>.txt" in the temp folder; absent when the arguments are not those.
    const auto outputFile = [&](const std::string& run) -> std::optional<std::string> {
        const std::string head = "run\nQuiet On\n--output-path\n";
        const std::string tail = "\n--output-type\npublic.plain-text\n";
        const std::string prefix = temp.path().string() + "/corvelane-focus-";
        // Checking the size first keeps the substr length from wrapping when the text is shorter
        // than head and tail together.
        if (run.size() < head.size() + tail.size() || !run.starts_with(head) || !run.ends_with(tail)) {
            return std::nullopt;
        }
        const auto path = run.substr(head.size(), run.size() - head.size() - tail.size());
        if (!path.starts_with(prefix) || !path.ends_with(".txt")) {
            return std::nullopt;
        }
        // The 4 removed is the length of ".txt".
        const auto uuid = path.substr(prefix.size(), path.size() - prefix.size() - 4);
        // The UUID must contain no lowercase letters as well as parse.
        const bool upper =
            std::none_of(uuid.begin(), uuid.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        if (!upper || !Uuid::parse(uuid)) {
            return std::nullopt;
        }
        return path;
    };

    std::ofstream(temp / "status") << "0";
    EXPECT_EQ(FocusShortcuts::installed(mac), std::set<std::string>{});
    EXPECT_EQ(arguments(), "list\n");
    // The script writes "Work", which parses as a Focus being on.
    EXPECT_EQ(FocusShortcuts::run("Quiet On"), JournalValue::boolean(true));
    const auto firstRun = arguments();
    const auto first = outputFile(firstRun);
    ASSERT_TRUE(first) << firstRun;
    // The output file is gone once the run returns.
    EXPECT_FALSE(std::filesystem::exists(*first));

    // A failing run removes what the tool wrote, too; every run has a file of its own.
    std::ofstream(temp / "status") << "1";
    EXPECT_EQ(failure([] { FocusShortcuts::run("Quiet On"); }),
              "The shortcut \xE2\x80\x9CQuiet On\xE2\x80\x9D didn't run");
    const auto secondRun = arguments();
    const auto second = outputFile(secondRun);
    ASSERT_TRUE(second) << secondRun;
    // Each run gets its own file name.
    EXPECT_NE(*second, *first);
    EXPECT_EQ(leftovers(), 0);
}
