/*
 * Builds the ordered cue lists, each pairing an effect key with the value to set, for a whole show
 * from a StagePlan or for a single switch. The show list follows a fixed order of plan flags. App
 * hiding expands into one cue per app, and the display resolution comes last when the main display
 * can take it. App cues are sorted by a name order that decodes UTF-8, folds case for Latin, Greek
 * and Cyrillic, and compares first without Latin-1 accents, then with them. Questions about
 * running apps, displays and input devices all go through the StageSystem passed in.
 */
#include "CorvelaneCore/Stage/CueSheet.hpp"

#include <algorithm>
#include <cstdint>

namespace corvelane::CueSheet {

namespace {

// Next code point of UTF-8 text; a malformed byte stands for itself.
char32_t nextCodePoint(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte sets the sequence length: below 0x80 is one byte, 110xxxxx two, 1110xxxx three
    // and 11110xxx four. A stray continuation byte or any higher lead gives 0 and is returned on
    // its own.
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    // A single byte, a bad lead, or a sequence cut off by the end of the text moves one byte and
    // returns the lead unchanged. Every path moves i forward, so the loop in compareFolded ends.
    if (length <= 1 || i + length > text.size()) {
        ++i;
        return lead;
    }
    // 0x7F >> length keeps the lead's payload bits. Example: "é" is C3 A9, and length 2 gives mask
    // 0x1F and point 0x03. The continuation then gives (0x03 << 6) | 0x29 = 0xE9.
    char32_t point = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        // A byte that is not 10xxxxxx ends the sequence early. Only the lead is consumed, and the
        // bad byte is read again as the next code point.
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return lead;
        }
        point = (point << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return point;
}

// Simple case folding for the scripts app names mostly use: Latin, Greek, Cyrillic.
char32_t fold(char32_t c) {
    // These capitals sit 0x20 below their small letters, so 'A' (0x41) becomes 0x61.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c == 0x178) {
        return 0xFF;
    }
    // This Cyrillic block sits 0x50 below its small forms: 0x400 folds to 0x450.
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x178 &&
        c != 0x17F) {
        // Latin Extended-A pairs capitals with the next code point, switching parity at 0x139.
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // Example: 0x100 is even outside the odd range, so it folds to 0x101. 0x139 is odd inside
        // that range and folds to 0x13A, while 0x148 is left as it is.
        const bool capital = oddPairs ? (c % 2 == 1) : (c % 2 == 0);
        return capital ? c + 1 : c;
    }
    return c;
}

// The base letter of an accented Latin-1 letter (after folding), so "émile" sorts among the e's.
char32_t base(char32_t c) {
    if (c < 0xDF || c > 0xFF) {
        return c;
    }
    // Indexed by c - 0xDF, so the table needs one entry for each code point from 0xDF through
    // 0xFF. compareFolded calls this only after fold, so it sees small forms.
    static constexpr char32_t letters[] = U"saaaaaaaceeeeiiiidnooooo\xF7ouuuuyty";
    return letters[c - 0xDF];
}

