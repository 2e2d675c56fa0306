#pragma once

#include "CorvelaneCore/Stage/RunSheet.hpp"
#include "Foundation/FileAt.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// runsheets.json: the finished shows, newest first, pretty-printed with keys in field order.
namespace corvelane::RunSheetFile {

// Never fails; a file with any fault anywhere reads as no history at all.
std::vector<RunSheet> load(const std::optional<std::filesystem::path>& location);
// The same for the file in an open folder.
std::vector<RunSheet> load(const base::FileAt& file);
// Whether something lies at the file that load cannot read: no regular file (a folder in its
// place) or a file with a fault anywhere. Such a thing is kept aside before a save replaces it.
bool isDamaged(const base::FileAt& file);
// Never throws; false when the file could not be written, and then the previous file stays as it
// was. No location writes nothing and is no failure. Waits for the disk (two flushes, a
// millisecond or more on a busy disk): saved once per show.
bool save(const std::vector<RunSheet>& sheets, const std::optional<std::filesystem::path>& location);

// The sheets the text holds, or nothing when any part of it is unreadable.
std::optional<std::vector<RunSheet>> decode(std::string_view text);
std::optional<std::string> encode(const std::vector<RunSheet>& sheets);

} // namespace corvelane::RunSheetFile
