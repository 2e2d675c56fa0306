/*
 * Builds key events in the Mac's terms. A key code is looked up first in the US printable table,
 * where shift or (for letters) caps lock picks the upper character, then in specialCharacters for
 * control and function-key characters. typing runs the other way, from a character to the key and
 * shift that make it.
 */
#include "Platform/UI/KeyEvent.hpp"

#include <array>

namespace platform::ui {

namespace {

// A printable key: its code and the characters it types without and with shift.
struct Printable {
    std::uint16_t code;
    char plain;
    char shifted;
};

// The US layout's printable keys.
constexpr std::array<Printable, 47> printable{{
    {KeyCode::a, 'a', 'A'},           {KeyCode::b, 'b', 'B'},      {KeyCode::c, 'c', 'C'},
    {KeyCode::d, 'd', 'D'},           {KeyCode::e, 'e', 'E'},      {KeyCode::f, 'f', 'F'},
    {KeyCode::g, 'g', 'G'},           {KeyCode::h, 'h', 'H'},      {KeyCode::i, 'i', 'I'},
    {KeyCode::j, 'j', 'J'},           {KeyCode::k, 'k', 'K'},      {KeyCode::l, 'l', 'L'},
    {KeyCode::m, 'm', 'M'},           {KeyCode::n, 'n', 'N'},      {KeyCode::o, 'o', 'O'},
    {KeyCode::p, 'p', 'P'},           {KeyCode::q, 'q', 'Q'},      {KeyCode::r, 'r', 'R'},
    {KeyCode::s, 's', 'S'},           {KeyCode::t, 't', 'T'},      {KeyCode::u, 'u', 'U'},
    {KeyCode::v, 'v', 'V'},           {KeyCode::w, 'w', 'W'},      {KeyCode::x, 'x', 'X'},
    {KeyCode::y, 'y', 'Y'},           {KeyCode::z, 'z', 'Z'},      {KeyCode::digit1, '1', '!'},
    {KeyCode::digit2, '2', '@'},      {KeyCode::digit3, '3', '#'}, {KeyCode::digit4, '4', '$'},
    {KeyCode::digit5, '5', '%'},      {KeyCode::digit6, '6', '^'}, {KeyCode::digit7, '7', '&'},
    {KeyCode::digit8, '8', '*'},      {KeyCode::digit9, '9', '('}, {KeyCode::digit0, '0', ')'},
    {KeyCode::equal, '=', '+'},       {KeyCode::minus, '-', '_'},  {KeyCode::rightBracket, ']', '}'},
    {KeyCode::leftBracket, '[', '{'}, {KeyCode::quote, '\'', '"'}, {KeyCode::semicolon, ';', ':'},
    {KeyCode::backslash, '\\', '|'},  {KeyCode::comma, ',', '<'},  {KeyCode::slash, '/', '?'},
    {KeyCode::period, '.', '>'},      {KeyCode::grave, '`', '~'},
}};

// UTF-8 of a code point in the Mac's function-key range (U+F700…).
std::string functionKey(unsigned offset) {
    // Three UTF-8 bytes, enough for any code point from U+0800 to U+FFFF. E.g. U+F700 gives EF 9C
    // 80.
    const unsigned cp = 0xF700 + offset;
    std::string s;
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
    return s;
}

// The characters the Mac gives for non-printable keys; null for any other key, such as a modifier.
std::optional<std::string> specialCharacters(std::uint16_t code) {
    switch (code) {
    case KeyCode::returnKey:
        return "\r";
    case KeyCode::keypadEnter:
        return "\x03";
    case KeyCode::tab:
        return "\t";
    case KeyCode::space:
        return " ";
    case KeyCode::deleteKey:
        return "\x7f";
    case KeyCode::escape:
        return "\x1b";
    case KeyCode::upArrow:
        return functionKey(0x00);
    case KeyCode::downArrow:
        return functionKey(0x01);
    case KeyCode::leftArrow:
        return functionKey(0x02);
    case KeyCode::rightArrow:
        return functionKey(0x03);
    case KeyCode::forwardDelete:
        return functionKey(0x28);
    case KeyCode::home:
        return functionKey(0x29);
    case KeyCode::end:
        return functionKey(0x2B);
    case KeyCode::pageUp:
        return functionKey(0x2C);
    case KeyCode::pageDown:
        return functionKey(0x2D);
    default:
        break;
    }
    // F1 to F15 have scattered key codes, so they are matched through a table. Fi takes offset
    // 0x04 + (i − 1), e.g. F1 gives U+F704 and F15 U+F712.
    constexpr std::array<std::uint16_t, 15> fkeys{KeyCode::f1,  KeyCode::f2,  KeyCode::f3,  KeyCode::f4,
                                                  KeyCode::f5,  KeyCode::f6,  KeyCode::f7,  KeyCode::f8,
                                                  KeyCode::f9,  KeyCode::f10, KeyCode::f11, KeyCode::f12,
                                                  KeyCode::f13, KeyCode::f14, KeyCode::f15};
    for (unsigned i = 0; i < fkeys.size(); ++i) {
        if (fkeys[i] == code) {
            return functionKey(0x04 + i);
        }
    }
    return std::nullopt;
}

} // namespace

KeyEvent KeyEvent::key(std::uint16_t keyCode, std::uint64_t modifiers) {
    KeyEvent e;
    e.keyCode = keyCode;
    e.modifierFlags = modifiers;
    for (const auto& p : printable) {
        if (p.code == keyCode) {
            // Without modifiers the key always gives its plain character.
            e.charactersIgnoringModifiers = std::string(1, p.plain);
            // Caps lock raises letters only; digits and punctuation need shift. Shift with caps
            // lock still gives the upper character.
            const bool upper = (modifiers & ModifierFlags::shift) ||
                               ((modifiers & ModifierFlags::capsLock) && p.plain >= 'a' && p.plain <= 'z');
            e.characters = std::string(1, upper ? p.shifted : p.plain);
            return e;
        }
    }
    // A key found in neither table keeps empty characters and only its code and modifiers.
    if (auto special = specialCharacters(keyCode)) {
        e.characters = e.charactersIgnoringModifiers = *special;
        // These five keys type their own character and carry no function flag.
        const bool typed = keyCode == KeyCode::returnKey || keyCode == KeyCode::tab ||
                           keyCode == KeyCode::space || keyCode == KeyCode::deleteKey ||
                           keyCode == KeyCode::escape;
        if (!typed) {
            e.modifierFlags |= ModifierFlags::function; // the Mac marks arrows and function keys so
        }
    }
    return e;
}

KeyEvent KeyEvent::typing(const std::string& character) {
    // Only single bytes are matched against the table; any multi-byte UTF-8 character falls
    // through to the event without a key.
    if (character.size() == 1) {
        const char ch = character[0];
        for (const auto& p : printable) {
            // Within each entry the plain character is tried before the shifted one.
            if (p.plain == ch) {
                return key(p.code);
            }
            if (p.shifted == ch) {
                return key(p.code, ModifierFlags::shift);
            }
        }
        // Space is not in the printable table, so it is matched here.
        if (ch == ' ') {
            return key(KeyCode::space);
        }
    }
    // No key makes this character: the code stays `none` and there are no modifiers.
    KeyEvent e;
    e.characters = e.charactersIgnoringModifiers = character;
    return e;
}

} // namespace platform::ui
