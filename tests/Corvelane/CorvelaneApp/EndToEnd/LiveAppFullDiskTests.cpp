// The built app with its data folder on a small file system that is full: the journal cannot be
// written, so no change of a show may reach the Mac, the run sheet says why, and a kill followed
// by a launch with room again finds the Mac as it was.
#include "Foundation/AtomicFile.hpp"
#include "LiveAppRig.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

namespace corvelane {
namespace {

namespace fs = std::filesystem;
using testkit::LiveAppRig;

// A 64 KiB file system mounted over `folder` (what the folder held is carried over), filled up to
// the last byte by a filler file. Mounting needs root; `error` says why it did not happen.
class FullFolder {
public:
    explicit FullFolder(fs::path folder) : folder_(std::move(folder)) {
        std::vector<std::pair<fs::path, std::string>> files;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            files.emplace_back(entry.path().filename(), base::readWholeFile(entry.path()).value_or(""));
        }
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
            error = std::strerror(errno);
            return;
        }
        mounted_ = true;
        for (const auto& [name, bytes] : files) {
            base::writeFileAtomically(folder_ / name, bytes);
        }
        fill();
    }
    ~FullFolder() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool mounted() const { return mounted_; }
    void fill() {
        const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const std::string block(512, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    void free() { fs::remove(folder_ / "filler"); }

    std::string error;

private:
    fs::path folder_;
    bool mounted_ = false;
};

// Until the app tries to write its journal (the temporary file of an atomic replacement appears).
bool waitForJournalAttempt(int watch, double timeout) {
    alignas(inotify_event) char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        pollfd ready{watch, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) {
            return false;
        }
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t offset = 0; offset < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > 0 && std::string(event->name).rfind(".journal.json.", 0) == 0) {
                return true;
            }
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// A share starts the show; no change of it is made, since none could be journalled.
void shareOnAFullDisk(LiveAppRig& rig, const nlohmann::json& before) {
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(watch, rig.support().c_str(), IN_CREATE);
    rig.startSharing();
    const bool tried = waitForJournalAttempt(watch, 20);
    ::close(watch);
    ASSERT_TRUE(tried) << "the show never tried to journal a change";
    // The claims follow each other at once; give the Mac a moment to show any that slipped through.
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return rig.userVisible() != before; }, 2))
        << rig.userVisible().dump(1);
    EXPECT_FALSE(rig.journalExists());
}

TEST(LiveAppFullDisk, NoChangeIsMadeWithoutItsJournalAndAKillLeavesNothingBehind) {
    LiveAppRig rig;
    FullFolder disk(rig.support());
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small file system over the data folder (needs root): " << disk.error;
    }
    const auto before = rig.userVisible();

    // The run sheet tells why nothing changed; it is saved at quit, once there is room again.
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    shareOnAFullDisk(rig, before);
    disk.free();
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
    rig.stopSharing();
    EXPECT_EQ(rig.userVisible(), before);
    const auto sheets = rig.runSheets();
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_FALSE(sheets[0]["cues"].empty());
    for (const auto& cue : sheets[0]["cues"]) {
        EXPECT_EQ(cue["outcome"], nlohmann::json::parse(R"({"failed": {"_0":
            "Corvelane couldn't write its journal, so this wasn't changed."}})"))
            << cue.dump();
    }

    // Killed in the middle of such a show, then launched with room again: the Mac is as it was.
    disk.fill();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    shareOnAFullDisk(rig, before);
    rig.signal(SIGKILL);
    EXPECT_EQ(rig.waitForExit(), 128 + SIGKILL);
    rig.stopSharing();
    disk.free();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    EXPECT_EQ(rig.userVisible(), before);
    EXPECT_FALSE(rig.journalExists());
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
