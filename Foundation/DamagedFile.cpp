/*
 * Tells whether a state file exists but cannot be used: it is not a regular file, exceeds the size
 * limit, cannot be read, or readsWhole rejects its text. Missing files and exceptions answer
 * false.
 */
#include "Foundation/DamagedFile.hpp"

#include "Foundation/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>

namespace base {

bool isDamagedStateFile(const FileAt& file,
                        const std::function<bool(std::string_view)>& readsWhole) noexcept {
    try {
        struct stat info {};
        if (::fstatat(file.folder.get(), file.name.c_str(), &info, 0) != 0) {
            return false; // missing is no damage
        }
        // Anything other than a regular file counts as damaged without being read.
        const auto text = S_ISREG(info.st_mode) ? readWholeFile(file) : std::nullopt;
        return !text || !readsWhole(*text);
    } catch (...) {
        return false;
    }
}

} // namespace base
