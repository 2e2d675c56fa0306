#include "Corvelane/CorvelaneApp/CueClient.hpp"
#include "Platform/Runtime/FileLock.hpp"
#include "Platform/Runtime/InstanceLock.hpp"
#include "Platform/Runtime/IpcServer.hpp"
#include "Platform/Runtime/PathLock.hpp"
#include "Platform/Runtime/PlaceLock.hpp"
#include "Platform/Runtime/PrivateFolder.hpp"
#include "Platform/Runtime/Process.hpp"
#include "Platform/Runtime/RunLoop.hpp"
#include "Support/TempDir.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using corvelane::CueClient::Outcome;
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
    platform::runtime::IpcServer server(loop, *lock,
                                        [&](const IpcMessage& message) { received.push_back(message); });
    std::thread serving([&] { loop.run(); });

    // The child inherits this process's environment: point it at the temporary runtime folder.
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = previous ? previous : "";
    setenv("XDG_RUNTIME_DIR", base.path().c_str(), 1);
    const auto cue = platform::runtime::runProcess(CORVELANE_EXECUTABLE, {"--cue", "start"});
    const auto emptyWord = platform::runtime::runProcess(CORVELANE_EXECUTABLE, {"--cue", ""});
    const auto link = platform::runtime::runProcess(CORVELANE_EXECUTABLE, {"corvelane://toggle"});
    const auto unknown = platform::runtime::runProcess(CORVELANE_EXECUTABLE, {"--snapshot"});
    previous ? setenv("XDG_RUNTIME_DIR", saved.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
    loop.stop();
    serving.join();

    EXPECT_EQ(cue.exitStatus, 0);
    EXPECT_EQ(emptyWord.exitStatus, 0); // an empty word is a word: it toggles the show
    EXPECT_EQ(link.exitStatus, 0);
    EXPECT_EQ(unknown.exitStatus, 2); // the usage
    // Each was taken before its process ended.
    EXPECT_EQ(received, (std::vector<IpcMessage>{IpcMessage::cue("start"), IpcMessage::cue(""),
                                                 IpcMessage::url("corvelane://toggle")}));
}

TEST(CueClient, TellsAMissingCopyFromOneInAnotherSession) {
    corvelane::testkit::TempDir base;
    const auto data = base / "data";
    std::filesystem::create_directories(data);
    const auto cue = IpcMessage::cue("start"), link = IpcMessage::url("corvelane://start");
    EXPECT_EQ(corvelane::CueClient::deliver(cue, base.path(), data), Outcome::notRunning);
    {
        // A copy live on this data folder, listening in a runtime folder of its own.
        const auto live = platform::runtime::FileLock::tryLockFolder(data);
        EXPECT_EQ(corvelane::CueClient::deliver(cue, base.path(), data), Outcome::inAnotherSession);
        EXPECT_EQ(corvelane::CueClient::deliver(link, base.path(), data), Outcome::inAnotherSession);
    }
    EXPECT_EQ(corvelane::CueClient::deliver(link, base.path(), data), Outcome::notRunning);

    // A link the app could not act on is refused before anything is sent, running copy or not.
    for (const char* refused : {"corvelane://a\nb", "corvelane://stárt", "corvelane://%zz", "corvelane://a b",
                                "corvelane://[start]", "corvelane://st[art", "corvelane://start]",
                                "corvelane://start#a#b", "corvelane://start?q=%zz"}) {
        EXPECT_EQ(corvelane::CueClient::deliver(IpcMessage::url(refused), base.path(), data),
                  Outcome::refused)
            << refused;
    }
    // A runtime folder that others may write to is never used.
    const auto folder =
        platform::runtime::preparePrivateFolder(base.path(), corvelane::CueClient::bundleIdentifier);
    chmod(folder.c_str(), 0777);
    EXPECT_EQ(corvelane::CueClient::deliver(cue, base.path(), data), Outcome::notSent);
}

// While a copy holds the sender's runtime folder and does not listen (it is starting, or making
// its folder again), the sender tries again; it says the copy is out of reach only when the copy
// holding the data folder runs from another runtime folder.
TEST(CueClient, KeepsTryingWhileACopyHoldsItsRuntimeFolderWithoutListening) {
    corvelane::testkit::TempDir base;
    const auto data = base / "data";
    std::filesystem::create_directories(data);
    const auto folder =
        platform::runtime::preparePrivateFolder(base.path(), corvelane::CueClient::bundleIdentifier);
    const auto link = IpcMessage::url("corvelane://start");
    int pauses = 0;
    const auto countPauses = [&] { ++pauses; };
    EXPECT_EQ(corvelane::CueClient::deliver(link, base.path(), data, countPauses), Outcome::notRunning);
    {
        const auto elsewhere =
            platform::runtime::PlaceLock::tryLock(data, platform::runtime::PlaceLock::Kind::folder);
        ASSERT_TRUE(elsewhere);
        EXPECT_EQ(corvelane::CueClient::deliver(link, base.path(), data, countPauses),
                  Outcome::inAnotherSession);
    }
    EXPECT_EQ(pauses, 0);

    // A copy that starts here: the runtime folder's lock, the data folder's, and only then its socket.
    auto lock = platform::runtime::InstanceLock::acquire(folder);
    const auto live = platform::runtime::PlaceLock::tryLock(data, platform::runtime::PlaceLock::Kind::folder);
    ASSERT_TRUE(lock && live);
    platform::runtime::RunLoop loop;
    std::vector<IpcMessage> received;
    std::unique_ptr<platform::runtime::IpcServer> server;
    std::thread serving;
    const auto listenAtTheThirdPause = [&] {
        if (++pauses == 3) {
            server = std::make_unique<platform::runtime::IpcServer>(
                loop, *lock, [&](const IpcMessage& message) { received.push_back(message); });
            serving = std::thread([&] { loop.run(); });
        }
    };
    EXPECT_EQ(corvelane::CueClient::deliver(link, base.path(), data, listenAtTheThirdPause), Outcome::taken);
    EXPECT_EQ(pauses, 3);

    // Its runtime folder deleted, the copy still holds it: a sender waits for the folder made again.
    std::filesystem::remove_all(folder);
    pauses = 0;
    const auto makeItAgainAtTheFirstPause = [&] {
        if (++pauses == 1) {
            platform::runtime::preparePrivateFolder(base.path(), corvelane::CueClient::bundleIdentifier);
            ASSERT_TRUE(lock->retake());
            loop.post([&] {
                server.reset(); // its socket went with the folder
                server = std::make_unique<platform::runtime::IpcServer>(
                    loop, *lock, [&](const IpcMessage& message) { received.push_back(message); });
            });
        }
    };
    EXPECT_EQ(
        corvelane::CueClient::deliver(IpcMessage::cue("stop"), base.path(), data, makeItAgainAtTheFirstPause),
        Outcome::taken);
    loop.stop();
    serving.join();
    EXPECT_EQ(received, (std::vector<IpcMessage>{link, IpcMessage::cue("stop")}));
}

