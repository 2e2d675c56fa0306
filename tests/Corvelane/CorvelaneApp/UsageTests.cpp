/*
 * Tests that Usage::text quotes, in curly quotes, the first argument it does not understand, then
 * prints the two usage forms. It covers a stray word after a cue, "--cue" after a link, and an
 * escape character replaced by "?".
 */
#include "Corvelane/CorvelaneApp/Usage.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The first line names what was not understood; the forms follow.
TEST(Usage, NamesTheFirstArgumentItDoesNotUnderstand) {
    const std::string forms = "Usage: Corvelane [corvelane://<word>…]\n"
                              "       Corvelane --cue [start|stop|extend|toggle]\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "--bogus"},
        {{"-x"}, "-x"},
        {{"notaurl"}, "notaurl"},
        {{"--cue", "start", "now"}, "now"},
        {{"corvelane://start", "--cue"}, "--cue"},
        {{"two\x1b[2Jwords"}, "two?[2Jwords"},
    };
    // The named argument is streamed into the failure message so the failing case shows.
    for (const auto& [arguments, named] : cases) {
        EXPECT_EQ(corvelane::Usage::text(arguments),
                  "Corvelane does not understand \u201c" + named + "\u201d.\n" + forms)
            << named;
    }
}

} // namespace
