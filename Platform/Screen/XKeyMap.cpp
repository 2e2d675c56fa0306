/*
 * Translates X keyboard input into Mac terms. A keysym is looked up first in a table of ordinary
 * keys, then in a table of modifier keys, then tested against a media-key range; the first hit
 * decides which kind of MacKey comes back. X event state masks become Mac modifier flags bit by
 * bit. XKeyboardMapping copies the server's keycode-to-keysym table once through xcb and answers
 * lookups in both directions from that copy, using only the first keysym in each keycode's row.
 */
#include "Platform/Screen/XKeyMap.hpp"

#include "Platform/UI/KeyEvent.hpp"

#include <cstdlib>
#include <map>
#include <xcb/xcb.h>

namespace platform::screen {

namespace {

namespace K = ui::KeyCode;
namespace F = ui::ModifierFlags;

// Built on the first call as a function-local static and shared afterwards. Letters are keyed by
// their lowercase character codes only, so callers must fold capitals first, as macKeyForKeysym
// does. Two different keysyms map to returnKey.
const std::map<std::uint32_t, std::uint16_t>& keyTable() {
    static const std::map<std::uint32_t, std::uint16_t> table = {
        {'a', K::a},
        {'b', K::b},
        {'c', K::c},
        {'d', K::d},
        {'e', K::e},
        {'f', K::f},
        {'g', K::g},
        {'h', K::h},
        {'i', K::i},
        {'j', K::j},
        {'k', K::k},
        {'l', K::l},
        {'m', K::m},
        {'n', K::n},
        {'o', K::o},
        {'p', K::p},
        {'q', K::q},
        {'r', K::r},
        {'s', K::s},
        {'t', K::t},
        {'u', K::u},
        {'v', K::v},
        {'w', K::w},
        {'x', K::x},
        {'y', K::y},
        {'z', K::z},
        {'0', K::digit0},
        {'1', K::digit1},
        {'2', K::digit2},
        {'3', K::digit3},
        {'4', K::digit4},
        {'5', K::digit5},
        {'6', K::digit6},
        {'7', K::digit7},
        {'8', K::digit8},
        {'9', K::digit9},
        {'=', K::equal},
        {'-', K::minus},
        {']', K::rightBracket},
        {'[', K::leftBracket},
        {'\'', K::quote},
        {';', K::semicolon},
        {'\\', K::backslash},
        {',', K::comma},
        {'/', K::slash},
        {'.', K::period},
        {'`', K::grave},
        {' ', K::space},
        {0xff0d, K::returnKey},
        {0xff8d, K::returnKey},
        {0xff09, K::tab},
        {0xff08, K::deleteKey},
        {0xffff, K::forwardDelete},
        {0xff1b, K::escape},
        {0xff50, K::home},
        {0xff57, K::end},
        {0xff55, K::pageUp},
        {0xff56, K::pageDown},
        {0xff51, K::leftArrow},
        {0xff53, K::rightArrow},
        {0xff54, K::downArrow},
        {0xff52, K::upArrow},
        {0xffbe, K::f1},
        {0xffbf, K::f2},
        {0xffc0, K::f3},
        {0xffc1, K::f4},
        {0xffc2, K::f5},
        {0xffc3, K::f6},
        {0xffc4, K::f7},
        {0xffc5, K::f8},
        {0xffc6, K::f9},
        {0xffc7, K::f10},
        {0xffc8, K::f11},
        {0xffc9, K::f12},
        {0xffca, K::f13},
        {0xffcb, K::f14},
        {0xffcc, K::f15},
    };
    return table;
}

// Several keysyms can map to the same flag, for example four of them to command, so a left and a
// right key give the same modifier.
const std::map<std::uint32_t, std::uint64_t>& modifierTable() {
    static const std::map<std::uint32_t, std::uint64_t> table = {
        {0xffe1, F::shift},    {0xffe2, F::shift},   {0xffe3, F::control}, {0xffe4, F::control},
        {0xffe5, F::capsLock}, {0xffe9, F::option},  {0xffea, F::option},  {0xffeb, F::command},
        {0xffec, F::command},  {0xffe7, F::command}, {0xffe8, F::command},
    };
    return table;
}

// The XF86 keys for volume, brightness and playback: the Mac's system-defined keys.
bool isMediaKey(std::uint32_t keysym) {
    return keysym >= 0x1008ff02 && keysym <= 0x1008ff17;
}

} // namespace

// Capitals are folded to lowercase so that both cases of a letter find one entry. For example, 'A'
// (0x41) becomes 'a' (0x61) and returns Kind::key with K::a and modifierFlag 0.
std::optional<MacKey> macKeyForKeysym(std::uint32_t keysym) {
    if (keysym >= 'A' && keysym <= 'Z') {
        keysym += 'a' - 'A';
    }
    // The key table is checked before the modifier table, so a keysym in both would count as a
    // plain key.
    if (const auto found = keyTable().find(keysym); found != keyTable().end()) {
        return MacKey{MacKey::Kind::key, found->second, 0};
    }
    if (const auto found = modifierTable().find(keysym); found != modifierTable().end()) {
        return MacKey{MacKey::Kind::modifier, 0, found->second};
    }
    if (isMediaKey(keysym)) {
        // A system key carries neither a key code nor a flag; its kind alone marks it.
        return MacKey{MacKey::Kind::systemKey, 0, 0};
    }
    return std::nullopt;
}

// Each bit is tested on its own and the flags are ORed. State 5 (Shift and Control) gives shift |
// control, and any bits other than these five are ignored.
std::uint64_t macModifierFlags(std::uint16_t state) {
    std::uint64_t flags = 0;
    flags |= (state & 1) ? F::shift : 0;    // ShiftMask
    flags |= (state & 2) ? F::capsLock : 0; // LockMask
    flags |= (state & 4) ? F::control : 0;  // ControlMask
    flags |= (state & 8) ? F::option : 0;   // Mod1Mask: Alt
    flags |= (state & 64) ? F::command : 0; // Mod4Mask: Super
    return flags;
}

XKeyboardMapping XKeyboardMapping::read(xcb_connection_t* connection) {
    const auto* setup = xcb_get_setup(connection);
    // The whole keycode range is requested in one round trip.
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    auto* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    // A failed request gives an empty mapping, so keysym() returns 0 and keycode() returns nullopt
    // for every input.
    if (!reply) {
        return {};
    }
    const auto* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
    XKeyboardMapping mapping(setup->min_keycode, reply->keysyms_per_keycode,
                             std::vector<std::uint32_t>(symbols, symbols + length));
    // The reply is allocated by xcb and belongs to the caller; it is freed only after its keysyms
    // have been copied into the vector.
    std::free(reply);
    return mapping;
}

std::uint32_t XKeyboardMapping::keysym(std::uint8_t keycode) const {
    // Each keycode owns a row of perKeycode_ symbols, and index is the first (unshifted) one. With
    // first_ 8 and 7 per keycode, keycode 10 gives index 14.
    const std::size_t index = static_cast<std::size_t>(keycode - first_) * perKeycode_;
    // The index is used only after these checks, so a keycode below first_, an empty mapping or a
    // keycode past the copied rows gives 0.
    if (keycode < first_ || perKeycode_ == 0 || index >= symbols_.size()) {
        return 0;
    }
    return symbols_[index];
}

std::optional<std::uint8_t> XKeyboardMapping::keycode(std::uint32_t keysym) const {
    // Steps a whole row at a time, so only unshifted symbols can match. The lowest keycode wins
    // when several keys type the same symbol.
    for (std::size_t i = 0; perKeycode_ != 0 && i < symbols_.size(); i += perKeycode_) {
        if (symbols_[i] == keysym) {
            // Turns the flat index back into a keycode. With first_ 8 and 7 per keycode, i = 14
            // gives 10.
            return static_cast<std::uint8_t>(first_ + i / perKeycode_);
        }
    }
    return std::nullopt;
}

} // namespace platform::screen
