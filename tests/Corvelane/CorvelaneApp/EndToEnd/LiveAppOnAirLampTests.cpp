// The on-air lamp in the dropdown of the built app, which blinks there (the app is no test run):
// a countdown cancelled with the dropdown's Cancel button leaves it blinking in the next show.
// The lamp bright and dim land in build/screen-gallery/ for people to see.
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "Foundation/AtomicFile.hpp"
#include "LiveAppRig.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Runtime/IpcMessage.hpp"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;
namespace media = platform::media;

// The ⌥ key among a click's modifier flags, as the Mac numbers it.
constexpr std::uint64_t optionKey = std::uint64_t{1} << 19;

constexpr const char* houseOpen = "House open. Nothing is being shared.";

void optionClickOn(LiveAppRig& rig, const base::Rect& frame) {
    rig.host({"click", "--option", std::to_string(static_cast<int>(frame.midX())),
              std::to_string(static_cast<int>(frame.midY()))});
}

bool isLive(LiveAppRig& rig) {
    for (const auto& element : rig.elements()) {
        if (element.role == "menuextra" && element.label == "Corvelane") {
            return element.value == "On stage";
        }
    }
    return false;
}

// Whether the open dropdown tells of a show that just ended.
bool endedBannerShows(LiveAppRig& rig) {
    const auto elements = rig.elements();
    return std::any_of(elements.begin(), elements.end(),
                       [](const auto& element) { return element.label.starts_with("Curtain down"); });
}

// The socket's line for a click in the middle of `frame`.
std::string clickLine(const base::Rect& frame, std::uint64_t modifierFlags = 0) {
    return *platform::runtime::formatIpcLine(
        platform::runtime::IpcMessage::click(frame.midX(), frame.midY(), modifierFlags));
}

// ⌥-click the glyph (the countdown starts), click it (the dropdown opens) and click the
// dropdown's Cancel button: whether the countdown ended so, before going live (a show brought
// down would be told of in the dropdown). The two clicks and the look for Cancel go to the app at
// once, so a loaded machine's slow processes cannot let the three seconds run out between them;
// should the show go live all the same, once it is down and the dropdown closed, it is tried again.
bool cancelACountdownWithItsButton(LiveAppRig& rig) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto glyph = rig.statusItemFrame();
        if (!glyph) {
            return false;
        }
        // The item grows leftwards by its countdown's title, so the glyph stays where it was.
        const auto seen = rig.elementsRightAfter({clickLine(*glyph, optionKey), clickLine(*glyph)});
        if (!seen) {
            return false;
        }
        const auto cancel = std::find_if(seen->begin(), seen->end(), [](const auto& element) {
            return element.role == "button" && element.label == "Cancel";
        });
        if (cancel != seen->end()) {
            rig.actAtOnce({clickLine(cancel->frame)});
        }
        if (rig.waitForElement("group", houseOpen) && !endedBannerShows(rig)) {
            return true;
        }
        if (isLive(rig)) {
            optionClickOn(rig, rig.statusItemFrame().value_or(*glyph));
        }
        LiveAppRig::waitUntil([&] { return !rig.journalExists() && !isLive(rig); }, LiveAppRig::settleTime);
        if (rig.ourWindow(101)) {
            rig.clickOn(rig.statusItemFrame().value_or(*glyph));
        }
        LiveAppRig::waitUntil([&] { return !rig.ourWindow(101); }, LiveAppRig::settleTime);
    }
    return false;
}

