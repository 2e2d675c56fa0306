#include "Corvelane/CorvelaneApp/CueClient.hpp"
#include "Platform/Runtime/InstanceLock.hpp"
#include "Platform/Runtime/IpcServer.hpp"
#include "Platform/Runtime/PrivateFolder.hpp"
#include "Platform/Runtime/Process.hpp"
#include "Platform/Runtime/RunLoop.hpp"
#include "Support/TempDir.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using platform::runtime::IpcMessage;

TEST(CueClient, RecognisesLinkAndCueArguments) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<IpcMessage> expected;
    };
    const std::vector<Case> cases = {
        {{"corvelane://start"}, IpcMessage::url("corvelane://start")},
        {{"CorVeLane://switch/dock/on"}, IpcMessage::url("CorVeLane://switch/dock/on")},
        {{"--cue"}, IpcMessage::cue(std::nullopt)},
        {{"--cue", "stop"}, IpcMessage::cue("stop")},
        {{}, std::nullopt},
        {{"https://example.com"}, std::nullopt},
        {{"corvelane"}, std::nullopt},
        {{"corvelane://start", "extra"}, std::nullopt},
        {{"--cue", "start", "extra"}, std::nullopt},
        {{"--snapshot"}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(corvelane::CueClient::request(c.arguments), c.expected);
    }
}

TEST(CueClient, ExecutableSendsToTheLiveInstance) {
    corvelane::testkit::TempDir base;
    const auto folder =
        platform::runtime::preparePrivateFolder(base.path(), corvelane::CueClient::bundleIdentifier);
    auto lock = platform::runtime::InstanceLock::acquire(folder);
    ASSERT_TRUE(lock);
    platform::runtime::RunLoop loop;
    std::vector<IpcMessage> received;
    platform::runtime::IpcServer server(loop, *lock, [&](const IpcMessage& message) {
        received.push_back(message);
        loop.stop();
    });

    // The child inherits this process's environment: point it at the temporary runtime folder.
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = previous ? previous : "";
    setenv("XDG_RUNTIME_DIR", base.path().c_str(), 1);
    const auto cue = platform::runtime::runProcess(CORVELANE_EXECUTABLE, {"--cue", "start"});
    const auto emptyWord = platform::runtime::runProcess(CORVELANE_EXECUTABLE, {"--cue", ""});
    const auto link = platform::runtime::runProcess(CORVELANE_EXECUTABLE, {"corvelane://toggle"});
    const auto unknown = platform::runtime::runProcess(CORVELANE_EXECUTABLE, {"--snapshot"});
    previous ? setenv("XDG_RUNTIME_DIR", saved.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");

    EXPECT_EQ(cue.exitStatus, 0);
    EXPECT_EQ(emptyWord.exitStatus, 0); // an empty word is a word: it toggles the show
    EXPECT_EQ(link.exitStatus, 0);
    EXPECT_EQ(unknown.exitStatus, 2); // the usage
    while (received.size() < 3) {
        loop.run();
    }
    // Three connections: their order on the loop is not fixed.
    EXPECT_EQ(std::count(received.begin(), received.end(), IpcMessage::cue("start")), 1);
    EXPECT_EQ(std::count(received.begin(), received.end(), IpcMessage::cue("")), 1);
    EXPECT_EQ(std::count(received.begin(), received.end(), IpcMessage::url("corvelane://toggle")), 1);
}

TEST(CueClient, ExitStatusSaysWhetherTheMessageWasDelivered) {
    corvelane::testkit::TempDir base;
    EXPECT_EQ(corvelane::CueClient::send(IpcMessage::cue("start"), base.path()), 1); // nobody listens
    // A link the app could not act on is refused before anything is sent, running copy or not.
    for (const char* link : {"corvelane://a\nb", "corvelane://stárt", "corvelane://%zz", "corvelane://a b"}) {
        EXPECT_EQ(corvelane::CueClient::send(IpcMessage::url(link), base.path()), 2) << link;
    }
}

TEST(CueClient, ARefusalSaysWhatIsWrongInOneSentence) {
    using corvelane::CueClient::refusal;
    EXPECT_EQ(
        refusal(IpcMessage::url("corvelane://stárt")),
        "Corvelane: that link is not well-formed (ASCII letters, digits and URL punctuation only, and % "
        "only before two hex digits).");
    EXPECT_EQ(refusal(IpcMessage::url("corvelane://\xff")), "Corvelane: that link is not UTF-8.");
    EXPECT_EQ(refusal(IpcMessage::cue("a\tb")), "Corvelane: that cue holds control characters.");
}
