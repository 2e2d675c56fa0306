#pragma once

#include "Corvelane/SelfTest/SelfTestReport.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The self-test launch mode: one fixed scenario through the store, show, switch board and
// director the live app uses, over the simulated Mac and canned window lists; one information
// line reads the emulated Mac's screen. Main thread only.
namespace corvelane::SelfTest {

// The most disk room a run takes in its folder at once: its working files, while the largest is
// replaced by its next save, the journal's reserve and the report, with a margin for the blocks
// other file systems give folders.
inline constexpr std::uintmax_t roomForARun = 224 * 1024;

// The folder a run writes into would not take what the run had to write there; `why` in the
// system's words ("No space left on device").
struct FolderRefusal {
    std::filesystem::path folder;
    std::string why;
};

// Where a run with the folder named `dir` works: that folder, or for an empty name a new folder
// of its own in the temporary folder (the working folder may hold the user's own `state` and
// `crash`, which the scenario clears); absent when no such folder can be made.
std::optional<std::filesystem::path> folder(const std::string& dir);
// The room a run in `dir` must find free before it starts: roomForARun, less what an earlier
// run's `state` folder holds there, which the scenario removes before it writes anything.
std::uintmax_t roomToPlay(const std::filesystem::path& dir);
// Plays the scenario with its working folders `state` and `crash` in `dir` and gives the report.
// The window-list line reads the emulated Mac kept in the state file `screen`, which is never
// written. Nothing of the user's is touched. A save into `dir` that fails (the disk filled
// meanwhile) stops the scenario at its next check with a FolderRefusal of `dir`, so that no check
// is marked failed for the folder's sake.
SelfTestReport play(const std::filesystem::path& dir, const std::filesystem::path& screen);
// Creates `dir` with its parents, writes selftest.txt into it and prints the same text (the
// report reaches standard output in any case). Gives the exit status: 1 when any check failed,
// else 0. Throws a FolderRefusal of `dir` when the report could not be written.
int finish(const std::filesystem::path& dir, const SelfTestReport& report);
// play and finish in the folder, over the emulated Mac the live app uses (the state file of this
// process's environment), then ends the process with that status. Without a folder, or with one
// that cannot be made, takes no files or lacks the room for the run, nothing is played: one
// sentence on standard error says which folder and why, and the status is 1; the same sentence
// ends a run whose folder refused a save or the report, with status 1. A folder made for an
// empty name is named on standard error once the report is out.
[[noreturn]] void run(const std::string& dir);

} // namespace corvelane::SelfTest
