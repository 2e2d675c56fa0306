#pragma once

#include "Foundation/AtomicFile.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace corvelane::testkit {

// A small file system (tmpfs of `size`, "64k" by default) mounted over `folder` (what the folder
// held is carried over), filled up to the last byte by a filler file until free(). Mounting
// needs root; `error` says why it did not happen, whole, as a skipped test gives it.
class FullFolder {
public:
    explicit FullFolder(std::filesystem::path folder, const std::string& size = "64k")
        : folder_(std::move(folder)) {
        std::vector<std::pair<std::filesystem::path, std::string>> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            files.emplace_back(entry.path().filename(), base::readWholeFile(entry.path()).value_or(""));
        }
        const std::string options = "size=" + size + ",mode=0700";
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            const int why = errno;
            error = "cannot mount a small file system over " + folder_.string() +
                    " (needs root): " + std::strerror(why);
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
    void free() { std::filesystem::remove(folder_ / "filler"); }

    std::string error;

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

} // namespace corvelane::testkit
