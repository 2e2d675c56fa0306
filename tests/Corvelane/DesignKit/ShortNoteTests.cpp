#include "Corvelane/DesignKit/ShortNote.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

TEST(ShortNote, KnownWordsGiveAPhraseAndLongNotesAreCutByCharacters) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Add the two Corvelane shortcuts (Settings \u203A Quiet)", "Needs setup"},
        {"Turn on the Divider first", "Needs setup"},
        {"Set Up the keyboard", "Needs setup"},
        {"Allow Corvelane to control System Events", "Needs permission"},
        {"Needs Accessibility", "Needs permission"},
        {"No Microphone found", "No microphone"},
        // Shortcut beats permission: the rules are tried in order.
        {"Permission for the shortcut", "Needs setup"},
        {"", ""},
        {"A note of 22 character", "A note of 22 character"},
        {"A note of 23 characters", "A note of 23 characte\u2026"},
        // Characters are what a reader sees: an accent or a flag counts once.
        {"e\u0301e\u0301e\u0301e\u0301e\u0301 and \U0001F1EB\U0001F1F7 here, longer",
         "e\u0301e\u0301e\u0301e\u0301e\u0301 and \U0001F1EB\U0001F1F7 here, lon\u2026"},
    };
    for (const auto& [note, expected] : cases) {
        EXPECT_EQ(shortNote(note), expected) << note;
    }
}

} // namespace
} // namespace corvelane
