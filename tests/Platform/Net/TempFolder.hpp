/*
 * Makes a uniquely named folder under the system temporary folder with mkdtemp and deletes it with
 * everything in it when the object goes away. Copying is disabled, so only one object ever removes
 * a given folder.
 */
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace testing_support {

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to be a mutable string
        // whose buffer is passed.
        std::string pattern = (std::filesystem::temp_directory_path() / "corvelane-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        // The folder's own permissions are restored first, so a test that locked it can still have
        // it removed; both calls report through `error` so the destructor never throws.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace testing_support
