#pragma once

#include "CorvelaneCore/Stage/StageSettings.hpp"
#include "Foundation/FileAt.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// settings.json: pretty-printed with sorted keys; read key by key so one bad key costs only itself.
namespace corvelane::SettingsFile {

// Never fails: no location, an unreadable file or text that is not a JSON object give the defaults.
StageSettings load(const std::optional<std::filesystem::path>& location);
// The same for the file in an open folder.
StageSettings load(const base::FileAt& file);
// Whether something lies at the file that load cannot read whole: no regular file (a folder in
// its place), not a JSON object, or a key that falls back to its default. Such a thing is kept
// aside before a save replaces it.
bool isDamaged(const base::FileAt& file);
// Never throws; false when the file could not be written (a full disk, a folder in its place, a
// value that cannot be written faithfully), and then the previous file stays as it was. No
// location writes nothing and is no failure. Waits for the disk (two flushes, a millisecond or
// more on a busy disk): saved only when the user changes something, and a power loss must not
// undo it.
bool save(const StageSettings& settings, const std::optional<std::filesystem::path>& location);

// The settings the text holds, or nothing when it is not a JSON object.
std::optional<StageSettings> decode(std::string_view text);
// The file's text, or nothing when the value cannot be written faithfully.
std::optional<std::string> encode(const StageSettings& settings);

} // namespace corvelane::SettingsFile
