#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The folder a launch mode that writes files (the self-test, the snapshots) is given.
namespace corvelane::OutputFolder {

// Makes `folder` with its missing parents and proves that it takes a new file (one is created and
// removed again; nothing of the folder's is touched). Why it cannot be used, as the system words
// it ("Not a directory"), or nothing when it can.
std::optional<std::string> prepare(const std::filesystem::path& folder);

} // namespace corvelane::OutputFolder
