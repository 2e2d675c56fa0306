#include "Foundation/UniqueFd.hpp"
#include "Platform/Runtime/FileLock.hpp"
#include "Platform/Runtime/InstanceLock.hpp"
#include "Platform/Runtime/IpcClient.hpp"
#include "Platform/Runtime/IpcMessage.hpp"
#include "Platform/Runtime/IpcServer.hpp"
#include "Platform/Runtime/PrivateFolder.hpp"
#include "Platform/Runtime/RunLoop.hpp"
#include "Platform/Runtime/UnixAddress.hpp"
#include "Support/Immutable.hpp"
#include "Support/TempDir.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace platform::runtime;

namespace {

const char* bundleId = "app.ostrel.corvelane";

// A client that has connected and sent nothing yet.
int connectedClient(const std::filesystem::path& socket) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket.c_str());
    return connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? fd : -1;
}

// A client that has connected and written `bytes`, its connection left open.
int writingClient(const std::filesystem::path& socket, const std::string& bytes) {
    const int fd = connectedClient(socket);
    return fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ? fd : -1;
}

// Everything the other end writes until it closes, or what came within 10 s.
std::string readToEnd(int fd) {
    std::string text;
    char buffer[256];
    pollfd readable{fd, POLLIN, 0};
    while (poll(&readable, 1, 10000) > 0) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// The first line the other end writes (waiting up to 10 s), without its newline.
std::string answerOn(int fd) {
    std::string text;
    char byte = 0;
    pollfd readable{fd, POLLIN, 0};
    while (poll(&readable, 1, 10000) > 0 && read(fd, &byte, 1) == 1 && byte != '\n') {
        text += byte;
    }
    return text;
}

// Whether the other end has closed the connection (looked at without waiting).
bool closedByPeer(int fd) {
    char byte = 0;
    return recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

std::size_t openDescriptors() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

// Every descriptor this process may still open, taken until the end of the scope, with the
// limit lowered so that there are few of them.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = openDescriptors() + 8;
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            taken_.push_back(fd);
        }
    }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;
    ~DescriptorsUsedUp() {
        for (const int fd : taken_) {
            close(fd);
        }
        setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

// A loop whose descriptor watching fails from the given call on, as when the kernel refuses.
class FailingSources : public ReadSources {
public:
    FailingSources(RunLoop& loop, int failFrom) : loop_(loop), left_(failFrom) {}
    SourceId addReadSource(int fd, Task onReadable) override {
        if (left_-- <= 0) {
            throw std::system_error(ENOSPC, std::generic_category(), "epoll_ctl");
        }
        return loop_.addReadSource(fd, std::move(onReadable));
    }
    void removeSource(SourceId id) override { loop_.removeSource(id); }

private:
    RunLoop& loop_;
    int left_;
};

// A running instance's private folder and lock, the loop a server in it is driven by, and the
// messages that server was given.
class IpcServing : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(lock); }
    void TearDown() override { stopServing(); }

    // A server that keeps every message it is given.
    void collect() {
        server = std::make_unique<IpcServer>(
            loop, *lock, [this](const IpcMessage& message) { received.push_back(message); });
    }
    // Turns the loop on a thread of its own until stopServing(), after which `received` may be read.
    void serve() {
        serving = std::thread([this] { loop.run(); });
    }
    void stopServing() {
        if (serving.joinable()) {
            loop.stop();
            serving.join();
        }
    }

    corvelane::testkit::TempDir base;
    const std::filesystem::path folder = preparePrivateFolder(base.path(), bundleId);
    std::optional<InstanceLock> lock = InstanceLock::acquire(folder);
    RunLoop loop;
    std::vector<IpcMessage> received;
    std::unique_ptr<IpcServer> server;
    std::thread serving;
};

} // namespace

