/*
 * Runs the self-test launch mode from start to end: it picks or makes a working folder, checks
 * that the folder has room, plays the scenario, writes and prints the report, and ends the process
 * with its status. run is the only function that exits; it calls folder, roomToPlay, play and
 * finish in that order. A FolderRefusal, from a store's save or from writing the report, becomes
 * one sentence on standard error and status 1. A full or locked folder is therefore never reported
 * as a failed check.
 */
#include "Corvelane/SelfTest/SelfTest.hpp"

#include "Corvelane/Launch/OutputFolder.hpp"
#include "Corvelane/SelfTest/Scenario.hpp"
#include "Foundation/AtomicFile.hpp"
#include "Platform/Host/Host.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <sys/stat.h>
#include <system_error>

namespace corvelane::SelfTest {

namespace fs = std::filesystem;

namespace {

// The room removing `tree` gives back: the blocks of its files that are linked nowhere else.
std::uintmax_t freedByRemoving(const fs::path& tree) {
    std::error_code error;
    // symlink_status gives no directory type for a `state` that is a link, so that case counts
    // nothing freed, rather than the blocks of the linked tree.
    if (fs::symlink_status(tree, error).type() != fs::file_type::directory) {
        return 0;
    }
    std::uintmax_t bytes = 0;
    // The walk stops at its first error, so an unreadable part of the tree counts only what was
    // read before it.
    for (fs::recursive_directory_iterator entry(tree, error), end; !error && entry != end;
         entry.increment(error)) {
        struct stat info {};
        // A file with another hard link keeps its blocks after removal, so only single-link
        // regular files count; st_blocks is in 512-byte units, so 8 blocks add 4096 bytes.
        if (::lstat(entry->path().c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1) {
            bytes += static_cast<std::uintmax_t>(info.st_blocks) * 512;
        }
    }
    return bytes;
}

void sayRefused(const FolderRefusal& refusal) {
    // Played there, every check that keeps a file would fail for the folder's sake, not the app's.
    std::fprintf(stderr, "Corvelane: the self-test cannot write into the folder %s (%s).\n",
                 refusal.folder.c_str(), refusal.why.c_str());
}

} // namespace

std::optional<fs::path> folder(const std::string& dir) {
    if (!dir.empty()) {
        return dir;
    }
    std::error_code error;
    // mkdtemp rewrites the XXXXXX in place, so after success `pattern` is the new folder's path.
    std::string pattern = (fs::temp_directory_path(error) / "corvelane-selftest-XXXXXX").string();
    if (error || ::mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    return pattern;
}

std::uintmax_t roomToPlay(const fs::path& dir) {
    // min keeps the unsigned subtraction from wrapping: an old `state` freeing 300 KiB, more than
    // 224 KiB, asks for 0.
    return roomForARun - std::min(roomForARun, freedByRemoving(dir / "state"));
}

SelfTestReport play(const fs::path& dir, const fs::path& screen) {
    SelfTestReport report;
    Scenario scenario{dir, screen, report};
    scenario.stageScenes();
    scenario.crashScenes();
    scenario.macScenes();
    scenario.windowListLine();
    scenario.noMicrophoneScenes();
    return report;
}

int finish(const fs::path& dir, const SelfTestReport& report) {
    std::error_code ignored;
    fs::create_directories(dir, ignored);
    const std::string text = report.text();
    const bool written = base::writeFileAtomically(dir / "selftest.txt", text);
    // errno is read right after the write, before the stdout calls can overwrite it.
    const int why = errno;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (!written) {
        throw FolderRefusal{dir, std::generic_category().message(why)};
    }
    return report.failed() == 0 ? 0 : 1;
}

void run(const std::string& dir) {
    int status = 1;
    const auto where = folder(dir);
    if (!where) {
        std::fputs("Corvelane: the self-test has no folder of its own to work in.\n", stderr);
    } else if (const auto why = OutputFolder::prepare(*where, roomToPlay(*where))) {
        sayRefused({*where, *why});
    } else {
        try {
            status = finish(*where, play(*where, platform::host::Host::processStateFile()));
            if (dir.empty()) {
                // A folder of its own, which nobody named: say which.
                std::fprintf(stderr, "Corvelane: selftest.txt is in %s\n", where->c_str());
            }
        } catch (const FolderRefusal& refusal) {
            status = 1;
            sayRefused(refusal);
        }
    }
    std::fflush(stderr);
    // The stores hold nothing to put back; no destructor has anything to do.
    std::_Exit(status);
}

} // namespace corvelane::SelfTest
