#pragma once

#include "Foundation/Geometry.hpp"
#include "Foundation/Time.hpp"
#include "OstrelKit/Demo/DemoGeometry.hpp"
#include "OstrelKit/Demo/DemoSideFiles.hpp"
#include "OstrelKit/Demo/WindowCapture.hpp"
#include "OstrelKit/Ostrel/BrandStore.hpp"
#include "Platform/Media/MovieWriter.hpp"
#include "Platform/Media/Picture.hpp"
#include "Platform/Runtime/Scheduler.hpp"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel {

// Seconds on a monotonic clock that never goes back.
double steadySeconds();

// What a recorder needs of the process around it.
struct DemoEnvironment {
    // The main loop: the frame timer and every pause of a script run on it.
    platform::runtime::Scheduler* scheduler = nullptr;
    // The app's own windows.
    std::shared_ptr<WindowCapture> windows;
    // The media clock, in seconds.
    std::function<double()> mediaClock = steadySeconds;
    // The date the project file records.
    base::Clock clock = [] { return std::chrono::system_clock::now(); };
    // Where a missing anchor is reported.
    std::ostream* out = nullptr; // standard output when not set
};

// Films the app's own windows inside a region of the screen over a colour backdrop, while a
// script running on the main loop moves a virtual cursor, clicks, types and shows captions. The
// movie (raw.mov) shows no pointer: the cursor path, clicks, captions and a project description go
// to three JSON files beside it for a later editing step.
//
// Call start() once before anything else and finish() at the end; a new recording takes a new
// recorder. The operations that take time call `done` on the main loop when they are over, and
// frames keep being captured meanwhile. Main thread only.
class DemoRecorder : public std::enable_shared_from_this<DemoRecorder> {
public:
    using Caption = DemoCaption;
    using Done = std::function<void()>;
    using TextSink = std::function<void(const std::string&)>;

    class Failure : public std::runtime_error {
    public:
        enum class Case { writer, noAnchor };
        static Failure writer(const std::string& message) { return Failure(Case::writer, message, message); }
        static Failure noAnchor(const std::string& name) {
            return Failure(Case::noAnchor, name, "no anchor " + name);
        }
        Case which() const { return case_; }
        // The writer's message, or the anchor's name.
        const std::string& detail() const { return detail_; }

    private:
        Failure(Case c, std::string detail, const std::string& what)
            : std::runtime_error(what), case_(c), detail_(std::move(detail)) {}
        Case case_;
        std::string detail_;
    };

    // Readies the movie writer on folder/raw.mov for `region` (global screen points, y up) at
    // `fps` frames per second. An empty region or a rate below 1 is refused with Failure::writer
    // before anything is created; otherwise the folder's or the writer's own error is thrown.
    static std::shared_ptr<DemoRecorder> make(DemoEnvironment environment, std::filesystem::path folder,
                                              const base::Rect& region, int fps, std::vector<Color> backdrop);

    // Starts the movie at time 0, logs the cursor, captures the first frame and starts the timer.
    void start();
    // Films another region from now on, scaled into the same pixel size. An empty region is
    // refused with Failure::writer and the old one kept.
    void setRegion(const base::Rect& region);

    void wait(double seconds, Done done);
    // Glides the cursor there in about `duration` seconds, one eased step per frame interval.
    void moveTo(base::Point target, double duration, Done done);
    // Glides to the centre of a tagged view; a missing one is reported and skipped.
    void moveToAnchor(const std::string& anchor, double duration, Done done);
    // Glides there, then clicks: 0.12 s, the click, 0.18 s.
    void clickAt(base::Point target, double duration, Done done);
    // The same at a tagged view; a missing one still clicks wherever the cursor is.
    void click(const std::string& anchor, double duration, Done done);
    void recordClick();
    // Hands `into` ever longer beginnings of the text, one character at a time, pausing
    // `perCharacter` seconds after each (1.6 times that after a space).
    void type(const std::string& text, TextSink into, double perCharacter, Done done);
    // Closes the open caption and opens this one.
    void caption(std::string text);
    // A caption shown for 0.2 s or less is dropped.
    void clearCaption();
    // Stops, completes the movie and writes the side files. Failure::writer when no frame was
    // captured (the movie is removed) or the writer fails; a side file's error as it is.
    void finish(const std::string& name);

    const std::filesystem::path& folder() const { return folder_; }
    const base::Rect& region() const { return region_; }
    // Seconds since start(); 0 before it.
    double elapsed() const;
    int framesWritten() const { return framesWritten_; }
    int failedCaptures() const { return failedCaptures_; }
    int fps() const { return fps_; }
    double scale() const { return scale_; }
    demogeometry::PixelSize pixelSize() const { return pixelSize_; }
    base::Point cursor() const { return cursor_; }
    const std::vector<CursorSample>& cursorLog() const { return cursorLog_; }
    const std::vector<CursorSample>& clicks() const { return clicks_; }
    const std::vector<Caption>& captions() const { return captions_; }

private:
    struct OpenCaption {
        double start;
        std::string text;
    };

    DemoRecorder(DemoEnvironment environment, std::filesystem::path folder, const base::Rect& region, int fps,
                 std::vector<Color> backdrop);

    void captureFrame();
    CursorSample cursorSample() const;
    void logCursor();
    // Once the cursor is there: a pause, the click, another pause, then `done`.
    Done clickHere(Done done);
    void glide(base::Point from, base::Point target, int step, int steps, double pause, Done done);
    void typeFrom(std::shared_ptr<const std::vector<std::string>> keys, std::size_t index, std::string typed,
                  TextSink into, double perCharacter, Done done);
    // Pauses on the main loop, keeping the recorder alive until `then` runs.
    void sleep(double seconds, Done then);
    void closeCaption();

    DemoEnvironment environment_;
    std::filesystem::path folder_;
    base::Rect region_;
    int fps_;
    double scale_ = 1;
    std::vector<Color> backdrop_;
    demogeometry::PixelSize pixelSize_;
    std::unique_ptr<platform::media::MovieWriter> writer_;
    // The one frame buffer, drawn afresh for every frame.
    platform::media::Picture canvas_;
    // Absent until start(): a media clock may well read 0 at that moment.
    std::optional<double> startTime_;
    std::optional<platform::runtime::TimerId> timer_;
    double lastFrameTime_ = -1;
    int failedCaptures_ = 0;
    int framesWritten_ = 0;
    base::Point cursor_;
    std::vector<CursorSample> cursorLog_;
    std::vector<CursorSample> clicks_;
    std::vector<Caption> captions_;
    std::optional<OpenCaption> openCaption_;
};

} // namespace ostrel
