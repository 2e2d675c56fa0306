#pragma once

namespace corvelane {

// The dropdown's pages: the stage (header, cue list, pinned switches) and the list of all switches.
enum class PopoverRoute { home, switches };

} // namespace corvelane