TEST(IpcMessage, ParsesWellFormedLinesAndDropsTheRest) {
    struct Case {
        std::string line;
        std::optional<IpcMessage> expected;
    };
    const std::string longest = "url corvelane://" + std::string(ipcLineLimit - 16, 'a');
    const std::vector<Case> cases = {
        {"url corvelane://start", IpcMessage::url("corvelane://start")},
        {"url corvelane://switch/dock/on\r", IpcMessage::url("corvelane://switch/dock/on")},
        {"cue", IpcMessage::cue(std::nullopt)},
        {"cue start", IpcMessage::cue("start")},
        {"cue Überraschung", IpcMessage::cue("Überraschung")},
        {"cue ", IpcMessage::cue("")},
        {"notification app.x.cue", IpcMessage::notification("app.x.cue", std::nullopt)},
        {"notification app.x.cue ", IpcMessage::notification("app.x.cue", "")},
        {"notification app.x.cue two words", IpcMessage::notification("app.x.cue", "two words")},
        {"notification", std::nullopt},
        {"notification ", std::nullopt},
        {"notification  start", std::nullopt},
        {"notification app.x.cue \x7f", std::nullopt},
        {longest, IpcMessage::url(longest.substr(4))},
        // malformed
        {longest + "a", std::nullopt},
        {"", std::nullopt},
        {"url", std::nullopt},
        {"url ", std::nullopt},
        {"url corvelane://a b", std::nullopt},
        {"url corvelane://stárt", std::nullopt}, // a link the app could not read
        {"url corvelane://%zz", std::nullopt},
        {"URL corvelane://start", std::nullopt},
        {" cue", std::nullopt},
        {"cue\tstart", std::nullopt},
        {"cuestart", std::nullopt},
        {"open /etc/passwd", std::nullopt},
        {std::string("cue st\0art", 10), std::nullopt},
        {"cue \x1b[31m", std::nullopt},
        {"cue \xff\xfe", std::nullopt},
        {"cue \xC0\xAF", std::nullopt},
        // the emulated screen's requests
        {"screenshot /tmp/my shot.png", IpcMessage::screenshot("/tmp/my shot.png")},
        {"screenshot shot.png", std::nullopt},
        {"screenshot ", std::nullopt},
        {"elements /tmp/seen.txt", IpcMessage::elements("/tmp/seen.txt")},
        {"elements seen.txt", std::nullopt},
        {"click 120 40.5", IpcMessage::click(120, 40.5)},
        {"click -3 1e2", IpcMessage::click(-3, 100)},
        {"click 120", std::nullopt},
        {"click 120 nan", std::nullopt},
        {"click 1,5 2", std::nullopt},
        {"click 1 2 524288", IpcMessage::click(1, 2, 524288)}, // with option held
        {"click 1 2 3.5", std::nullopt},
        {"click 1 2 -1", std::nullopt},
        {"click 1 2 ", std::nullopt},
        {"click 1 2 3 4", std::nullopt},
        {"click 1 2 0 2", IpcMessage::click(1, 2, 0, 2)},           // a double-click
        {"click 1 2 524288 3", IpcMessage::click(1, 2, 524288, 3)}, // an ⌥-triple-click
        {"click 1 2 0 0", std::nullopt},
        {"click 1 2 0 2.5", std::nullopt},
        {"click 1 2 0 2 1", std::nullopt},
        {"rightclick 5 6", IpcMessage::rightClick(5, 6)},
        {"rightclick 5 6 1048576", IpcMessage::rightClick(5, 6, 1048576)},
        {"rightclick 5 6 0 2", IpcMessage::rightClick(5, 6, 0, 2)},
        {"rightclick 5", std::nullopt},
        {"drag 1 2 3.5 -4", IpcMessage::drag(1, 2, 3.5, -4)},
        {"drag 1 2 3 4 1048576", IpcMessage::drag(1, 2, 3, 4, 1048576)}, // a ⌘-drag
        {"drag 1 2 3", std::nullopt},
        {"drag 1 2 3 inf", std::nullopt},
        {"drag 1 2 3 4 5 6", std::nullopt},
        {"drag 1 2 3 4 -1", std::nullopt},
        {"pointer 7.5 8", IpcMessage::pointer(7.5, 8)},
        {"pointer 7.5  8", std::nullopt},
        {"scroll 1 2 -30", IpcMessage::scroll(1, 2, -30)},
        {"scroll 1 2", std::nullopt},
        {"scroll 1 2 3 ", std::nullopt},
        {"scroll 1 2 inf", std::nullopt},
        {"key cmd+shift+a", IpcMessage::key("cmd+shift+a")},
        {"key cmd a", std::nullopt},
        {"keys a", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parseIpcLine(c.line), c.expected);
    }
}

