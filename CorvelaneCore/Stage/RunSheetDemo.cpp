/*
 * Builds a finished sample run sheet from eight fixed effect keys. All of them are applied at the
 * start, then put back in reverse order after the given number of minutes.
 */
#include "CorvelaneCore/Stage/RunSheet.hpp"

#include <array>
#include <cstddef>

namespace corvelane {

namespace {

const std::array<EffectKey, 8>& demoKeys() {
    // Built once on the first call. The order here is the cue order, and the strike walks it
    // backwards.
    static const std::array<EffectKey, 8> keys{
        EffectKey(EffectKind::desktopIcons),
        EffectKey(EffectKind::appHidden, "com.apple.Safari#503#Safari"),
        EffectKey(EffectKind::appHidden, "com.apple.mail#504#Mail"),
        EffectKey(EffectKind::appHidden, "com.tinyspeck.slackmacgap#505#Slack"),
        EffectKey(EffectKind::dockAutohide),
        EffectKey(EffectKind::alertVolume),
        EffectKey(EffectKind::doNotDisturb),
        EffectKey(EffectKind::keepAwake),
    };
    return keys;
}

} // namespace

RunSheet RunSheet::demo(TimePoint start, std::int64_t minutes, std::string how,
                        std::optional<CaptureSource> source, EndReason reason, int leftAlone) {
    RunSheet sheet(start, std::move(how), std::move(source));
    const auto& keys = demoKeys();
    for (const EffectKey& key : keys) {
        sheet.cues.emplace_back(key, CueOutcome::applied(), start);
    }
    // The end is start plus minutes * 60 seconds, so duration() gives minutes * 60: 30 minutes
    // gives 1800.
    const TimePoint end = addSeconds(start, static_cast<double>(minutes) * 60.0);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The first leftAlone strike records are marked as left alone. Because the strike runs
        // backwards, these are the last keys: leftAlone 2 marks keepAwake and doNotDisturb. A
        // count of zero or less marks none, and eight or more marks all.
        const bool leftByUser = static_cast<std::ptrdiff_t>(i) < leftAlone;
        sheet.strike.emplace_back(keys[keys.size() - 1 - i],
                                  leftByUser ? CueOutcome::leftAlone() : CueOutcome::restored(), end);
    }
    sheet.endedAt = end;
    sheet.reason = reason;
    return sheet;
}

} // namespace corvelane
