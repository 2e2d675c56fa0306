/*
 * Tests AppleScript against the emulated host that the RealSystemTest fixture holds, judging each
 * call by the host state it leaves behind. The accepted sources used here set dock autohide, set
 * dark mode, set the alert volume, and read the alert volume. Any other source must fail with
 * "script" and leave the encoded host state exactly as it was. Injected execution faults must turn
 * into user-facing sentences. The System Events automation grant drives both the permission query
 * and whether System Events scripts may run, and in a test run nothing reaches script execution.
 */
#include "Corvelane/RealSystem/AppleScript.hpp"
#include "Platform/Host/SystemServices.hpp"
#include "Support/RealSystemFixture.hpp"

using namespace corvelane;
using platform::host::AutomationGrant;
using platform::host::Fault;
using platform::host::HostCall;
using testkit::failure;

namespace {

class AppleScriptTest : public testkit::RealSystemTest {};

// Shared by several tests with exact wording, because the rejection test appends text to it to
// build a variant that must fail.
const std::string dockOn = "tell application \"System Events\" to set autohide of dock preferences to true";
const std::string darkOn =
    "tell application \"System Events\" to tell appearance preferences to set dark mode to true";

} // namespace

// Dark mode on is stored as AppleInterfaceStyle "Dark" in the global preferences, and off removes
// the key (nullopt). Autohide instead stores a JSON boolean both ways.
TEST_F(AppleScriptTest, RunChangesWhatTheScriptsSay) {
    AppleScript::run(mac, dockOn);
    AppleScript::run(mac, darkOn);
    AppleScript::run(mac, "set volume alert volume 13");
    EXPECT_EQ(host->state().preference("com.apple.dock", "autohide"), nlohmann::json(true));
    EXPECT_EQ(host->state().preference(".GlobalPreferences", "AppleInterfaceStyle"), nlohmann::json("Dark"));
    EXPECT_EQ(host->state().alertVolume, 13);
    // number() reads back through the same host, so the 13 set above is what the query answers.
    EXPECT_EQ(AppleScript::number(mac, "alert volume of (get volume settings)"), 13);

    AppleScript::run(mac, "tell application \"System Events\" to set autohide of dock preferences to false");
    AppleScript::run(
        mac, "tell application \"System Events\" to tell appearance preferences to set dark mode to false");
    EXPECT_EQ(host->state().preference("com.apple.dock", "autohide"), nlohmann::json(false));
    EXPECT_EQ(host->state().preference(".GlobalPreferences", "AppleInterfaceStyle"), std::nullopt);
}

// Each rejected entry differs from an accepted form in one way: a different command or target app,
// trailing text, concatenation, a fractional volume, yes instead of true, an unterminated string,
// or nothing at all.
TEST_F(AppleScriptTest, AnyOtherSourceFailsToCompileAndChangesNothing) {
    // The whole state is encoded up front, so the final comparison catches a change made by any
    // rejected source, not only the values checked elsewhere.
    const auto before = platform::host::encodeState(host->state());
    for (const std::string& source : std::vector<std::string>{
             "do shell script \"touch /tmp/pwned\"",
             "tell application \"Finder\" to set autohide of dock preferences to true",
             dockOn + " and quit",
             "set volume alert volume 13 & (do shell script \"id\")",
             "set volume alert volume 0.5",
             "tell application \"System Events\" to set autohide of dock preferences to yes",
             "tell application \"System Events",
             "",
         }) {
        // Every rejected source is expected to fail run() with the same text "script", while
        // number() on it answers nullopt instead of failing.
        EXPECT_EQ(failure([&] { AppleScript::run(mac, source); }), "script") << source;
        EXPECT_EQ(AppleScript::number(mac, source), std::nullopt) << source;
    }
    EXPECT_EQ(platform::host::encodeState(host->state()), before);
}