TEST(IpcMessage, FormatsOnlyWhatReadsBackTheSame) {
    EXPECT_EQ(formatIpcLine(IpcMessage::url("corvelane://stop")), "url corvelane://stop\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::cue(std::nullopt)), "cue\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::cue("extend")), "cue extend\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::url("corvelane://start\nurl evil")), std::nullopt);
    EXPECT_EQ(formatIpcLine(IpcMessage::cue("")), "cue \n");
    EXPECT_EQ(formatIpcLine(IpcMessage::notification("a.b", std::nullopt)), "notification a.b\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::notification("a.b", "")), "notification a.b \n");
    EXPECT_EQ(formatIpcLine(IpcMessage::notification("a b", "x")), std::nullopt);
    EXPECT_EQ(formatIpcLine(IpcMessage::notification("", "x")), std::nullopt);
    EXPECT_EQ(formatIpcLine(IpcMessage::cue("stop\r")), std::nullopt);
    EXPECT_EQ(formatIpcLine(IpcMessage::url(std::string(ipcLineLimit, 'x'))), std::nullopt);
    EXPECT_EQ(formatIpcLine(IpcMessage::click(0.1, -2)), "click 0.1 -2\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::rightClick(3, 4)), "rightclick 3 4\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::click(3, 4, 524288)), "click 3 4 524288\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::click(3, 4, 0, 2)), "click 3 4 0 2\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::click(3, 4, 0, 4)), std::nullopt);
    EXPECT_EQ(formatIpcLine(IpcMessage::drag(1, 2, 3.5, 4)), "drag 1 2 3.5 4\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::drag(1, 2, 3, 4, 1048576)), "drag 1 2 3 4 1048576\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::pointer(3, 4)), "pointer 3 4\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::scroll(3, 4, -12.5)), "scroll 3 4 -12.5\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::screenshot("/a b/c.png")), "screenshot /a b/c.png\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::screenshot("c.png")), std::nullopt);
    EXPECT_EQ(formatIpcLine(IpcMessage::elements("/a/seen.txt")), "elements /a/seen.txt\n");
    EXPECT_EQ(formatIpcLine(IpcMessage::key("ctrl+opt+s")), "key ctrl+opt+s\n");
}

TEST(IpcMessage, SaysWhyAMessageCannotBeSent) {
    struct Case {
        IpcMessage message;
        std::optional<std::string_view> fault;
    };
    const std::vector<Case> cases = {
        {IpcMessage::url("corvelane://start"), std::nullopt},
        {IpcMessage::screenshot("/tmp/my shot.png"), std::nullopt},
        // The limit as each counts it: the line's verb takes its share.
        {IpcMessage::url("corvelane://" + std::string(2044 - 12, 'a')), std::nullopt},
        {IpcMessage::url("corvelane://" + std::string(2045 - 12, 'a')),
         "is too long to send (a link holds at most 2044 bytes)"},
        {IpcMessage::cue(std::string(2044, 'a')), std::nullopt},
        {IpcMessage::cue(std::string(2045, 'a')), "is too long to send (a cue holds at most 2044 bytes)"},
        {IpcMessage::screenshot("/" + std::string(2048 - 12, 'a')), std::nullopt},
        {IpcMessage::screenshot("/" + std::string(2049 - 12, 'a')),
         "is too long to send (a request holds at most 2048 bytes)"},
        {IpcMessage::screenshot("/tmp/\xff.png"), "is not UTF-8"},
        {IpcMessage::cue("stop\r"), "holds control characters"},
        // A link that is no URL names the rule it breaks.
        {IpcMessage::url("corvelane://stárt"),
         "is not well-formed (ASCII letters, digits and URL punctuation only)"},
        {IpcMessage::url("corvelane://st[a]rt"),
         "is not well-formed (no brackets: a link names words, never an address)"},
        {IpcMessage::url("corvelane://%zz"), "is not well-formed (% only before two hex digits)"},
        {IpcMessage::url("corvelane://start#a#b"),
         "is not well-formed (one # at most, where the fragment starts)"},
        {IpcMessage::url(""),
         "is not well-formed (first a scheme: a letter, then letters, digits, +, - or ., then a colon)"},
        {IpcMessage::url("corvelane://start:abc"),
         "is not well-formed (after the host, a colon only before a port of digits)"},
        {IpcMessage::screenshot("shot.png"), "is not well-formed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ipcFault(c.message), c.fault);
        EXPECT_EQ(formatIpcLine(c.message).has_value(), !c.fault.has_value());
    }
}

TEST(IpcLineReader, SplitsAcrossChunksAndDropsOversizedLinesWhole) {
    IpcLineReader reader;
    EXPECT_EQ(reader.feed("cue st"), std::vector<std::string>{});
    EXPECT_EQ(reader.feed("art\nurl x\n"), (std::vector<std::string>{"cue start", "url x"}));
    // An oversized line arriving in pieces is dropped up to its newline; the next line survives.
    const std::string piece(ipcLineLimit / 2, 'z');
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(reader.feed(piece), std::vector<std::string>{});
    }
    EXPECT_EQ(reader.feed("tail\ncue\n"), std::vector<std::string>{"cue"});
    EXPECT_EQ(reader.feed("cue stop"), std::vector<std::string>{});
    EXPECT_EQ(reader.feed("\n"), std::vector<std::string>{"cue stop"});
}

