#pragma once

#include "OstrelKit/Ostrel/BrandStore.hpp"
#include "OstrelKit/Updater/Updater.hpp"
#include "Platform/Runtime/Bundle.hpp"

#include <memory>
#include <string>
#include <vector>

namespace ostrel {

// The update window's id in the WindowHost registry.
inline constexpr const char* updateWindowID = "update";

// What the update window's content function hands the window factory: the UI layer draws
// the update view for this updater.
struct UpdateWindowContent {
    std::weak_ptr<Updater> updater;
};

// The kit's facade. Main thread only.
class Ostrel {
public:
    // Acts once per process: two or more colours become the brand as given, one is used
    // twice, none keeps the default; then the shared updater starts.
    static void start(const std::vector<Color>& brand);

    // The one updater of the process, made on first use from the configured bundle.
    static std::shared_ptr<Updater> updater();
    // CFBundleName of the main bundle when it is a text, otherwise "App".
    static std::string appName();
    static const std::vector<Color>& brand() { return BrandStore::colors(); }
    // A user-initiated check on the shared updater.
    static void checkForUpdates();

    // The app hands over its bundle and its main loop, quit hooks and so on before the first
    // use of the updater. Without it the kit uses the running executable's bundle and no main
    // loop, so the updater stays idle.
    static void configure(platform::runtime::Bundle bundle, UpdaterEnvironment environment);
    // The environment of this process for `bundle`: user defaults and caches in the XDG folders.
    static UpdaterEnvironment processEnvironment(const platform::runtime::Bundle& bundle);

    static void resetForTesting();
};

} // namespace ostrel
