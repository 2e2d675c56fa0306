/*
 * Builds the live app's parts in the constructor's member initialisers, in declaration order. The
 * constructor body then routes host notifications onto the run loop and links the settings
 * services to the updater, the hotkeys and the image chooser. After that it installs the window
 * factory, lists the app as running and installs the menus. It then ties timers to the Mac's
 * sleep, watches the shared host file when there is one, and starts the presenter last, only if it
 * is wanted.
 */
#include "Corvelane/CorvelaneApp/LiveMac.hpp"

#include "Corvelane/CorvelaneApp/RunningApp.hpp"
#include "Corvelane/Dropdown/PopoverView.hpp"
#include "Corvelane/Settings/SettingsTabs.hpp"
#include "Corvelane/Store/StageStore.hpp"
#include "OstrelKit/UpdateUI/AppIconView.hpp"
#include "OstrelKit/UpdateUI/ScreenWindowFactory.hpp"
#include "OstrelKit/UpdateUI/UpdateModel.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Runtime/Bundle.hpp"
#include "Platform/Runtime/XdgPaths.hpp"
#include "Platform/Screen/OpenPanel.hpp"
#include "Platform/UI/View.hpp"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace corvelane {

using namespace platform::screen;
namespace ui = platform::ui;

namespace {

std::optional<std::string> environment(std::string_view name) {
    // Absent only when the variable is unset; a variable set to an empty value is still present.
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Builds a new popover on each call from the shared store; StatusController is handed this
// function as its content.
ui::View dropdown() {
    return PopoverView{StageStore::shared()};
}

// The standard About panel: the app's icon over its name and version, the whole window its own
// under a see-through title bar.
ui::View aboutPanel() {
    // The version is empty when the bundle info has none, which shows as "Version ".
    const auto version =
        platform::runtime::Bundle::main().info().string("CFBundleShortVersionString").value_or("");
    return ui::VStack({.spacing = 0}, {ostrel::AppIconView(64).padding(ui::Edges::bottom, 8),
                                       ui::Text(appName).font(ui::Font::system(14, ui::FontWeight::bold)),
                                       ui::Text("Version " + version)
                                           .font(ui::Font::system(11))
                                           .foregroundStyle(ui::Color::secondary)
                                           .padding(ui::Edges::top, 4)})
        .padding(ui::EdgeInsets{16, 24, 18, 24})
        .frame(ui::FrameLimits{.maxWidth = ui::infinity});
}

} // namespace

LiveMac::LiveMac(Application& app, std::string identifier, platform::host::ActivationPolicy policy)
    : app(app), bundleIdentifier(std::move(identifier)), host(platform::host::Host::shared()), mac(host),
      server(host, {static_cast<std::int32_t>(::getpid()), appName}), toolTips(server, app.loop()),
      tidy(std::make_shared<MenuBarTidy>(server.statusBar(), [this] { return status->item; })),
      scenery(std::make_shared<Scenery>(mac, server, server.events(), app.loop())),
      system(std::make_shared<RealStageSystem>(mac, *scenery)),
      status(std::make_shared<StatusController>(server, dropdown, [this] { return reduceMotion(); })),
      hotkeys(std::make_shared<Hotkeys>(server.events().hotKeys(), app.loop())),
      settingsServices(SettingsServices::onHost(host)),
      // As a Mac's settings window, it takes the name of the tab it shows.
      settings(
          server, [] { return tabLabel(StageStore::shared()->settingsTab()); }, 660, 660,
          [this] { return SettingsTabs(*StageStore::shared(), settingsServices); }),
      about(
          server, [] { return "About " + std::string(appName); }, 280, 0, aboutPanel,
          StyleMask::titled | StyleMask::closable | StyleMask::fullSizeContentView),
      menus(server,
            {.about = [this] { about.show(); },
             .openSettings = [](std::optional<SettingsTab> tab) { StageStore::shared()->openSettings(tab); },
             .quit = [&app] { app.terminate(); }}) {
    // Host notifications are posted to the run loop rather than run where they arrive.
    host->setNotificationQueue(
        [&loop = app.loop()](std::function<void()> task) { loop.post(std::move(task)); });
    scenery->menuBarTidy = tidy;
    settingsServices.updates = ostrel::UpdateModel::shared();
    // The Updates tab follows the updater, not only the store.
    settingsServices.updates->observe([this] { settings.contentChanged(); });
    // A hotkey field records the keys the app's own hot keys would otherwise take.
    settingsServices.pauseHotkeys = [this](bool paused) { server.events().hotKeys().setPaused(paused); };
    settingsServices.chooseImage = [this](std::function<void(std::optional<std::string>)> done) {
        chooseImage(std::move(done));
    };
    ostrel::WindowHost::setFactory(std::make_shared<ostrel::ScreenWindowFactory>(server, app.loop()));
    listAsRunningApp(*host, bundleIdentifier, policy);
    menus.install();
    sleepWithTheMac();
    // Only a host backed by a file is watched; without one, no watcher is made and setHostWatched
    // is never called.
    if (const auto file = host->file()) {
        watcher = std::make_unique<HostWatcher>(app.loop(), *file, [this] {
            // Reading the changed state tells this process what another one did (an activation,
            // a sleep or a wake), even while nothing else here looks at it.
            host->state();
            server.events().hostChanged();
            server.setNeedsDisplay();
        });
        // Told of every change of the file, the pointer's followers need not poll it.
        server.events().setHostWatched(watcher->isWatching());
    }
    startPresenter();
}

void LiveMac::sleepWithTheMac() {
    auto& loop = app.loop();
    // Timers start held if the host is already asleep at launch. Afterwards willSleep holds them,
    // and any other power event releases them.
    loop.holdTimers(host->state().asleep);
    host->addPowerObserver([&loop](platform::host::Host::PowerEvent event) {
        loop.holdTimers(event == platform::host::Host::PowerEvent::willSleep);
    });
}

void LiveMac::chooseImage(std::function<void(std::optional<std::string>)> done) {
    // A second request while the panel is open only brings it forward; that request's done is
    // dropped and the first one's still answers.
    if (openPanel && openPanel->isVisible()) {
        openPanel->makeKeyAndOrderFront();
        return;
    }
    // The user's Pictures folder when there is one, else the home folder.
    const auto home = platform::runtime::XdgPaths::fromProcess().home();
    std::error_code error;
    const auto pictures = home / "Pictures";
    platform::screen::OpenPanelOptions options{
        {}, std::filesystem::is_directory(pictures, error) ? pictures : home};
    for (const auto extension : platform::media::pictureFileExtensions) {
        options.extensions.emplace_back(extension);
    }
    // openPanel keeps the panel so the check above can find it; done receives the chosen path as a
    // string, or nothing when no path comes back.
    openPanel = platform::screen::beginOpenPanel(
        server, std::move(options), [done = std::move(done)](std::optional<std::filesystem::path> path) {
            done(path ? std::optional<std::string>(path->string()) : std::nullopt);
        });
}

void LiveMac::startPresenter() {
    // Presenter::isWanted looks variables up through environment(); when the presenter is not
    // wanted, presenter stays null.
    if (!Presenter::isWanted(environment)) {
        return;
    }
    try {
        presenter = std::make_unique<Presenter>(server, app.loop());
        presenter->onCloseRequest = [this] { app.terminate(); };
    } catch (const PresenterError& error) {
        std::fprintf(stderr, "Corvelane: the screen cannot be shown (%s); running without it.\n",
                     error.what());
    }
}

bool LiveMac::reduceMotion() {
    const auto value = host->state().preference("com.apple.universalaccess", "reduceMotion");
    // True only for a stored boolean true; a missing or non-boolean value counts as false.
    return value && value->is_boolean() && value->get<bool>();
}

void LiveMac::showSettingsWindow() {
    settings.show();
}

} // namespace corvelane