// Only a process that listens in the runtime folder is a copy that runs: one that holds the
// folder's lock (its file or its name) without listening is waited for until the deadline, and one
// that lets go meanwhile leaves the folder to nobody.
TEST(CueClient, AwaitsAListenerWhileTheRuntimeFolderIsHeldSilently) {
    using corvelane::CueClient::awaitListener;
    using corvelane::CueClient::Holder;
    using Clock = std::chrono::steady_clock;
    corvelane::testkit::TempDir base;
    const auto folder =
        platform::runtime::preparePrivateFolder(base.path(), corvelane::CueClient::bundleIdentifier);
    const auto lockFile = platform::runtime::InstanceLock::file(folder);
    int pauses = 0;
    const auto countPauses = [&] { ++pauses; };
    EXPECT_EQ(awaitListener(base.path(), Clock::now(), countPauses), Holder::none);
    {
        const auto file = platform::runtime::FileLock::tryLock(lockFile);
        ASSERT_TRUE(file);
        EXPECT_EQ(awaitListener(base.path(), Clock::now(), countPauses), Holder::silent);
    }
    {
        const auto name = platform::runtime::PathLock::tryLock(lockFile);
        ASSERT_TRUE(name);
        EXPECT_EQ(awaitListener(base.path(), Clock::now(), countPauses), Holder::silent);
    }
    EXPECT_EQ(pauses, 0);

    std::optional<platform::runtime::FileLock> held = platform::runtime::FileLock::tryLock(lockFile);
    const auto letGoAtTheSecondPause = [&] {
        if (++pauses == 2) {
            held.reset();
        }
    };
    EXPECT_EQ(awaitListener(base.path(), Clock::now() + std::chrono::seconds(30), letGoAtTheSecondPause),
              Holder::none);
    EXPECT_EQ(pauses, 2);

    // A copy that holds the folder and listens, before it serves.
    auto lock = platform::runtime::InstanceLock::acquire(folder);
    ASSERT_TRUE(lock);
    platform::runtime::RunLoop loop;
    const platform::runtime::IpcServer listening(loop, *lock);
    EXPECT_EQ(awaitListener(base.path(), Clock::now(), countPauses), Holder::listening);
    EXPECT_EQ(pauses, 2);
}

TEST(CueClient, SaysWhatBecameOfAMessageInOneSentence) {
    struct Case {
        IpcMessage message;
        Outcome outcome;
        std::string sentence;
        int status;
    };
    const auto cue = IpcMessage::cue("start"), link = IpcMessage::url("corvelane://start");
    const std::vector<Case> cases = {
        {cue, Outcome::taken, "", 0},
        {cue, Outcome::notRunning, "Corvelane is not running.", 1},
        {link, Outcome::inAnotherSession,
         "Corvelane is running in another session, so the link cannot reach it.", 1},
        {cue, Outcome::inAnotherSession,
         "Corvelane is running in another session, so the cue cannot reach it.", 1},
        {cue, Outcome::notSent, "Corvelane: the cue did not get through to the running app.", 1},
        {link, Outcome::unanswered, "Corvelane: the link did not get through to the running app.", 1},
        {link, Outcome::timedOut, "Corvelane: the running app did not answer the link within 30 s.", 1},
        {cue, Outcome::timedOut, "Corvelane: the running app did not answer the cue within 30 s.", 1},
        {link, Outcome::notListening,
         "Corvelane: another process holds its instance lock and does not answer, so the link did not get "
         "through.",
         1},
        {IpcMessage::url("corvelane://stárt"), Outcome::refused,
         "Corvelane: that link is not well-formed (ASCII letters, digits and URL punctuation only).", 2},
        {IpcMessage::url("corvelane://start#a#b"), Outcome::refused,
         "Corvelane: that link is not well-formed (one # at most, where the fragment starts).", 2},
        {IpcMessage::url("corvelane://\xff"), Outcome::refused, "Corvelane: that link is not UTF-8.", 2},
        {IpcMessage::cue("a\tb"), Outcome::refused, "Corvelane: that cue holds control characters.", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(corvelane::CueClient::sentence(c.message, c.outcome), c.sentence);
        EXPECT_EQ(corvelane::CueClient::exitStatus(c.message, c.outcome), c.status);
    }
}
