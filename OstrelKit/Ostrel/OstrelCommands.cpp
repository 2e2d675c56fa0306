/*
 * Builds one menu group whose single item starts a user-initiated check, creating the shared
 * updater when needed.
 */
#include "OstrelKit/Ostrel/OstrelCommands.hpp"

#include "OstrelKit/Ostrel/Ostrel.hpp"

namespace ostrel {

CommandGroup OstrelCommands::body() const {
    return CommandGroup{CommandPlacement::afterAppInfo,
                        {MenuCommand{"Check for Updates\u2026", [] { Ostrel::updater()->check(true); }}}};
}

} // namespace ostrel