// The lamp's pixels in a screenshot of the open dropdown at `dropdown`: the red ones on the stage,
// between the curtains and under the valance, where nothing else is red.
std::vector<std::pair<int, int>> lampPixels(const media::Picture& screen, const base::Rect& dropdown) {
    std::vector<std::pair<int, int>> found;
    const int left = static_cast<int>(dropdown.minX() + dropdown.width() / 3);
    const int right = static_cast<int>(dropdown.maxX() - dropdown.width() / 3);
    const int top = static_cast<int>(dropdown.minY() + 45), bottom = static_cast<int>(dropdown.minY() + 100);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const auto pixel = screen.pixel(x, y);
            const int red = int(media::redOf(pixel)), green = int(media::greenOf(pixel));
            if (red > 120 && red - green > 60 && int(media::blueOf(pixel)) < 110) {
                found.emplace_back(x, y);
            }
        }
    }
    return found;
}

double meanRed(const media::Picture& screen, const std::vector<std::pair<int, int>>& pixels) {
    double sum = 0;
    for (const auto& [x, y] : pixels) {
        sum += media::redOf(screen.pixel(x, y));
    }
    return sum / static_cast<double>(pixels.size());
}

TEST(LiveAppOnAirLamp, BlinksInTheShowAfterACountdownCancelledWithItsButton) {
    LiveAppRig rig;
    // A small screen is quick to take, so the screenshots follow the blink closely.
    ASSERT_TRUE(rig.pickDisplayMode(1280, 720));
    // A countdown before each show, as the app comes.
    const auto file = rig.support() / "settings.json";
    auto settings = SettingsFile::load(file);
    settings.countdown = true;
    ASSERT_TRUE(SettingsFile::save(settings, file));
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid())) << rig.output();

    ASSERT_TRUE(cancelACountdownWithItsButton(rig)) << rig.output();
    // ⌥-click again and, once live, open the dropdown afresh.
    const auto glyph = rig.statusItemFrame();
    ASSERT_TRUE(glyph);
    optionClickOn(rig, *glyph);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return isLive(rig); }, LiveAppRig::settleTime));
    if (rig.ourWindow(101)) {
        rig.clickOn(*rig.statusItemFrame());
        ASSERT_TRUE(LiveAppRig::waitUntil([&] { return !rig.ourWindow(101); }, LiveAppRig::settleTime));
    }
    rig.clickOn(*rig.statusItemFrame());
    ASSERT_TRUE(
        LiveAppRig::waitUntil([&] { return rig.ourWindow(101).has_value(); }, LiveAppRig::settleTime));
    const base::Rect dropdown = *rig.ourWindow(101);

    // Screenshots until the lamp has been seen both bright and dim: its red fades from 229 to 161
    // and back, so the lamp's mean red spans more than 25 once a shot has caught each end. However
    // slowly a loaded machine takes them, a blink of 2.2 s is caught well within 30 s.
    std::vector<std::pair<int, int>> lamp;
    std::optional<media::Picture> bright, dim;
    int shots = 0;
    const auto seenBlinking = [&] {
        return bright && dim && meanRed(*bright, lamp) - meanRed(*dim, lamp) > 25;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!seenBlinking() && std::chrono::steady_clock::now() < deadline) {
        auto shot = rig.screenshot("live-app-lamp-sample.png");
        ASSERT_TRUE(shot);
        ++shots;
        if (lamp.empty()) {
            lamp = lampPixels(*shot, dropdown);
            ASSERT_FALSE(lamp.empty()) << "no lamp on the stage";
        }
        const double red = meanRed(*shot, lamp);
        if (!bright || red > meanRed(*bright, lamp)) {
            bright = *shot;
        }
        if (!dim || red < meanRed(*dim, lamp)) {
            dim = std::move(*shot);
        }
    }
    EXPECT_TRUE(seenBlinking()) << "the lamp stood still through " << shots << " screenshots over 30 s";

    const std::filesystem::path gallery = SCREEN_GALLERY_DIR;
    EXPECT_TRUE(base::saveEncoded(gallery / "live-app-lamp-bright.png", media::encodePNG(*bright)));
    EXPECT_TRUE(base::saveEncoded(gallery / "live-app-lamp-dim.png", media::encodePNG(*dim)));
    std::filesystem::remove(gallery / "live-app-lamp-sample.png");

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