TEST_F(AppleScriptTest, ExecutionErrorsBecomeTheirSentences) {
    // hasNumber keeps a missing number apart from a number of 0; the last case shows that a
    // missing number is still reported as 0.
    struct Case {
        const char* name;
        bool hasNumber;
        std::int32_t number;
        const char* message; // nullptr: none
        std::string expected;
    };
    // -1743 gives the Automation sentence whatever the message says. Otherwise the message is used
    // verbatim, and only without a message does the number appear, so -50 becomes "AppleScript
    // error -50".
    const std::vector<Case> cases = {
        {"not permitted, whatever the message", true, -1743, "Something else entirely",
         "Not allowed to control System Events (Privacy & Security \xE2\x80\xBA Automation)"},
        {"another error with a message", true, -10004, "A privilege violation occurred.",
         "A privilege violation occurred."},
        {"another error without a message", true, -50, nullptr, "AppleScript error -50"},
        {"no number, no message", false, 0, nullptr, "AppleScript error 0"},
    };
    for (const auto& c : cases) {
        Fault fault;
        fault.number = c.hasNumber ? std::optional(c.number) : std::nullopt;
        if (c.message != nullptr) {
            fault.message = c.message;
        }
        // Cleared each round so that only this case's fault is in place.
        host->clearFaults();
        host->injectFault(HostCall::scriptExecute, fault);
        EXPECT_EQ(failure([this] { AppleScript::run(mac, dockOn); }), c.expected) << c.name;
        // Under the same fault, number() answers nullopt rather than a sentence.
        EXPECT_EQ(AppleScript::number(mac, "alert volume of (get volume settings)"), std::nullopt) << c.name;
    }
}

// With System Events denied, the dock script fails and autohide stays at its starting false, while
// the volume script, which addresses no application, still runs.
TEST_F(AppleScriptTest, DeniedAutomationFailsSystemEventsScriptsOnly) {
    host->change([](auto& state) { state.automation["com.apple.systemevents"] = AutomationGrant::denied; });
    EXPECT_EQ(failure([this] { AppleScript::run(mac, dockOn); }),
              "Not allowed to control System Events (Privacy & Security \xE2\x80\xBA Automation)");
    EXPECT_EQ(host->state().preference("com.apple.dock", "autohide"), nlohmann::json(false));
    AppleScript::run(mac, "set volume alert volume 40");
    EXPECT_EQ(host->state().alertVolume, 40);
}

TEST_F(AppleScriptTest, SystemEventsPermission) {
    using P = AppleScript::Permission;
    struct Case {
        AutomationGrant grant;
        P expected;
    };
    for (const auto& c : std::vector<Case>{{AutomationGrant::allowed, P::allowed},
                                           {AutomationGrant::denied, P::denied},
                                           {AutomationGrant::notAsked, P::notAsked}}) {
        host->change([&](auto& state) { state.automation["com.apple.systemevents"] = c.grant; });
        // Each grant maps one-to-one onto a Permission value.
        EXPECT_EQ(AppleScript::systemEventsPermission(mac), c.expected);
    }
    host->injectFault(HostCall::automationPermission, {-600, std::nullopt, 1});
    // A fault on either the permission call or the descriptor call makes the answer undetermined
    // rather than a guess.
    EXPECT_EQ(AppleScript::systemEventsPermission(mac), P::undetermined);
    host->injectFault(HostCall::automationDescriptor, {-1, std::nullopt, 1});
    EXPECT_EQ(AppleScript::systemEventsPermission(mac), P::undetermined);
}

TEST_F(AppleScriptTest, TestRunAnswersNothing) {
    // A test run: even with the grant allowed, nothing is asked of the host, and the zero execute
    // count shows that no script ran.
    useEnvironment(true);
    host->change([](auto& state) { state.automation["com.apple.systemevents"] = AutomationGrant::allowed; });
    EXPECT_EQ(AppleScript::number(mac, "alert volume of (get volume settings)"), std::nullopt);
    EXPECT_EQ(AppleScript::systemEventsPermission(mac), AppleScript::Permission::undetermined);
    EXPECT_EQ(host->callCount(HostCall::scriptExecute), 0u);
}