TEST(InstanceLock, OnlyOneHolderAtATime) {
    corvelane::testkit::TempDir base;
    const auto folder = preparePrivateFolder(base.path(), bundleId);
    auto first = InstanceLock::acquire(folder);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(InstanceLock::acquire(folder).has_value()); // another instance is running
    first.reset();
    EXPECT_TRUE(InstanceLock::acquire(folder).has_value());
    chmod(folder.c_str(), 0755);
    EXPECT_THROW(InstanceLock::acquire(folder), PrivateFolderError);
}

TEST(FileLock, NeverTakenThroughALinkOrAFileThatCannotBeMade) {
    corvelane::testkit::TempDir base;
    std::filesystem::create_symlink(base / "elsewhere", base / "linked.lock");
    EXPECT_THROW(FileLock::tryLock(base / "linked.lock"), std::system_error);
    EXPECT_FALSE(std::filesystem::exists(base / "elsewhere"));
    EXPECT_THROW(FileLock::tryLock(base / "missing" / "instance.lock"), std::system_error);
    EXPECT_THROW(FileLock::tryLockFolder(base / "missing"), std::system_error);
    EXPECT_THROW(FileLock::tryLockFolder(base / "linked.lock"), std::system_error); // no folder there
}

// The two kinds of lock: a lock file, and a folder's own.
struct LockKind {
    bool folder;
    std::function<std::optional<FileLock>(const std::filesystem::path&)> take;
};
const LockKind lockKinds[] = {{false, FileLock::tryLock}, {true, FileLock::tryLockFolder}};

// The place of a lock of `kind` in `base`, made there: an empty file or an empty folder.
std::filesystem::path lockPlace(const corvelane::testkit::TempDir& base, const LockKind& kind) {
    const auto path = base / "held";
    if (kind.folder) {
        std::filesystem::create_directory(path);
    } else {
        std::ofstream(path).flush();
    }
    return path;
}

// A lock that cannot be written, a file or a folder, is still taken once: each is taken through
// a descriptor that only reads.
TEST(FileLock, ALockThatCannotBeWrittenIsStillTakenOnce) {
    for (const LockKind& kind : lockKinds) {
        SCOPED_TRACE(kind.folder ? "a folder" : "a file");
        corvelane::testkit::TempDir base;
        const auto path = lockPlace(base, kind);
        ASSERT_TRUE(kind.take(path).has_value());
        corvelane::testkit::Immutable locked(path);
        if (!locked.held()) {
            GTEST_SKIP() << locked.error;
        }
        auto first = kind.take(path);
        EXPECT_TRUE(first.has_value());
        EXPECT_FALSE(kind.take(path).has_value());
        first.reset();
        EXPECT_TRUE(kind.take(path).has_value());
    }
}

