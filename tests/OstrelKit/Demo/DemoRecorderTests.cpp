/*
 * Drives DemoRecorder through DemoRig's manual scheduler and fake windows. It checks how a region
 * becomes movie pixels, how bad input is refused, and how cursor moves, clicks, typing and
 * captions are timed and logged. It also checks what finish writes: the movie and three JSON side
 * files, or nothing when no frame came. Time moves only when the test advances the scheduler, so
 * every expected time is a sum of the durations passed in. Cursor samples are triples of time and
 * the cursor's place as fractions of the region.
 */
#include "DemoRig.hpp"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace ostrel {
namespace {

using base::Point;
using base::Rect;
using testkit::DemoRig;
using Json = nlohmann::json;

// Used as a region edge that must count as empty, and as a cursor position that cannot be written
// out.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The cursor sample, with its time and both fractions, compared closely.
void expectSample(const CursorSample& got, double t, double x, double y) {
    // Times are sums of scheduler steps and get a looser tolerance than the fractions.
    EXPECT_NEAR(got[0], t, 1e-9);
    EXPECT_NEAR(got[1], x, 1e-12);
    EXPECT_NEAR(got[2], y, 1e-12);
}

// Where a sample puts the cursor, whenever it was taken.
void expectPlace(const CursorSample& got, double x, double y) {
    EXPECT_NEAR(got[1], x, 1e-12);
    EXPECT_NEAR(got[2], y, 1e-12);
}

Json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

TEST(DemoRecorderTest, MoviePixelsFollowTheScreenScaleUpToAbout2560Wide) {
    const DemoScreen retina{Rect(0, 0, 4000, 2000), 2};
    const DemoScreen plain{Rect(0, 0, 1920, 1080), 1};
    struct Case {
        const char* what;
        std::vector<DemoScreen> screens;
        Rect region;
        double scale;
        Rect integral;
        int width, height;
    };
    // The scale is the scale of the first screen the region meets, or 2 when it meets none. It is
    // lowered when needed so the width stays at most 2560: 3000 points become 2560 pixels at
    // 2560/3000, and the 10-point height becomes 8.53, which goes to the nearest even number, 8.
    // Pixel sizes are even, with halves going up: 101 at 1× gives 102. Fractional edges grow
    // outward: 10.5 to 110 becomes 10 to 110, and 20.25 to 60.25 becomes 20 to 61, a height of 41
    // that becomes 42.
    const Case cases[] = {
        {"wide region", {retina}, Rect(0, 0, 3000, 10), 2560.0 / 3000, Rect(0, 0, 3000, 10), 2560, 8},
        {"odd height", {retina}, Rect(0, 0, 500, 301), 2, Rect(0, 0, 500, 301), 1000, 602},
        {"half a pixel rounds up", {plain}, Rect(0, 0, 101, 20), 1, Rect(0, 0, 101, 20), 102, 20},
        {"no screen meets it", {plain}, Rect(5000, 5000, 1000, 10), 2, Rect(5000, 5000, 1000, 10), 2000, 20},
        {"no screen at all", {}, Rect(0, 0, 1000, 10), 2, Rect(0, 0, 1000, 10), 2000, 20},
        {"the first screen it meets",
         {plain, {Rect(1920, 0, 1512, 982), 2}},
         Rect(2000, 100, 200, 100),
         2,
         Rect(2000, 100, 200, 100),
         400,
         200},
        {"fractional edges", {plain}, Rect(10.5, 20.25, 99.5, 40), 1, Rect(10, 20, 100, 41), 100, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DemoRig rig;
        rig.windows->screenList = c.screens;
        const auto recorder = rig.make(c.region);
        EXPECT_NEAR(recorder->scale(), c.scale, 1e-12);
        EXPECT_EQ(recorder->region(), c.integral);
        EXPECT_EQ(recorder->pixelSize(), (demogeometry::PixelSize{c.width, c.height}));
        // The cursor starts at the centre of the region as given.
        EXPECT_EQ(recorder->cursor(), c.region.center());
    }
}

TEST(DemoRecorderTest, AnEmptyRegionOrARateBelowOneIsRefusedBeforeAnythingIsMade) {
    struct Case {
        Rect region;
        int fps;
        const char* message;
    };
    const char* const region = "The region to record must be a rectangle wider and higher than zero points.";
    // NaN and infinite sizes count as empty too, and the rate message quotes the value that was
    // given.
    const Case cases[] = {
        {Rect(10, 10, 0, 300), 10, region},
        {Rect(10, 10, 300, 0), 10, region},
        {Rect(nan, 10, 300, 300), 10, region},
        {Rect(10, 10, std::numeric_limits<double>::infinity(), 300), 10, region},
        {Rect(10, 10, 300, 300), 0, "The frame rate must be at least 1 frame per second, not 0."},
        {Rect(10, 10, 300, 300), -30, "The frame rate must be at least 1 frame per second, not -30."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        DemoRig rig;
        try {
            rig.make(c.region, c.fps);
            ADD_FAILURE() << "no error";
        } catch (const DemoRecorder::Failure& failure) {
            // A bad region and a bad rate are both reported as the writer case.
            EXPECT_EQ(failure.which(), DemoRecorder::Failure::Case::writer);
            EXPECT_STREQ(failure.what(), c.message);
        }
        // The refusal comes before the recording folder is created.
        EXPECT_FALSE(std::filesystem::exists(rig.folder()));
    }

    // Later, too, an empty region is refused and the old one kept.
    DemoRig rig;
    const auto recorder = rig.make(Rect(10, 10, 300, 300));
    EXPECT_THROW(recorder->setRegion(Rect(10, 10, 0, 0)), DemoRecorder::Failure);
    EXPECT_EQ(recorder->region(), Rect(10, 10, 300, 300));
}

TEST(DemoRecorderTest, TheCursorIsLoggedAsFractionsOfTheRegionFromItsTopLeftCorner) {
    DemoRig rig;
    const auto recorder = rig.make(Rect(100, 200, 400, 300));
    recorder->start();
    const auto hop = [&](Point p) { rig.run([&](auto done) { recorder->moveTo(p, 0, done); }); };
    // The region spans x 100 to 500 and y 200 to 500, with y growing upward. So the x fraction is
    // (x − 100)/400 and the y fraction is (500 − y)/300, and (600, 50) gives 500/400 = 1.25 and
    // 450/300 = 1.5.
    hop({100, 500}); // top-left
    hop({500, 200}); // bottom-right
    hop({600, 50});  // outside: written as it is
    // A click takes the cursor's current place and adds no cursor sample.
    recorder->recordClick();
    const auto& log = recorder->cursorLog();
    // One sample from start at the region's centre at time 0, then one for each zero-length hop.
    ASSERT_EQ(log.size(), 4u);
    expectSample(log[0], 0, 0.5, 0.5);
    expectPlace(log[1], 0, 0);
    expectPlace(log[2], 1, 1);
    expectPlace(log[3], 1.25, 1.5);
    ASSERT_EQ(recorder->clicks().size(), 1u);
    expectPlace(recorder->clicks()[0], 1.25, 1.5);

    // A new region measures from its own corner.
    recorder->setRegion(Rect(600, 50, 100, 100));
    recorder->recordClick();
    // The new region spans 600 to 700 and 50 to 150, so (600, 50) is its left edge and its bottom:
    // 0 and 1.
    expectPlace(recorder->clicks()[1], 0, 1);
}

TEST(DemoRecorderTest, AGlideTakesOneEasedStepPerFrameAndLandsExactlyOnTheTarget) {
    DemoRig rig;
    const auto recorder = rig.make(Rect(100, 200, 400, 300));
    recorder->start();
    // The call returns the scheduler time at which done fired: a 0.5 s glide at 10 frames a
    // second.
    EXPECT_DOUBLE_EQ(rig.run([&](auto done) { recorder->moveTo({500, 350}, 0.5, done); }), 0.5);
    const auto& log = recorder->cursorLog();
    ASSERT_EQ(log.size(), 6u);
    // From x = 300 to 500 along the cubic ease-in-out, one step each 0.1 s at 10 frames a second.
    const double eased[] = {0.032, 0.256, 0.744, 0.968, 1};
    for (int i = 0; i < 5; ++i) {
        expectSample(log[std::size_t(i) + 1], 0.1 * i, (200 + 200 * eased[i]) / 400, 0.5);
    }

    // Shorter than a frame: still exactly one step, and it ends on the target to the last bit
    // (500 + (0.3 - 500) is not quite 0.3).
    const Point target{0.3, 211.1};
    // 0.5 from the first glide plus this single 0.03 step.
    EXPECT_NEAR(rig.run([&](auto done) { recorder->moveTo(target, 0.03, done); }), 0.53, 1e-9);
    EXPECT_EQ(log.size(), 7u);
    EXPECT_EQ(recorder->cursor(), target);
}

TEST(DemoRecorderTest, ClicksGlideToTheAnchorAndAMissingAnchorStillClicksWhereTheCursorIs) {
    DemoRig rig;
    const auto recorder = rig.make(Rect(0, 0, 400, 400));
    recorder->start();
    DemoAnchors::shared().frames["Start"] = Rect(300, 100, 40, 20);

    // The glide (two steps), 0.12 s, the click, 0.18 s.
    EXPECT_NEAR(rig.run([&](auto done) { recorder->click("Start", 0.2, done); }), 0.5, 1e-9);
    EXPECT_EQ(recorder->cursor(), (Point{320, 110}));
    ASSERT_EQ(recorder->clicks().size(), 1u);
    expectSample(recorder->clicks()[0], 0.32, 0.8, 1 - 110.0 / 400);
    EXPECT_EQ(rig.out.str(), "");

    // Nothing tagged "Stop": said so, no glide, and the click lands where the cursor already is.
    const auto logged = recorder->cursorLog().size();
    EXPECT_NEAR(rig.run([&](auto done) { recorder->click("Stop", 0.2, done); }), 0.8, 1e-9);
    // The miss is reported on out, and the fixed pauses still apply: the click lands at 0.5 + 0.12
    // = 0.62 and done fires at 0.8.
    EXPECT_EQ(rig.out.str(), "demo: no anchor Stop\n");
    EXPECT_EQ(recorder->cursorLog().size(), logged);
    ASSERT_EQ(recorder->clicks().size(), 2u);
    expectSample(recorder->clicks()[1], 0.62, 0.8, 1 - 110.0 / 400);

    // A click at a point glides there first.
    EXPECT_NEAR(rig.run([&](auto done) { recorder->clickAt({0, 400}, 0.1, done); }), 1.2, 1e-9);
    // (0, 400) is the region's top-left corner. The click lands at 0.8 + 0.1 glide + 0.12 = 1.02.
    expectSample(recorder->clicks()[2], 1.02, 0, 0);
}

TEST(DemoRecorderTest, TypingHandsOverLongerBeginningsAndPausesLongerAfterASpace) {
    struct Case {
        const char* text;
        std::vector<std::string> typed;
        std::vector<double> times;
        double done;
    };
    // Each callback gets the whole text typed so far, one key longer each time. Keys are 0.1 s
    // apart, but the key after a space waits 0.16 s: "a b" hands over at 0, 0.1 and 0.26 and
    // finishes 0.1 s after the last key. Empty text calls done at once with no key.
    const Case cases[] = {
        {"a b", {"a", "a ", "a b"}, {0, 0.1, 0.26}, 0.36},
        // An accent and an emoji with its skin tone are one key each.
        {"e\u0301\U0001F44D\U0001F3FD", {"e\u0301", "e\u0301\U0001F44D\U0001F3FD"}, {0, 0.1}, 0.2},
        {"", {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DemoRig rig;
        const auto recorder = rig.make(Rect(0, 0, 400, 400));
        recorder->start();
        std::vector<std::string> typed;
        std::vector<double> times;
        const double done = rig.run([&](auto done) {
            recorder->type(
                c.text,
                [&](const std::string& text) {
                    typed.push_back(text);
                    times.push_back(rig.scheduler.elapsed());
                },
                0.1, done);
        });
        EXPECT_EQ(typed, c.typed);
        ASSERT_EQ(times.size(), c.times.size());
        for (std::size_t i = 0; i < times.size(); ++i) {
            EXPECT_NEAR(times[i], c.times[i], 1e-9);
        }
        EXPECT_NEAR(done, c.done, 1e-9);
    }
}

TEST(DemoRecorderTest, CaptionsOfAFifthOfASecondOrLessAreDropped) {
    DemoRig rig;
    const auto recorder = rig.make(Rect(0, 0, 400, 400));
    recorder->start();
    // Shown for exactly 0.2 s and then cleared, so it is dropped. The 0.21 s caption below is
    // kept.
    recorder->caption("too short");
    rig.scheduler.advance(0.2);
    recorder->clearCaption();
    recorder->clearCaption(); // none open: nothing happens
    rig.scheduler.advance(0.8);
    recorder->caption("kept");
    rig.scheduler.advance(0.21);
    // Opening a caption closes the open one, so "kept" ends at 1.21, where this one starts.
    recorder->caption("closed by finish");
    rig.scheduler.advance(0.79);
    // finish closes the caption still open at the current time, 2.0.
    recorder->finish("captions");
    const auto& captions = recorder->captions();
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0].text, "kept");
    EXPECT_NEAR(captions[0].start, 1.0, 1e-9);
    EXPECT_NEAR(captions[0].end, 1.21, 1e-9);
    EXPECT_EQ(captions[1].text, "closed by finish");
    EXPECT_NEAR(captions[1].start, 1.21, 1e-9);
    EXPECT_NEAR(captions[1].end, 2.0, 1e-9);
}

TEST(DemoRecorderTest, FramesComeAtMostOncePerIntervalAndOnlyWhileWriting) {
    // 4 frames a second: a tick within 1/8 s of the last frame is dropped.
    const std::pair<double, int> lastFrameAfter[] = {{0, 5}, {0.1, 5}, {0.2, 6}};
    for (const auto& [extra, frames] : lastFrameAfter) {
        SCOPED_TRACE(extra);
        DemoRig rig;
        const auto recorder = rig.make(Rect(100, 200, 400, 300), 4);
        rig.scheduler.advance(1);
        EXPECT_TRUE(rig.windows->requested.empty()) << "captured before start";

        recorder->start();
        rig.scheduler.advance(1);
        EXPECT_EQ(recorder->framesWritten(), 5);
        rig.scheduler.advance(extra);
        // finish() tries one last frame, which the guard drops when the last tick was too recent.
        recorder->finish("frames");
        EXPECT_EQ(recorder->framesWritten(), frames);
        EXPECT_EQ(recorder->failedCaptures(), 0);

        const auto asked = rig.windows->requested.size();
        rig.scheduler.advance(1);
        EXPECT_EQ(rig.windows->requested.size(), asked) << "captured after finish";
        // The region's top edge is 500 points up a screen 982 high: 482 down from its top.
        EXPECT_EQ(rig.windows->requested.front(), Rect(100, 482, 400, 300));
    }

    // Without a screen the region's top edge stands for the screen's height.
    DemoRig rig;
    rig.windows->screenList.clear();
    rig.make(Rect(100, 200, 400, 300))->start();
    // With no screen, the region's top edge 500 is taken as the screen height, and 500 − 500 = 0.
    EXPECT_EQ(rig.windows->requested.front(), Rect(100, 0, 400, 300));
}

TEST(DemoRecorderTest, WithoutAnyFrameFinishRemovesTheMovieAndSaysHowManyCapturesFailed) {
    struct Case {
        const char* what;
        std::function<void(testkit::FakeWindows&)> arrange;
        int failed;
    };
    const Case cases[] = {
        // No window of the app on screen is not a failure, just nothing to film.
        {"no window", [](auto& w) { w.own = std::vector<WindowNumber>{}; }, 0},
        // Start, four ticks and the last try at finish.
        {"no window list", [](auto& w) { w.own.reset(); }, 6},
        {"no image", [](auto& w) { w.imageFails = true; }, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DemoRig rig;
        c.arrange(*rig.windows);
        const auto recorder = rig.make(Rect(0, 0, 400, 400), 4);
        // The movie file exists as soon as make returns, so the emptiness check after finish shows
        // it was removed.
        EXPECT_TRUE(std::filesystem::exists(rig.folder() / "raw.mov"));
        recorder->start();
        rig.scheduler.advance(1);
        try {
            recorder->finish("empty");
            ADD_FAILURE() << "no error";
        } catch (const DemoRecorder::Failure& failure) {
            EXPECT_EQ(failure.which(), DemoRecorder::Failure::Case::writer);
            EXPECT_EQ(failure.detail(), "No frames were captured (" + std::to_string(c.failed) +
                                            " failed). Is the window on screen inside the region?");
        }
        EXPECT_TRUE(std::filesystem::is_empty(rig.folder())) << "the movie or a side file was left";
    }
}

TEST(DemoRecorderTest, SideFilesCarryTheRecordingWithExactValueTypes) {
    DemoRig rig;
    const auto recorder = rig.make(Rect(0, 0, 400, 300));
    recorder->start();
    recorder->caption("Start a show");
    rig.run([&](auto done) { recorder->clickAt({100, 150}, 0.3, done); });
    recorder->caption("Curtain “up” — 🎭");
    // Duration 1.6 is the 0.3 s glide, plus the 0.3 s of pauses around the click, plus 1 s
    // advanced.
    rig.scheduler.advance(1);
    recorder->finish("Launch demo");

    const Json events = readJson(rig.folder() / "events.json");
    // Types are checked as well as values: the version and sizes must be JSON integers, and the
    // times and fractions floats.
    EXPECT_TRUE(events.at("version").is_number_integer());
    EXPECT_EQ(events.at("version"), 1);
    EXPECT_TRUE(events.at("duration").is_number_float());
    EXPECT_NEAR(events.at("duration").get<double>(), 1.6, 1e-9);
    const auto samples = [](const Json& list) {
        std::vector<CursorSample> out;
        for (const auto& triple : list) {
            EXPECT_EQ(triple.size(), 3u);
            for (const auto& value : triple) {
                EXPECT_TRUE(value.is_number_float()) << value;
            }
            out.push_back({triple.at(0), triple.at(1), triple.at(2)});
        }
        return out;
    };
    EXPECT_EQ(samples(events.at("cursor")), recorder->cursorLog());
    EXPECT_EQ(samples(events.at("clicks")), recorder->clicks());
    EXPECT_EQ(recorder->clicks().size(), 1u);

    std::ifstream captionsFile(rig.folder() / "captions.json");
    const std::string captionsText((std::istreambuf_iterator<char>(captionsFile)), {});
    // Keys sorted; the texts round-trip byte for byte.
    EXPECT_LT(captionsText.find("\"end\""), captionsText.find("\"start\""));
    EXPECT_LT(captionsText.find("\"start\""), captionsText.find("\"text\""));
    const auto captions = base::jsoncodec::decode<std::vector<DemoCaption>>(Json::parse(captionsText));
    EXPECT_EQ(captions, recorder->captions());
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[1].text, "Curtain “up” — 🎭");

    const Json project = readJson(rig.folder() / "project.json");
    // created comes from the rig's fixed clock. The 400 × 300 size matches the region because the
    // fake screen's scale of 1 makes points and pixels equal.
    const Json expected = {{"name", "Launch demo"},
                           {"created", "2026-10-28T14:42:00Z"},
                           {"duration", events.at("duration")},
                           {"width", 400},
                           {"height", 300},
                           {"hasCamera", false},
                           {"cameraOffset", 0},
                           {"hasAudio", false},
                           {"settings", Json::object()}};
    EXPECT_EQ(project, expected);
    for (const char* key : {"width", "height", "cameraOffset"}) {
        EXPECT_TRUE(project.at(key).is_number_integer()) << key;
    }
}

TEST(DemoRecorderTest, TheFirstFailingSideFileStopsTheRest) {
    {
        SCOPED_TRACE("a cursor position that is not a number");
        DemoRig rig;
        const auto recorder = rig.make(Rect(0, 0, 400, 400));
        recorder->start();
        // The NaN position cannot be written, so events.json fails first and stops the later side
        // files. The movie, finished before them, stays.
        rig.run([&](auto done) { recorder->moveTo({nan, 10}, 0, done); });
        EXPECT_THROW(recorder->finish("nan"), std::runtime_error);
        EXPECT_TRUE(std::filesystem::exists(rig.folder() / "raw.mov"));
        EXPECT_FALSE(std::filesystem::exists(rig.folder() / "events.json"));
        EXPECT_FALSE(std::filesystem::exists(rig.folder() / "captions.json"));
        EXPECT_FALSE(std::filesystem::exists(rig.folder() / "project.json"));
    }
    {
        SCOPED_TRACE("captions.json cannot be written");
        DemoRig rig;
        const auto recorder = rig.make(Rect(0, 0, 400, 400));
        // A directory standing where captions.json goes makes that write fail after events.json is
        // already written.
        std::filesystem::create_directory(rig.folder() / "captions.json");
        recorder->start();
        EXPECT_THROW(recorder->finish("blocked"), std::filesystem::filesystem_error);
        EXPECT_TRUE(std::filesystem::exists(rig.folder() / "events.json"));
        EXPECT_FALSE(std::filesystem::exists(rig.folder() / "project.json"));

        // The writer's own error at the end comes through in its words.
        try {
            // The first finish has already ended the movie, so calling finish again fails in the
            // writer.
            recorder->finish("again");
            ADD_FAILURE() << "no error";
        } catch (const DemoRecorder::Failure& failure) {
            EXPECT_EQ(failure.which(), DemoRecorder::Failure::Case::writer);
            EXPECT_EQ(failure.detail(), "The movie is no longer being written");
        }
    }
}

} // namespace
} // namespace ostrel
