/*
 * Films a demo: a repeating scheduler timer captures the app's own windows inside the region,
 * draws them over the backdrop and appends each frame to a movie. Scripted calls meanwhile move a
 * simulated cursor, record clicks, type text and open captions. Each scripted action is a chain of
 * scheduler callbacks that ends by calling its Done, so a script runs its steps in order by
 * nesting them. Cursor samples and clicks are stored as fractions of the region. make checks the
 * inputs and returns a shared_ptr, start begins timing and filming, and finish stops the timer,
 * closes the movie and writes the side files.
 */
#include "OstrelKit/Demo/DemoRecorder.hpp"

#include "OstrelKit/Demo/DemoAnchors.hpp"
#include "OstrelKit/Demo/DemoFrame.hpp"
#include "Platform/Runtime/Graphemes.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <system_error>

namespace ostrel {

using base::Point;
using base::Rect;
namespace media = platform::media;

namespace {

// Seconds from reaching a click target to the click, and from the click to the end of the step.
constexpr double clickSettle = 0.12;
constexpr double clickRelease = 0.18;
// A space pauses this many times the per-character delay.
constexpr double spacePause = 1.6;
// Captions that last this many seconds or less are dropped.
constexpr double shortestCaption = 0.2;

bool isFinite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// An empty region would make every cursor position a division by zero.
void checkRegion(const Rect& region) {
    if (!isFinite(region) || region.isEmpty()) {
        throw DemoRecorder::Failure::writer(
            "The region to record must be a rectangle wider and higher than zero points.");
    }
}

// One step per frame interval, at least one; the fraction of a step is dropped.
int glideSteps(double duration, int fps) {
    const double steps = std::floor(duration * fps);
    // Capped so the int cast cannot overflow; 0.5 s at 30 fps gives 15 steps, and any duration
    // shorter than one frame gives 1.
    return steps >= 1 ? int(std::min(steps, 1.0e9)) : 1;
}

void call(const DemoRecorder::Done& done) {
    // An empty Done ends the chain quietly.
    if (done) {
        done();
    }
}

} // namespace

double steadySeconds() {
    // Monotonic seconds, unaffected by changes to the wall clock.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<DemoRecorder> DemoRecorder::make(DemoEnvironment environment, std::filesystem::path folder,
                                                 const Rect& region, int fps, std::vector<Color> backdrop) {
    // The scheduler, the window capture and both clocks are called later without checks, so all of
    // them are required here.
    if (environment.scheduler == nullptr || !environment.windows || !environment.mediaClock ||
        !environment.clock) {
        throw std::invalid_argument("a demo recorder needs a scheduler, windows and clocks");
    }
    checkRegion(region);
    if (fps < 1) {
        throw Failure::writer("The frame rate must be at least 1 frame per second, not " +
                              std::to_string(fps) + ".");
    }
    // Returned as a shared_ptr, which shared_from_this in start and sleep relies on.
    return std::shared_ptr<DemoRecorder>(
        new DemoRecorder(std::move(environment), std::move(folder), region, fps, std::move(backdrop)));
}

DemoRecorder::DemoRecorder(DemoEnvironment environment, std::filesystem::path folder, const Rect& region,
                           int fps, std::vector<Color> backdrop)
    : environment_(std::move(environment)), folder_(std::move(folder)),
      region_(demogeometry::integral(region)), fps_(fps), backdrop_(std::move(backdrop)) {
    // The scale comes from the region as given, while the pixel size comes from the widened
    // integral region.
    scale_ = demogeometry::outputScale(environment_.windows->screens(), region);
    pixelSize_ = demogeometry::pixelSize(scale_, region_);

    std::filesystem::create_directories(folder_);
    const auto movie = folder_ / "raw.mov";
    std::error_code ignored;
    // Any earlier movie is removed first, and a failure to remove it is ignored.
    std::filesystem::remove(movie, ignored);
    // The average bit rate is 8 times the pixel count, and key frames come at most fps frames
    // apart, which is one second.
    writer_ = std::make_unique<media::MovieWriter>(
        movie, media::MovieSettings{.width = pixelSize_.width,
                                    .height = pixelSize_.height,
                                    .averageBitRate = std::int64_t(pixelSize_.width) * pixelSize_.height * 8,
                                    .maxKeyFrameInterval = fps_,
                                    .framesPerSecond = fps_});
    canvas_ = media::Picture(pixelSize_.width, pixelSize_.height);
    // The cursor starts at the centre of the region as it was passed, before widening.
    cursor_ = region.center();
}

double DemoRecorder::elapsed() const {
    // Media-clock seconds since start, or 0 before it.
    return startTime_ ? environment_.mediaClock() - *startTime_ : 0;
}

void DemoRecorder::start() {
    // A second start is ignored, so the timer is scheduled only once.
    if (startTime_) {
        return;
    }
    startTime_ = environment_.mediaClock();
    // The cursor log and the movie both get a sample at time zero.
    logCursor();
    captureFrame();
    // The timer holds the recorder until finish() stops it.
    timer_ = environment_.scheduler->scheduleRepeating(1.0 / fps_, 0,
                                                       [self = shared_from_this()] { self->captureFrame(); });
}

void DemoRecorder::setRegion(const Rect& region) {
    checkRegion(region);
    region_ = demogeometry::integral(region);
}

void DemoRecorder::captureFrame() {
    // Nothing is filmed before start or once the writer has stopped writing.
    if (!startTime_ || !writer_->isWriting()) {
        return;
    }
    const double t = elapsed();
    // A tick that comes too soon after the last frame would crowd two frames into one interval.
    if (t - lastFrameTime_ < 0.5 / fps_) {
        return;
    }
    WindowCapture& windows = *environment_.windows;
    const auto own = windows.ownWindows();
    // A failed window list counts as a failed capture, while an empty list is skipped without
    // counting.
    if (!own) {
        ++failedCaptures_;
        return;
    }
    if (own->empty()) {
        return;
    }
    const auto image = windows.image(*own, demogeometry::captureRect(region_, windows.screens()));
    if (!image || image->isEmpty()) {
        ++failedCaptures_;
        return;
    }
    drawDemoFrame(canvas_, backdrop_, *image);
    try {
        // Frames are stamped with elapsed media time rather than a frame index, so late ticks keep
        // real timing.
        writer_->append(canvas_, t);
    } catch (const media::MovieError&) {
        // The movie simply has one frame fewer.
        return;
    }
    // Only a written frame advances lastFrameTime_ and the count that finish checks.
    lastFrameTime_ = t;
    ++framesWritten_;
}

CursorSample DemoRecorder::cursorSample() const {
    // x is the fraction across the region; y is flipped, so a cursor at minY gives 1 and one at
    // maxY gives 0.
    return {elapsed(), (cursor_.x - region_.minX()) / region_.width(),
            1 - (cursor_.y - region_.minY()) / region_.height()};
}

void DemoRecorder::logCursor() {
    cursorLog_.push_back(cursorSample());
}

void DemoRecorder::recordClick() {
    clicks_.push_back(cursorSample());
}

void DemoRecorder::sleep(double seconds, Done then) {
    // Negative and non-finite delays become 0.
    const double delay = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    // The captured shared_ptr keeps the recorder alive until the callback runs.
    environment_.scheduler->scheduleOnce(delay,
                                         [self = shared_from_this(), then = std::move(then)] { then(); });
}

void DemoRecorder::wait(double seconds, Done done) {
    sleep(seconds, [done = std::move(done)] { call(done); });
}

void DemoRecorder::moveTo(Point target, double duration, Done done) {
    const int steps = glideSteps(duration, fps_);
    // Starting at step 1, each of the steps waits duration/steps, so the glide takes the whole
    // duration.
    glide(cursor_, target, 1, steps, duration / steps, std::move(done));
}

void DemoRecorder::glide(Point from, Point target, int step, int steps, double pause, Done done) {
    // The last step lands exactly on the target rather than on the eased estimate.
    if (step == steps) {
        cursor_ = target;
    } else {
        const double eased = demogeometry::easeInOut(double(step) / steps);
        cursor_ = {from.x + (target.x - from.x) * eased, from.y + (target.y - from.y) * eased};
    }
    logCursor();
    // Captures a raw this; the shared_ptr captured inside sleep keeps the recorder alive.
    sleep(pause, [this, from, target, step, steps, pause, done = std::move(done)]() mutable {
        if (step == steps) {
            call(done);
        } else {
            glide(from, target, step + 1, steps, pause, std::move(done));
        }
    });
}

void DemoRecorder::moveToAnchor(const std::string& anchor, double duration, Done done) {
    const auto& frames = DemoAnchors::shared().frames;
    const auto found = frames.find(anchor);
    if (found == frames.end()) {
        // A missing anchor is reported and skipped, so the script goes on.
        std::ostream& out = environment_.out != nullptr ? *environment_.out : std::cout;
        out << "demo: no anchor " << anchor << std::endl;
        call(done);
        return;
    }
    moveTo(found->second.center(), duration, std::move(done));
}

void DemoRecorder::clickAt(Point target, double duration, Done done) {
    // The click sequence runs as the move's continuation.
    moveTo(target, duration, clickHere(std::move(done)));
}

void DemoRecorder::click(const std::string& anchor, double duration, Done done) {
    moveToAnchor(anchor, duration, clickHere(std::move(done)));
}

DemoRecorder::Done DemoRecorder::clickHere(Done done) {
    // Waits to settle, records a click at the current cursor, then waits out the release before
    // calling done; together this adds 0.3 s.
    return [this, done = std::move(done)]() mutable {
        sleep(clickSettle, [this, done = std::move(done)]() mutable {
            recordClick();
            sleep(clickRelease, [done = std::move(done)] { call(done); });
        });
    };
}

void DemoRecorder::type(const std::string& text, TextSink into, double perCharacter, Done done) {
    // Split into graphemes so that a multi-code-point character is typed as one key; the list is
    // shared by the whole chain.
    typeFrom(std::make_shared<const std::vector<std::string>>(platform::runtime::graphemes(text)), 0, {},
             std::move(into), perCharacter, std::move(done));
}

void DemoRecorder::typeFrom(std::shared_ptr<const std::vector<std::string>> keys, std::size_t index,
                            std::string typed, TextSink into, double perCharacter, Done done) {
    if (index == keys->size()) {
        call(done);
        return;
    }
    const std::string& key = (*keys)[index];
    typed += key;
    if (into) {
        // The sink gets everything typed so far, not just the new key.
        into(typed);
    }
    // At 0.1 s per character, a space waits 0.16 s.
    const double pause = key == " " ? spacePause * perCharacter : perCharacter;
    sleep(pause, [this, keys, index, typed = std::move(typed), into = std::move(into), perCharacter,
                  done = std::move(done)]() mutable {
        typeFrom(keys, index + 1, std::move(typed), std::move(into), perCharacter, std::move(done));
    });
}

void DemoRecorder::caption(std::string text) {
    // A new caption closes the open one at this moment, so captions never overlap.
    closeCaption();
    openCaption_ = OpenCaption{elapsed(), std::move(text)};
}

void DemoRecorder::clearCaption() {
    closeCaption();
}

void DemoRecorder::closeCaption() {
    if (openCaption_) {
        const double now = elapsed();
        // A caption replaced within 0.2 s of opening is dropped.
        if (now - openCaption_->start > shortestCaption) {
            captions_.push_back({openCaption_->start, now, std::move(openCaption_->text)});
        }
    }
    openCaption_.reset();
}

void DemoRecorder::finish(const std::string& name) {
    closeCaption();
    // Stopping the timer ends further ticks and releases its hold on the recorder; the capture
    // after it films the final state.
    if (timer_) {
        environment_.scheduler->invalidate(*timer_);
        timer_.reset();
    }
    captureFrame();
    // The duration is read after the last frame.
    const double duration = elapsed();
    if (framesWritten_ < 1) {
        // Nothing could be filmed: leave no unplayable movie behind.
        writer_->cancel();
        throw Failure::writer("No frames were captured (" + std::to_string(failedCaptures_) +
                              " failed). Is the window on screen inside the region?");
    }
    try {
        // Writer errors are rethrown as the recorder's own Failure.
        writer_->finish();
    } catch (const media::MovieError& error) {
        throw Failure::writer(error.what());
    }
    // The side files get the cursor log, the clicks and the captions, along with the wall-clock
    // creation time.
    writeSideFiles(folder_, {.name = name,
                             .created = environment_.clock(),
                             .duration = duration,
                             .width = pixelSize_.width,
                             .height = pixelSize_.height,
                             .cursor = cursorLog_,
                             .clicks = clicks_,
                             .captions = captions_});
}

} // namespace ostrel