// Compares folded text; `primary` also drops accents.
int compareFolded(const std::string& a, const std::string& b, bool primary) {
    std::size_t i = 0;
    std::size_t j = 0;
    // Walks both strings in step, one code point from each, and the first pair that differs
    // decides the result.
    while (i < a.size() && j < b.size()) {
        char32_t x = fold(nextCodePoint(a, i));
        char32_t y = fold(nextCodePoint(b, j));
        if (primary) {
            x = base(x);
            y = base(y);
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // When one string runs out first, it sorts first: "Mail" against "Mailbox" gives -1. When both
    // are used up, the result is 0.
    return (i < a.size()) - (j < b.size());
}

// A cue on the empty target, for effects that belong to no single app or device.
Cue wholeMac(EffectKind kind, JournalValue value) {
    return Cue{EffectKey(kind, ""), std::move(value)};
}

Cue on(EffectKind kind) {
    return wholeMac(kind, JournalValue::boolean(true));
}

} // namespace

bool nameLess(const std::string& a, const std::string& b) {
    const int primary = compareFolded(a, b, true);
    // Accents only break ties. "emile" and "Émile" are equal on the primary pass, then 0x65
    // against 0xE9 puts "emile" first. Names equal on both passes, such as "Mail" and "mail", are
    // neither less than the other.
    return primary != 0 ? primary < 0 : compareFolded(a, b, false) < 0;
}

std::vector<Cue> hideApps(StageSystem& system, const KeepSet& keep, const WaitingHidden& waiting) {
    std::vector<AppInfo> apps;
    for (AppInfo& app : system.runningApps()) {
        // An app that is already hidden still counts as shown when its hidden state is a change of
        // ours waiting to be put back. It gets a cue again and so stays hidden.
        const bool shown = !app.isHidden || waiting.contains(EffectKey::app(app).target);
        if (app.isRegular && shown && !keep.contains(app.bundleID)) {
            // Moves the app out of the list runningApps returned; that list is not read again
            // after the loop.
            apps.push_back(std::move(app));
        }
    }
    // stable_sort keeps the runningApps order for names that nameLess finds equal, so the cue
    // order repeats from run to run.
    std::stable_sort(apps.begin(), apps.end(),
                     [](const AppInfo& a, const AppInfo& b) { return nameLess(a.name, b.name); });
    std::vector<Cue> list;
    list.reserve(apps.size());
    for (const AppInfo& app : apps) {
        list.push_back(Cue{EffectKey::app(app), JournalValue::boolean(true)});
    }
    return list;
}

std::vector<Cue> cues(const StagePlan& plan, StageSystem& system, const KeepSet& keep,
                      const WaitingHidden& waiting) {
    std::vector<Cue> list;
    // Each flag appends in this fixed order, which is the claiming order. Moving a block changes
    // the order in which changes are claimed.
    if (plan.hideDesktopIcons) {
        list.push_back(on(EffectKind::desktopIcons));
    }
    if (plan.hideOtherApps) {
        for (Cue& cue : hideApps(system, keep, waiting)) {
            list.push_back(std::move(cue));
        }
    }
    if (plan.backdrop) {
        list.push_back(on(EffectKind::backdrop));
    }
    if (plan.tidyMenuBar) {
        list.push_back(on(EffectKind::menuBarTidy));
    }
    if (plan.hideDock) {
        list.push_back(on(EffectKind::dockAutohide));
    }
    if (plan.darkMode) {
        list.push_back(on(EffectKind::darkMode));
    }
    if (plan.muteAlerts) {
        // Muting alerts sets the alert volume to the number 0 rather than to a boolean.
        list.push_back(wholeMac(EffectKind::alertVolume, JournalValue::number(0)));
    }
    if (plan.doNotDisturb) {
        list.push_back(on(EffectKind::doNotDisturb));
    }
    if (plan.keepAwake) {
        list.push_back(on(EffectKind::keepAwake));
    }
    // A resolution the main display cannot show leaves no cue; the show records why.
    if (plan.resolution) {
        // With no main display, or no mode value for the requested resolution on it, no display
        // cue is added. Otherwise the target is the display number as decimal text.
        if (const auto display = system.mainDisplay()) {
            if (auto value = system.displayModeValue(*plan.resolution, *display)) {
                list.push_back(
                    Cue{EffectKey(EffectKind::displayMode, std::to_string(*display)), std::move(*value)});
            }
        }
    }
    return list;
}

std::vector<Cue> cues(SwitchKind kind, StageSystem& system, const KeepSet& keep,
                      const WaitingHidden& waiting) {
    switch (kind) {
    case SwitchKind::hideOtherApps:
        return hideApps(system, keep, waiting);
    case SwitchKind::muteMic:
        // Without a default input device there is nothing to mute, so the list is empty.
        if (auto device = system.defaultInputDevice()) {
            return {Cue{EffectKey(EffectKind::micMute, *device), JournalValue::boolean(true)}};
        }
        return {};
    case SwitchKind::muteAlerts:
        return {wholeMac(EffectKind::alertVolume, JournalValue::number(0))};
    // This case must stay ahead of default, because kind() gives no effect for the screen saver
    // and default dereferences that result.
    case SwitchKind::screenSaver:
        return {};
    default:
        // Every remaining switch maps to a single effect set to true on the empty target.
        return {on(*CueSheet::kind(kind))};
    }
}

std::optional<EffectKind> kind(SwitchKind kind) {
    switch (kind) {
    case SwitchKind::hideDesktopIcons:
        return EffectKind::desktopIcons;
    case SwitchKind::hideDock:
        return EffectKind::dockAutohide;
    case SwitchKind::hideOtherApps:
        return EffectKind::appHidden;
    case SwitchKind::tidyMenuBar:
        return EffectKind::menuBarTidy;
    case SwitchKind::backdrop:
        return EffectKind::backdrop;
    case SwitchKind::darkMode:
        return EffectKind::darkMode;
    case SwitchKind::doNotDisturb:
        return EffectKind::doNotDisturb;
    case SwitchKind::keepAwake:
        return EffectKind::keepAwake;
    case SwitchKind::muteAlerts:
        return EffectKind::alertVolume;
    case SwitchKind::muteMic:
        return EffectKind::micMute;
    case SwitchKind::spotlight:
        return EffectKind::spotlight;
    case SwitchKind::lockKeyboard:
        return EffectKind::keyboardLock;
    case SwitchKind::screenSaver:
        return std::nullopt;
    }
    // Reached only for a value outside the listed enumerators.
    return std::nullopt;
}

} // namespace corvelane::CueSheet
