#include "Corvelane/Dropdown/StageHeader.hpp"

#include "Corvelane/DesignKit/CurtainGeometry.hpp"
#include "Corvelane/DesignKit/Motion.hpp"
#include "Corvelane/DesignKit/Proscenium.hpp"
#include "Corvelane/DesignKit/RollingNumeral.hpp"
#include "Corvelane/DesignKit/Tally.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "CorvelaneCore/Stage/Fmt.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {

constexpr double headerHeight = 148;
constexpr double numeralSize = 54;

Font condensed(double size) {
    return Font::system(size, FontWeight::heavy).withWidth(FontWidth::condensed);
}

View countdownNumeral(int n) {
    return Text(std::to_string(n))
        .font(condensed(numeralSize).monospacedDigit())
        .foregroundStyle(Theme::lightGlow)
        .shadow(Theme::lightFill.opacity(0.8), 14);
}

// The source's sentence, else how the show started, else nothing.
std::string sourceLine(const Show& show) {
    if (show.source()) {
        return show.source()->sentence();
    }
    return show.current() ? show.current()->how : std::string();
}

// What stands on the stage: the countdown, or the on-air lamp, the running clock and the source.
// The clock reads the store's published time, as the status item's title does, so the two agree.
View onStage(const StageStore& store) {
    std::vector<View> content;
    if (const auto n = store.countdown()) {
        content = {
            RollingNumeral(int(*n), numeralSize * 0.3, countdownNumeral),
            Text("STANDBY").font(condensed(12)).tracking(3).foregroundStyle(Theme::lightGlow.opacity(0.75)),
        };
    } else {
        const Show& show = store.show();
        content = {
            HStack({VerticalAlignment::center, 6},
                   {Tally(7), Text("ON STAGE")
                                  .font(condensed(13))
                                  .tracking(3)
                                  .foregroundStyle(Color::white.opacity(0.9))}),
            Text(Fmt::clock(show.elapsed(store.now()).value_or(0)))
                .font(Font::system(30, FontWeight::semibold, FontDesign::monospaced).monospacedDigit())
                .foregroundStyle(Theme::lightGlow),
            Text(sourceLine(show))
                .font(Theme::Typo::small)
                .foregroundStyle(Color::white.opacity(0.62))
                .lineLimit(1)
                .truncationMode(TruncationMode::middle),
        };
    }
    return VStack({HorizontalAlignment::center, 4}, std::move(content)).padding(Edges::top, 14);
}

// What is written on the closed curtain.
View onCurtain(const StageStore& store) {
    std::string line;
    if (store.detecting()) {
        line = store.detecting()->name + " is starting to share…";
    } else {
        line = store.settings().autoStart ? "Waiting in the wings for a share or recording"
                                          : "Automatic start is off";
    }
    return VStack({HorizontalAlignment::center, 5},
                  {
                      Text("HOUSE OPEN")
                          .font(condensed(17))
                          .tracking(4)
                          .foregroundStyle(Theme::lightGlow.opacity(0.92))
                          .shadow(Color::black.opacity(0.5), 2, 0, 1),
                      // A long name gives way in the middle, so what it is doing stays readable.
                      Text(line)
                          .font(Theme::Typo::small)
                          .foregroundStyle(Color::white.opacity(0.72))
                          .lineLimit(1)
                          .truncationMode(TruncationMode::middle),
                  })
        .padding(Edges::top, 12)
        // Clear of the frame's rounded edges.
        .padding(Edges::horizontal, Theme::Space::m);
}

std::string accessibilityText(const StageStore& store) {
    const ShowPhase& phase = store.phase();
    if (phase.standbyUntil()) {
        return "Standby, " + std::to_string(store.countdown().value_or(0));
    }
    if (phase.isDark()) {
        return "House open. Nothing is being shared.";
    }
    const Show& show = store.show();
    return "On stage for " + Fmt::duration(show.elapsed(store.now()).value_or(0)) + ". " +
           (show.source() ? show.source()->sentence() : std::string());
}

struct Lighting {
    double open;
    double lit;
};

Lighting lighting(const StageStore& store) {
    const ShowPhase& phase = store.phase();
    if (phase.isLive()) {
        return {1, 1};
    }
    return {phase.standbyUntil() ? 0.42 : 0.0, store.countdown() ? 0.45 : 0.0};
}

} // namespace

StageHeader::operator View() const {
    const Lighting stage = lighting(*store);
    // Only what the drawing shows is read out: a curtain's text while it is closed, the stage's otherwise.
    const View header =
        Proscenium(stage.open, stage.lit, headerHeight,
                   onStage(*store).accessibilityHidden(curtain::stageOpacity(stage.open) == 0),
                   onCurtain(*store).accessibilityHidden(curtain::frontOpacity(stage.open) == 0));
    return MotionAnimation(header, Motion::curtain, stage.open)
        .accessibilityElement(AccessibilityChildBehavior::combine)
        .accessibilityLabel(accessibilityText(*store));
}

} // namespace corvelane