// A look at a lock holds it shared for an instant: a copy taking the lock just then waits for the
// look to end rather than taking the looker for a holder, and only a shared hold that outlasts any
// look keeps it out. A file's lock and a folder's alike.
TEST(FileLock, ALookAtTheLockDoesNotKeepATakerOut) {
    for (const LockKind& kind : lockKinds) {
        SCOPED_TRACE(kind.folder ? "a folder" : "a file");
        corvelane::testkit::TempDir base;
        const auto path = lockPlace(base, kind);
        const ::base::UniqueFd look(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(flock(look.get(), LOCK_SH | LOCK_NB), 0);
        std::thread ends([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            flock(look.get(), LOCK_UN);
        });
        auto taken = kind.take(path);
        ends.join();
        EXPECT_TRUE(taken.has_value());
        EXPECT_FALSE(kind.take(path).has_value()); // taken whole
        taken.reset();

        // Held shared for good, by whatever: no look.
        ASSERT_EQ(flock(look.get(), LOCK_SH | LOCK_NB), 0);
        EXPECT_FALSE(kind.take(path).has_value());
    }
}

// A folder's lock goes with the folder, not with any file in it: deleting what it holds takes
// nothing from its holder.
TEST(FileLock, AFolderIsHeldOnlyWhileSomeoneHoldsItWhateverIsDeletedInIt) {
    corvelane::testkit::TempDir base;
    const auto folder = base / "data";
    EXPECT_FALSE(FileLock::isHeld(folder));
    EXPECT_FALSE(std::filesystem::exists(folder)); // looking makes nothing
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(FileLock::isHeld(folder));
    auto held = FileLock::tryLockFolder(folder);
    ASSERT_TRUE(held);
    EXPECT_TRUE(FileLock::isHeld(folder));
    EXPECT_TRUE(FileLock::isHeld(folder));               // looking takes nothing away
    ASSERT_TRUE(FileLock::tryLock(folder / "old.lock")); // a lock file in it is another lock
    std::filesystem::remove(folder / "old.lock");
    EXPECT_FALSE(FileLock::tryLockFolder(folder).has_value());
    held.reset();
    EXPECT_FALSE(FileLock::isHeld(folder));
    EXPECT_TRUE(FileLock::tryLockFolder(folder)); // nor does looking keep a lock behind
}

TEST_F(IpcServing, AnswersEachLineItTakesAndDropsTheRest) {
    collect();
    serve();
    EXPECT_EQ(sendIpcMessage(folder, IpcMessage::url("corvelane://start")), IpcDelivery::taken);

    // One stream: only the two good whole lines are answered, then the server closes after the
    // end; the last line, cut off before its newline, is no request (`url corvelane://ext` would
    // toggle a show).
    const int client = writingClient(IpcServer::socketPath(folder),
                                     "bogus\nurl a b\ncue \xff\n" + std::string(3 * ipcLineLimit, 'u') +
                                         "\ncue\ncue stop\nurl corvelane://ext");
    ASSERT_GE(client, 0);
    shutdown(client, SHUT_WR);
    EXPECT_EQ(readToEnd(client), "ok\nok\n");
    close(client);
    stopServing();
    EXPECT_EQ(received, (std::vector<IpcMessage>{IpcMessage::url("corvelane://start"),
                                                 IpcMessage::cue(std::nullopt), IpcMessage::cue("stop")}));

    server.reset();
    EXPECT_FALSE(std::filesystem::exists(IpcServer::socketPath(folder)));
    EXPECT_EQ(sendIpcMessage(folder, IpcMessage::cue("start")), IpcDelivery::notRunning);
}

TEST_F(IpcServing, AResponderAnswersOnTheSameConnection) {
    server = std::make_unique<IpcServer>(
        loop, *lock, IpcServer::Responder([](const IpcMessage& message) -> std::optional<std::string> {
            if (std::holds_alternative<IpcMessage::Click>(message.value())) {
                return "clicked";
            }
            return std::nullopt; // a cue is only taken in
        }));
    serve();
    const auto answered = requestIpcReply(folder, IpcMessage::click(3, 4));
    const auto taken = requestIpcReply(folder, IpcMessage::cue("start"));
    EXPECT_EQ(answered.delivery, IpcDelivery::taken);
    EXPECT_EQ(answered.answer, "clicked");
    EXPECT_EQ(taken.delivery, IpcDelivery::taken);
    EXPECT_EQ(taken.answer, "ok");
    EXPECT_EQ(requestIpcReply(base.path() / "elsewhere", IpcMessage::click(1, 1), 1).delivery,
              IpcDelivery::notRunning);
}

TEST_F(IpcServing, AClientThatComesBeforeServingWaitsAndIsAnsweredOnceServed) {
    server = std::make_unique<IpcServer>(loop, *lock); // an instance that is still starting
    const int early = writingClient(IpcServer::socketPath(folder), "cue start\n");
    ASSERT_GE(early, 0);
    loop.runOnce(0.05);
    EXPECT_FALSE(closedByPeer(early));
    EXPECT_TRUE(received.empty());

    server->serve([this](const IpcMessage& message) {
        received.push_back(message);
        return std::optional<std::string>();
    });
    serve();
    EXPECT_EQ(sendIpcMessage(folder, IpcMessage::cue("stop")), IpcDelivery::taken);
    EXPECT_EQ(answerOn(early), "ok");
    close(early);
    stopServing();
    EXPECT_EQ(received, (std::vector<IpcMessage>{IpcMessage::cue("start"), IpcMessage::cue("stop")}));
}

// A socket deleted from its folder reaches no one: the instance listens again in a new one, and
// the server it replaces leaves that one where it is.
TEST_F(IpcServing, ASocketMadeInPlaceOfAnotherIsLeftToItsServer) {
    collect();
    EXPECT_TRUE(server->inPlace());
    std::filesystem::remove(IpcServer::socketPath(folder));
    EXPECT_FALSE(server->inPlace());
    EXPECT_EQ(sendIpcMessage(folder, IpcMessage::cue("lost")), IpcDelivery::notRunning);

    auto again = std::make_unique<IpcServer>(
        loop, *lock, [this](const IpcMessage& message) { received.push_back(message); });
    EXPECT_TRUE(again->inPlace());
    EXPECT_FALSE(server->inPlace());
    server.reset();
    EXPECT_TRUE(again->inPlace());
    serve();
    EXPECT_EQ(sendIpcMessage(folder, IpcMessage::cue("start")), IpcDelivery::taken);
    stopServing();
    EXPECT_EQ(received, std::vector<IpcMessage>{IpcMessage::cue("start")});
}

// Lines whose clients have stopped waiting, before the instance could read them (it was still
// starting, or held still) or while it was busy with the line before: none is acted on, the
// client that waits is answered.
TEST_F(IpcServing, ALineWhoseClientHasGoneIsNotActedOn) {
    server = std::make_unique<IpcServer>(loop, *lock);
    const auto socket = IpcServer::socketPath(folder);
    EXPECT_EQ(requestIpcReply(folder, IpcMessage::cue("start"), 0.05).delivery, IpcDelivery::timedOut);
    const int killed = writingClient(socket, "cue toggle\ncue stop\n");
    const int waiting = writingClient(socket, "cue extend\n");
    int givesUp = writingClient(socket, "url corvelane://switch/screenSaver\n");
    ASSERT_GE(killed, 0);
    ASSERT_GE(waiting, 0);
    ASSERT_GE(givesUp, 0);
    close(killed);
    shutdown(waiting, SHUT_WR); // its request is whole; it still waits for the answer

    server->serve([&](const IpcMessage& message) {
        received.push_back(message);
        if (givesUp >= 0) {
            close(std::exchange(givesUp, -1)); // while the first line taken is handled
        }
        return std::optional<std::string>();
    });
    serve();
    EXPECT_EQ(answerOn(waiting), "ok");
    close(waiting);
    stopServing();
    EXPECT_EQ(received, std::vector<IpcMessage>{IpcMessage::cue("extend")});
}

// Far more connections at once than the server keeps open, each left open after its line: every
// line is taken and answered, in each connection's order.
TEST_F(IpcServing, EveryWholeLineOfABurstIsTaken) {
    collect();
    serve();
    std::vector<int> clients;
    for (int i = 0; i < 1000; ++i) {
        clients.push_back(writingClient(IpcServer::socketPath(folder), "cue extend\n"));
    }
    int answered = 0;
    for (const int client : clients) {
        answered += client >= 0 && answerOn(client) == "ok" ? 1 : 0;
        close(client);
    }
    stopServing();
    EXPECT_EQ(answered, 1000);
    EXPECT_EQ(std::count(received.begin(), received.end(), IpcMessage::cue("extend")), 1000);
}

TEST_F(IpcServing, OverTheLimitOnlyConnectionsWithNothingToReadAreClosed) {
    collect();
    const auto socket = IpcServer::socketPath(folder);
    // Waiting before the server turns: those that said nothing come first.
    std::vector<int> silent, writing;
    for (std::size_t i = 0; i < IpcServer::maxConnections; ++i) {
        silent.push_back(connectedClient(socket));
    }
    const int partial = writingClient(socket, "cue sto");
    for (int i = 0; i < 20; ++i) {
        writing.push_back(writingClient(socket, "cue " + std::to_string(i) + "\n"));
    }
    serve();
    // Each kept open until all are answered, so the server stays over its limit.
    for (const int client : writing) {
        EXPECT_EQ(answerOn(client), "ok");
    }
    stopServing();
    for (const int client : writing) {
        close(client);
    }
    ASSERT_EQ(received.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(received[static_cast<std::size_t>(i)], IpcMessage::cue(std::to_string(i)));
    }
    for (const int client : silent) {
        EXPECT_TRUE(closedByPeer(client));
        close(client);
    }
    EXPECT_TRUE(closedByPeer(partial)); // half a line is never taken
    close(partial);
}

TEST(IpcClient, ReportsWhyAMessageWasNotTaken) {
    corvelane::testkit::TempDir base;
    EXPECT_EQ(sendIpcMessage(base.path() / bundleId, IpcMessage::cue("start")), IpcDelivery::notRunning);
    const auto folder = preparePrivateFolder(base.path(), bundleId);
    EXPECT_EQ(sendIpcMessage(folder, IpcMessage::cue("start")), IpcDelivery::notRunning);
    EXPECT_EQ(sendIpcMessage(folder, IpcMessage::cue("a\nb")), IpcDelivery::refused);

    // An instance that listens but never reads: the line sits in the socket, and is no answer.
    const auto address = unixAddress(IpcServer::socketPath(folder));
    ASSERT_TRUE(address);
    const base::UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
    ASSERT_EQ(listen(listener.get(), 4), 0);
    EXPECT_EQ(requestIpcReply(folder, IpcMessage::cue("start"), 0.05).delivery, IpcDelivery::timedOut);
    // One that reads the request and closes the connection with its answer cut off.
    std::thread closing([&] {
        const base::UniqueFd givenUp(accept(listener.get(), nullptr, nullptr)); // the request above
        const base::UniqueFd connection(accept(listener.get(), nullptr, nullptr));
        answerOn(connection.get()); // the request, read whole
        (void)!send(connection.get(), "ok", 2, MSG_NOSIGNAL);
    });
    EXPECT_EQ(requestIpcReply(folder, IpcMessage::cue("start")).delivery, IpcDelivery::unanswered);
    closing.join();

    chmod(folder.c_str(), 0777);
    EXPECT_EQ(sendIpcMessage(folder, IpcMessage::cue("start")), IpcDelivery::failed);
}

// Whether the copy in a folder is there: one that takes the connection is, and so is one that
// neither takes nor ends it in time (held still, or busy); one whose socket closes with the
// connection still waiting (a copy killed, gone only now) is not, nor is a folder where none listens.
TEST(IpcClient, OnlyAnInstanceWhoseSocketGoesWithTheConnectionStillWaitingDoesNotTakeIt) {
    corvelane::testkit::TempDir base;
    const auto folder = preparePrivateFolder(base.path(), bundleId);
    EXPECT_FALSE(takesConnections(folder, 1));

    const auto address = unixAddress(IpcServer::socketPath(folder));
    ASSERT_TRUE(address);
    base::UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
    ASSERT_EQ(listen(listener.get(), 4), 0);
    EXPECT_TRUE(takesConnections(folder, 0.05));

    std::thread taking([&] {
        for (int connection = 0; connection < 2; ++connection) { // the one above, then the next
            const base::UniqueFd taken(accept(listener.get(), nullptr, nullptr));
        }
    });
    EXPECT_TRUE(takesConnections(folder, 30));
    taking.join();

    std::thread ending([&] {
        pollfd waiting{listener.get(), POLLIN, 0};
        poll(&waiting, 1, -1);
        listener.reset();
    });
    EXPECT_FALSE(takesConnections(folder, 30));
    ending.join();
}

// When the time is up, an answer already there is read; and whatever the outcome, the instance sees
// the connection closed before the caller learns it, also while a child process holds a copy of
// the descriptor, so it drops a line whose sender has said it failed rather than act on it.
TEST(IpcClient, AtTheDeadlineReadsAnAnswerAlreadyThereAndHangsUpBeforeReturning) {
    struct Case {
        const char* instanceWrote;
        IpcDelivery delivery;
        std::optional<std::string> answer;
    };
    const Case cases[] = {
        {"ok\n", IpcDelivery::taken, "ok"},
        {"clicked\n", IpcDelivery::taken, "clicked"},
        {"o", IpcDelivery::timedOut, std::nullopt}, // half an answer is none
        {"", IpcDelivery::timedOut, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instanceWrote);
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        const base::UniqueFd instance(ends[0]);
        base::UniqueFd client(ends[1]);
        const std::string written = c.instanceWrote;
        ASSERT_EQ(write(instance.get(), written.data(), written.size()),
                  static_cast<ssize_t>(written.size()));
        const base::UniqueFd childsCopy(dup(client.get()));

        const IpcReply reply = awaitIpcAnswer(std::move(client), 0); // the time is up at once
        EXPECT_EQ(reply.delivery, c.delivery);
        EXPECT_EQ(reply.answer, c.answer);
        pollfd state{instance.get(), 0, 0};
        ASSERT_EQ(poll(&state, 1, 0), 1);
        EXPECT_NE(state.revents & POLLHUP, 0); // what the instance looks at before it acts
        EXPECT_TRUE(closedByPeer(instance.get()));
    }
}

TEST_F(IpcServing, OutOfDescriptorsAWaitingConnectionIsTurnedAwayAndServiceResumesAfter) {
    collect();
    const int waiting = connectedClient(IpcServer::socketPath(folder));
    ASSERT_GE(waiting, 0);
    {
        DescriptorsUsedUp usedUp;
        // Nothing can be accepted: the waiting connection is closed instead of waking the loop
        // for ever, and the loop has nothing more to do.
        loop.runOnce(0);
        EXPECT_TRUE(closedByPeer(waiting));
    }
    close(waiting);
    serve();
    EXPECT_EQ(sendIpcMessage(folder, IpcMessage::cue("start")), IpcDelivery::taken);
    stopServing();
    EXPECT_EQ(received, std::vector<IpcMessage>{IpcMessage::cue("start")});
}

TEST_F(IpcServing, ALoopThatCannotWatchLeavesNoDescriptorAndNoSocketBehind) {
    const auto before = openDescriptors();

    FailingSources refusingAll(loop, 0);
    EXPECT_THROW(IpcServer(refusingAll, *lock, [](const IpcMessage&) {}), std::system_error);
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_FALSE(std::filesystem::exists(IpcServer::socketPath(folder)));

    // The listener is watched, a connection cannot be: that one is closed and the server goes on.
    FailingSources refusingConnections(loop, 1);
    server = std::make_unique<IpcServer>(refusingConnections, *lock, [](const IpcMessage&) {});
    const auto open = openDescriptors();
    const int client = connectedClient(IpcServer::socketPath(folder));
    ASSERT_GE(client, 0);
    loop.runOnce(0);
    EXPECT_TRUE(closedByPeer(client));
    close(client);
    EXPECT_EQ(openDescriptors(), open);
    server.reset();
    EXPECT_EQ(openDescriptors(), before);
}
