#pragma once

#include "Corvelane/SelfTest/SelfTestReport.hpp"

#include <filesystem>
#include <optional>
#include <string>

// The self-test launch mode: one fixed scenario through the store, show, switch board and
// director the live app uses, over the simulated Mac and canned window lists; one information
// line reads the emulated Mac's screen. Main thread only.
namespace corvelane::SelfTest {

// Where a run with the folder named `dir` works: that folder, or for an empty name a new folder
// of its own in the temporary folder (the working folder may hold the user's own `state` and
// `crash`, which the scenario clears); absent when no such folder can be made.
std::optional<std::filesystem::path> folder(const std::string& dir);
// Plays the scenario with its working folders `state` and `crash` in `dir` and gives the report.
// The window-list line reads the emulated Mac kept in the state file `screen`, which is never
// written. Nothing of the user's is touched.
SelfTestReport play(const std::filesystem::path& dir, const std::filesystem::path& screen);
// Creates `dir` with its parents, writes selftest.txt into it and prints the same text (errors
// are ignored, the report still reaches standard output). Gives the exit status: 1 when any
// check failed, else 0.
int finish(const std::filesystem::path& dir, const SelfTestReport& report);
// play and finish in the folder, over the emulated Mac the live app uses (the state file of this
// process's environment), then ends the process with that status. Without a folder, or with one
// that cannot be made or takes no files, nothing is played: one sentence on standard error says
// which folder and why, and the status is 1. A folder made for an empty name is named on
// standard error once the report is out.
[[noreturn]] void run(const std::string& dir);

} // namespace corvelane::SelfTest
