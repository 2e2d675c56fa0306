/*
 * Checks InfoPlist::parse: string() returns only <string> values, values of other types count for
 * contains() but have no string, and damaged or hostile input reads as a plist with nothing in it
 * instead of failing.
 */
#include "Platform/Runtime/InfoPlist.hpp"

#include <gtest/gtest.h>

using platform::runtime::InfoPlist;

namespace {

// Wraps a dict body in the XML declaration and the plist root; `prologue` goes between the two,
// where a DOCTYPE belongs.
std::string plist(const std::string& body, const std::string& prologue = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prologue + "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>";
}

} // namespace

TEST(InfoPlist, ReadsTextValuesAndTreatsOtherValuesAsAbsent) {
    // A DOCTYPE that names an external DTD is accepted here, unlike the entity declarations in the
    // next test.
    const auto info = InfoPlist::parse(plist("<key>CFBundleName</key><string>Corvelane</string>"
                                             "<key>Empty</key><string/>"
                                             "<key>Number</key><integer>3</integer>"
                                             "<key>Flag</key><true/>"
                                             "<key>Nested</key><dict><key>a</key><string>b</string></dict>"
                                             "<key>Quoted</key><string>caf\xC3\xA9 &amp; co</string>",
                                             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"));
    EXPECT_EQ(info.string("CFBundleName"), "Corvelane");
    // <string/> is an empty string, not an absent one.
    EXPECT_EQ(info.string("Empty"), "");
    // &amp; is decoded, and the UTF-8 bytes pass through unchanged.
    EXPECT_EQ(info.string("Quoted"), "caf\xC3\xA9 & co");
    // "a" is a key only inside the nested dict, so only keys of the top dict are found.
    for (const char* key : {"Number", "Flag", "Nested", "Missing", "a"}) {
        EXPECT_FALSE(info.string(key).has_value()) << key;
    }
    EXPECT_TRUE(info.contains("Number"));
    EXPECT_FALSE(info.contains("Missing"));
}

TEST(InfoPlist, DamagedOrHostileDocumentsReadAsEmpty) {
    std::string opened, closed;
    // Builds nesting 100 000 levels deep from 7-byte opening and 8-byte closing tags, about 1.5 MB
    // in all.
    for (int i = 0; i < 100000; ++i) {
        opened += "<array>";
        closed += "</array>";
    }
    const std::string deep = opened + closed;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not XML", "CFBundleName=Corvelane"},
        {"truncated", plist("<key>CFBundleName</key><string>Corvelane</string>").substr(0, 80)},
        {"wrong root", "<dict><key>CFBundleName</key><string>Corvelane</string></dict>"},
        {"key without value", plist("<key>CFBundleName</key>")},
        {"internal entity", plist("<key>CFBundleName</key><string>&name;</string>",
                                  "<!DOCTYPE plist [<!ENTITY name \"Evil\">]>\n")},
        {"external entity", plist("<key>CFBundleName</key><string>&x;</string>",
                                  "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>\n")},
        {"empty", ""},
        {"a value nested 100 000 deep",
         plist("<key>Deep</key>" + deep + "<key>CFBundleName</key><string>Corvelane</string>")},
    };
    // Every case is read as a plist without CFBundleName, and none of them throws.
    for (const auto& [label, text] : cases) {
        EXPECT_FALSE(InfoPlist::parse(text).string("CFBundleName").has_value()) << label;
    }
}
