/*
 * Counts what a plan changes: each flag that is on adds one, and a resolution adds one more, so
 * the defaults give 6.
 */
#include "CorvelaneCore/Stage/StagePlan.hpp"

namespace corvelane {

int StagePlan::count() const {
    const bool flags[] = {hideDesktopIcons, hideDock,     hideOtherApps, tidyMenuBar, backdrop,
                          darkMode,         doNotDisturb, muteAlerts,    keepAwake};
    int n = resolution ? 1 : 0;
    for (bool flag : flags) {
        n += flag ? 1 : 0;
    }
    return n;
}

} // namespace corvelane
