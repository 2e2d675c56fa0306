#include "Corvelane/Snapshots/Snapshotter.hpp"

#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Dropdown/PopoverView.hpp"
#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/Launch/OutputFolder.hpp"
#include "Corvelane/Settings/SettingsTabs.hpp"
#include "Corvelane/Snapshots/SnapshotViews.hpp"
#include "Platform/UI/OffscreenHost.hpp"

#include <algorithm>
#include <cairo.h>
#include <cstdio>
#include <deque>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace corvelane::Snapshotter {

using namespace platform::ui;
namespace fs = std::filesystem;

namespace {

// Pixels per point: the Mac's 2× screens.
constexpr double scale = 2;
// How long a face is left to lay itself out and settle before its picture is taken, on the host's
// animation clock: a view first shows, then takes its fitting size; the settings window at once.
constexpr double viewFirstWait = 0.7, viewSecondWait = 0.4, settingsWait = 1.1;
// The settings window is as large as its content, which frames itself to this size.
constexpr Size settingsContent{660, 660};

// A picture is encoded into a temporary file beside its target and then renamed over it, so a
// failed write never leaves half a file in place of the last run's.
fs::path temporaryFor(const fs::path& file) {
    return file.parent_path() / ("." + file.filename().string() + ".partial");
}

bool encode(const Image& image, const fs::path& file) {
    return image.surface() != nullptr &&
           cairo_surface_write_to_png(image.surface(), temporaryFor(file).c_str()) == CAIRO_STATUS_SUCCESS;
}

// Whether the picture is in place; one that cannot be written leaves nothing behind.
bool settle(bool encoded, const fs::path& file) {
    std::error_code error;
    if (encoded) {
        fs::rename(temporaryFor(file), file, error);
        if (!error) {
            return true;
        }
    }
    fs::remove(temporaryFor(file), error);
    return false;
}

// Encodes pictures on other threads while the next one is drawn (a PNG takes about as long to
// encode as to draw), and puts them in place one after another in the order they came, as a run
// that drew and wrote each in turn would. No more run at once than there are cores; the last
// ones are put in place by `finish`, which says which files could not be written.
class OrderedWrites {
public:
    OrderedWrites() = default;
    OrderedWrites(const OrderedWrites&) = delete;
    OrderedWrites& operator=(const OrderedWrites&) = delete;
    ~OrderedWrites() { settleAll(); }

    std::vector<fs::path> finish() {
        settleAll();
        return std::move(unwritten_);
    }

    void add(Image image, fs::path file) {
        if (pending_.size() >= std::max(1u, std::thread::hardware_concurrency())) {
            settleOldest();
        }
        const auto shared = std::make_shared<const Image>(std::move(image));
        try {
            pending_.push_back(
                {std::async(std::launch::async, [shared, file] { return encode(*shared, file); }), file});
        } catch (const std::system_error&) {
            // No thread to be had: the ones before go first, then this one here.
            settleAll();
            note(settle(encode(*shared, file), file), file);
        }
    }

private:
    struct Pending {
        std::future<bool> encoded;
        fs::path file;
    };

    void settleOldest() {
        Pending oldest = std::move(pending_.front());
        pending_.pop_front();
        note(settle(oldest.encoded.get(), oldest.file), oldest.file);
    }

    void settleAll() {
        while (!pending_.empty()) {
            settleOldest();
        }
    }

    void note(bool written, const fs::path& file) {
        if (!written) {
            unwritten_.push_back(file);
        }
    }

    std::deque<Pending> pending_;
    std::vector<fs::path> unwritten_;
};

// A borderless window on the canvas colour, redrawn whenever its store (if any) announces a change.
Image window(std::function<View()> root, const Shot& shot) {
    OffscreenHost host([root = std::move(root)] { return root().background(Theme::canvasNS); },
                       {.size = shot.size, .scale = scale, .colorScheme = shot.scheme});
    ChangeSignal::Subscription redraw;
    if (shot.store) {
        redraw = shot.store->willChange().subscribe([&host] { host.invalidate(); });
    }
    host.update();
    host.advance(viewFirstWait);
    host.advance(viewSecondWait);
    return host.render();
}

// The whole settings window, frame and title bar included, at the shot's tab.
Image settings(const Shot& shot, const SettingsServices& services) {
    StageStore& store = *shot.store;
    store.setSettingsTab(shot.tab);
    OffscreenHost host([&store, &services] { return SettingsTabs(store, services); },
                       {.size = settingsContent,
                        .scale = scale,
                        .colorScheme = shot.scheme,
                        // One title for every tab, so the pictures of the tabs share one frame;
                        // the live window takes its tab's name.
                        .window = WindowFrame{"Settings"}});
    const auto redraw = store.willChange().subscribe([&host] { host.invalidate(); });
    host.update();
    host.advance(settingsWait);
    return host.render();
}

// One sentence naming the first picture that could not be written and counting the others;
// nothing when every one was.
std::optional<std::string> unwrittenSentence(const std::vector<fs::path>& unwritten) {
    if (unwritten.empty()) {
        return std::nullopt;
    }
    const std::size_t others = unwritten.size() - 1;
    std::string sentence = "Corvelane: the snapshot " + unwritten.front().string();
    if (others > 0) {
        sentence += " and " + std::to_string(others) + (others == 1 ? " other" : " others");
    }
    return sentence + " could not be written.";
}

Image picture(const Shot& shot, const SettingsServices& services) {
    if (shot.prepare) {
        shot.prepare();
    }
    switch (shot.face) {
    case Shot::Face::dropdown:
        return window([store = shot.store] { return View(PopoverView{store}); }, shot);
    case Shot::Face::settings:
        return settings(shot, services);
    case Shot::Face::view:
        return window(shot.view, shot);
    case Shot::Face::glyphs:
        break;
    }
    return glyphSheet(scale);
}

// The folder a name stands for: a relative name is taken in the current folder, so the empty
// name is the current folder itself.
fs::path folderNamed(const std::string& dir) {
    std::error_code error;
    fs::path folder = dir.empty() ? fs::current_path(error) : fs::absolute(dir, error);
    return error ? fs::path(dir.empty() ? "." : dir) : folder;
}

} // namespace

std::vector<fs::path> shoot(const fs::path& folder, const SettingsServices& services) {
    OrderedWrites writes;
    for (const Shot& shot : shots()) {
        writes.add(picture(shot, services), folder / (shot.name + ".png"));
    }
    return writes.finish();
}

void run(const std::string& dir, App app) {
    const fs::path folder = folderNamed(dir);
    // A script or CI step reads a run that left pictures out by its status and one sentence.
    std::optional<std::string> failure;
    if (const auto why = OutputFolder::prepare(folder)) {
        failure =
            "Corvelane: the snapshot folder " + folder.string() + " cannot be written into (" + *why + ").";
    }
    app.becomeRegular();
    app.loop.post(
        [folder, failure, services = std::move(app.services), terminate = std::move(app.terminate)] {
            std::optional<std::string> sentence = failure;
            if (!sentence) {
                sentence = unwrittenSentence(shoot(folder, services));
            }
            if (sentence) {
                std::fprintf(stderr, "%s\n", sentence->c_str());
                std::fflush(stderr);
                terminate(1);
            } else if (Harness::env().count("CORVELANE_SNAPSHOT_STAY") == 0) {
                terminate(0);
            }
        });
}

} // namespace corvelane::Snapshotter
