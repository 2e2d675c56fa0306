/*
 * Makes a uniquely named folder under the system temporary folder, and removes it and its contents
 * on destruction; copying is deleted, so only one object ever removes it.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A private temporary folder (mode 0700), removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvelane-rt-XXXXXX").string();
        // mkdtemp fills the X's in place, which is why it gets the string's writable buffer.
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
