/*
 * Keeps one process-wide kit state behind Ostrel's static methods: whether start ran, the bundle,
 * an optional configured environment and the lazily built updater. updater() reads the bundle and
 * environment only when it first builds the updater, so configure must come before that first call
 * to have any effect. The default update window is shown through WindowHost.
 */
#include "OstrelKit/Ostrel/Ostrel.hpp"

#include "OstrelKit/Ostrel/WindowHost.hpp"
#include "Platform/Runtime/XdgPaths.hpp"

#include <optional>

namespace ostrel {

namespace {

struct KitState {
    bool started = false;
    std::optional<platform::runtime::Bundle> bundle;
    std::optional<UpdaterEnvironment> environment;
    std::shared_ptr<Updater> updater;
};

KitState& state() {
    static KitState shared;
    return shared;
}

const platform::runtime::Bundle& mainBundle() {
    auto& s = state();
    if (!s.bundle) {
        // Loaded on first use and cached; a bundle given by configure wins.
        s.bundle = platform::runtime::Bundle::main();
    }
    return *s.bundle;
}

void showUpdateWindow(const std::weak_ptr<Updater>& updater) {
    WindowHost::show(updateWindowID, "Software Update", WindowSize{420, 0},
                     [updater] { return std::any(UpdateWindowContent{updater}); });
}

} // namespace

void Ostrel::start(const std::vector<Color>& brand) {
    auto& s = state();
    // A second start does nothing, so the brand is set and the updater started only once.
    if (s.started) {
        return;
    }
    s.started = true;
    // An empty list skips both branches and leaves the stored colours as they are.
    if (brand.size() >= 2) {
        BrandStore::setColors(brand);
    } else if (brand.size() == 1) {
        BrandStore::setColors({brand[0], brand[0]});
    }
    updater()->start();
}

std::shared_ptr<Updater> Ostrel::updater() {
    auto& s = state();
    if (!s.updater) {
        const auto& bundle = mainBundle();
        auto environment = s.environment ? *s.environment : processEnvironment(bundle);
        // The hook must exist before the updater does, so it captures a shared slot that is filled
        // in right after make, holding the updater only weakly.
        auto weak = std::make_shared<std::weak_ptr<Updater>>();
        // A showWindow handed over by configure is kept; only a missing one gets the WindowHost
        // default.
        if (!environment.showWindow) {
            environment.showWindow = [weak] { showUpdateWindow(*weak); };
        }
        s.updater = Updater::make(bundle, std::move(environment));
        *weak = s.updater;
    }
    return s.updater;
}

std::string Ostrel::appName() {
    return mainBundle().info().string("CFBundleName").value_or("App");
}

void Ostrel::checkForUpdates() {
    updater()->check(true);
}

void Ostrel::configure(platform::runtime::Bundle bundle, UpdaterEnvironment environment) {
    auto& s = state();
    s.bundle = std::move(bundle);
    s.environment = std::move(environment);
}

UpdaterEnvironment Ostrel::processEnvironment(const platform::runtime::Bundle& bundle) {
    const auto paths = platform::runtime::XdgPaths::fromProcess();
    UpdaterEnvironment environment;
    const auto identifier = bundle.identifier().value_or("OstrelKit");
    environment.defaults = std::make_shared<platform::runtime::UserDefaults>(
        platform::runtime::UserDefaults::fileFor(paths.configHome(), identifier));
    environment.cacheHome = paths.cacheHome();
    return environment;
}

void Ostrel::resetForTesting() {
    // Drops the cached bundle and updater too, so the next updater() builds afresh from whatever
    // configure says.
    state() = KitState{};
    BrandStore::resetForTesting();
}

} // namespace ostrel
