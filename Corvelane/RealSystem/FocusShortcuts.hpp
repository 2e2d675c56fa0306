#pragma once

#include "Corvelane/RealSystem/MacContext.hpp"
#include "CorvelaneCore/Effects/JournalValue.hpp"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace corvelane::FocusShortcuts {

// The names of the installed shortcuts, listed at most once a minute unless `refresh`.
// Empty in a test run (the cache is then neither read nor written).
std::set<std::string> installed(MacContext& mac, bool refresh = false);
// Runs one shortcut and gives what it reported (absent when it wrote nothing).
// Throws StageError: refused in a test run, failed when it did not run.
std::optional<JournalValue> run(const std::string& name);
// A shortcut's output as the Focus it reports: absent when blank, false for none/off/no/false/0.
std::optional<JournalValue> parse(std::string_view text);

// The shortcuts tool: $CORVELANE_SHORTCUTS_TOOL when set, else corvelane-shortcuts beside the
// running executable, where the app bundle carries it.
std::string toolPath();

} // namespace corvelane::FocusShortcuts
