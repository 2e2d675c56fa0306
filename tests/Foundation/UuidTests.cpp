/*
 * Checks Uuid's three uses: a default-constructed id is random version 4 and prints as 36
 * upper-case hex characters with hyphens. parse accepts either case and reads a fresh id's text
 * back to an equal value. Text of the wrong length, with hyphens out of place or with non-hex
 * characters is refused.
 */
#include "Foundation/Uuid.hpp"

#include <gtest/gtest.h>
#include <set>

using base::Uuid;

TEST(Uuid, FreshIdsAreRandomVersion4InUpperCaseText) {
    std::set<Uuid> seen;
    for (int i = 0; i < 100; ++i) {
        Uuid id;
        const auto text = id.text();
        ASSERT_EQ(text.size(), 36u);
        // Index 14 holds the version digit and index 19 the variant digit, which must be 8, 9, A
        // or B.
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        for (char c : text) {
            EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;
        }
        seen.insert(id);
    }
    // The set uses Uuid's ordering, so any repeated id would collapse and leave fewer than 100.
    EXPECT_EQ(seen.size(), 100u);
}

TEST(Uuid, ParsesEitherCaseAndRoundTrips) {
    const auto upper = Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    const auto lower = Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(*upper, *lower);
    EXPECT_EQ(lower->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    Uuid fresh;
    EXPECT_EQ(Uuid::parse(fresh.text()), fresh);
}

TEST(Uuid, RefusesMalformedText) {
    for (const char* text : {
             "",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5",   // short
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0", // long
             "E621E1F8C36C-495A-93FC-0C247A3E6E5F0",  // hyphen missing
             "E621E1F-8C36C-495A-93FC-0C247A3E6E5F",  // hyphen moved
             "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",  // not hex
             "{621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
         }) {
        EXPECT_FALSE(Uuid::parse(text)) << text;
    }
}
