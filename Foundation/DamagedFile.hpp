#pragma once

#include "Foundation/FileAt.hpp"

#include <functional>
#include <string_view>

namespace base {

// Whether what lies at `file` is no state file that its load can read whole: anything but a
// regular file (a folder in its place, which no save can replace), a file that cannot be read, or
// one whose text `readsWhole` rejects. Nothing there is no damage. Such a thing is kept aside
// (keepAside) before a save replaces it.
bool isDamagedStateFile(const FileAt& file, const std::function<bool(std::string_view)>& readsWhole) noexcept;

} // namespace base
