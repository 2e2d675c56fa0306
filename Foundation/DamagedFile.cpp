#include "Foundation/DamagedFile.hpp"

#include "Foundation/AtomicFile.hpp"

namespace base {

bool isDamagedStateFile(const std::filesystem::path& path,
                        const std::function<bool(std::string_view)>& readsWhole) noexcept {
    try {
        std::error_code ignored;
        const auto status = std::filesystem::status(path, ignored);
        if (!std::filesystem::exists(status)) {
            return false; // missing is no damage
        }
        const auto text = std::filesystem::is_regular_file(status) ? readWholeFile(path) : std::nullopt;
        return !text || !readsWhole(*text);
    } catch (...) {
        return false;
    }
}

} // namespace base
