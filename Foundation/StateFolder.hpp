#pragma once

#include "Foundation/UniqueFd.hpp"

#include <filesystem>
#include <functional>
#include <memory>

namespace base {

// The folder a process keeps its state files in. Every use of it enters it first, and each call on
// a file in it is relative to the descriptor that gives (FileAt).
//
// Held: the folder a holder has taken at its path (locked, so no other copy uses it), entered
// through that folder's own descriptor and only while it still lies at the path (one look). A
// folder renamed into its place may be another process's, and one made anew there is nobody's yet,
// so until the holder has taken the folder at the path again and hold()s it, the folder is gone to
// its users (ENOENT) and what they write is owed. A write let through by the look just before its
// folder is renamed away lands in that folder, wherever it lies now, never in the one that took its
// place; one deleted takes no new file.
//
// At a path: whatever folder lies there at each use (demo stores, tests), made with its parents
// when a write needs it.
class StateFolder {
public:
    static std::shared_ptr<StateFolder> atPath(std::filesystem::path path);
    // `folder`: a descriptor of the folder taken at `path`, which may be read.
    static std::shared_ptr<StateFolder> held(std::filesystem::path path, UniqueFd folder);

    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Whether it is a folder held rather than whatever lies at the path.
    bool held() const { return held_.valid(); }
    // Whether the folder held lies at the path now; a folder at a path always does.
    bool inPlace() const noexcept;
    // The holder has taken `folder`, the one that lies at the path now, in place of the one held.
    void hold(UniqueFd folder) noexcept;
    // The folder to work in now, opened; made first when `make` and it is only a path. Invalid when
    // it cannot be entered, errno saying why (ENOENT: the folder held is not in place).
    UniqueFd enter(bool make) const noexcept;

    // Test seam: runs after a look found the folder held in place, before it is entered.
    std::function<void()> afterLook;

private:
    StateFolder(std::filesystem::path path, UniqueFd held) : path_(std::move(path)), held_(std::move(held)) {}

    std::filesystem::path path_;
    // Invalid for a folder at a path.
    UniqueFd held_;
};

// Opens the folder at `path` to work in (to read, list and flush it); where it may not be read, a
// descriptor that still reaches the files in it. Invalid when it cannot be opened, errno saying why.
UniqueFd openFolder(const std::filesystem::path& path) noexcept;

} // namespace base
