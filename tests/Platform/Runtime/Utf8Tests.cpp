/*
 * Checks isValidUtf8 and repairUtf8 against one table. Each case gives the bytes, whether they are
 * valid, and the expected repair, in which each maximal invalid subpart becomes one replacement
 * character. Every repair must itself be valid.
 */
#include "Platform/Runtime/Utf8.hpp"

#include <gtest/gtest.h>

using platform::runtime::isValidUtf8;
using platform::runtime::repairUtf8;

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
    std::string repaired;
};

// The UTF-8 bytes of U+FFFD, the replacement character.
const std::string fffd = "\xEF\xBF\xBD";

} // namespace

TEST(Utf8, ValidatesAndRepairsByMaximalSubpart) {
    // A cut-off sequence that began well is one subpart and gets one replacement; bytes that can
    // start no valid sequence here, as in the overlong, surrogate and out-of-range cases, each get
    // their own.
    const std::vector<Utf8Case> cases = {
        {"ascii", "plain", true, "plain"},
        {"empty", "", true, ""},
        {"two three four byte forms", "\xC3\xA9\xE2\x80\x94\xF0\x9F\x8E\xAD", true,
         "\xC3\xA9\xE2\x80\x94\xF0\x9F\x8E\xAD"},
        {"lone continuation", "a\x80z", false, "a" + fffd + "z"},
        {"invalid lead byte", "a\xFFz", false, "a" + fffd + "z"},
        {"overlong two-byte", "\xC0\xAF", false, fffd + fffd},
        {"overlong three-byte", "\xE0\x80\xAF", false, fffd + fffd + fffd},
        {"surrogate", "\xED\xA0\x80", false, fffd + fffd + fffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, fffd + fffd + fffd + fffd},
        {"truncated sequence is one replacement", "\xE2\x80z", false, fffd + "z"},
        {"truncated at end", "ok\xF0\x9F\x8E", false, "ok" + fffd},
        {"NUL is valid", std::string("a\0b", 3), true, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
        EXPECT_EQ(repairUtf8(c.bytes), c.repaired);
        EXPECT_TRUE(isValidUtf8(repairUtf8(c.bytes)));
    }
}
