/*
 * Checks how Url::parse splits text into scheme, host, path, query and fragment, how
 * pathComponents decodes and splits the path, and which text is refused. Url::faultOf names the
 * rule that a refused string breaks. Each refused case is checked against both calls: parse must
 * fail and faultOf must report the expected fault.
 */
#include "Foundation/Url.hpp"

#include <gtest/gtest.h>

using base::Url;
using base::UrlFault;

TEST(Url, SplitsSchemeHostPathQueryAndFragment) {
    // The user part and the port are dropped from the host, and the scheme keeps its capital
    // letter as written.
    const auto url = Url::parse("Corvelane://user@Switch:80/darkMode/on?x=1#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "Corvelane");
    EXPECT_EQ(url->host, "Switch");
    EXPECT_EQ(url->path, "/darkMode/on");
    EXPECT_EQ(url->query, "x=1");
    EXPECT_EQ(url->fragment, "top");
    // An absolute path begins its components with "/", followed by one entry for each segment.
    EXPECT_EQ(url->pathComponents(), (std::vector<std::string>{"/", "darkMode", "on"}));
}

TEST(Url, PathComponentsAreDecodedAndSkipEmptySegments) {
    struct Case {
        const char* text;
        std::optional<std::string> host;
        std::vector<std::string> components;
    };
    // With no "//" the host is nullopt, while "//" followed at once by a slash gives an empty
    // host. Empty segments from a double or trailing slash are skipped, and escapes in both the
    // host and the segments are decoded.
    const Case cases[] = {
        {"corvelane://start", "start", {}},
        {"corvelane:///start", "", {"/", "start"}},
        {"corvelane:start", std::nullopt, {"start"}},
        {"corvelane://switch//dock%20x/", "switch", {"/", "dock x"}},
        {"corvelane://%53tart", "Start", {}},
    };
    for (const auto& c : cases) {
        const auto url = Url::parse(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->pathComponents(), c.components) << c.text;
    }
}

TEST(Url, RefusesWhatIsNotAUrlNamingTheFirstRuleItBreaks) {
    struct Case {
        const char* text;
        UrlFault fault;
    };
    // Well-formed only as a whole: brackets, a second "#" and escapes after the path count too.
    const Case cases[] = {
        {"corvelane://st art", UrlFault::character},
        {"corvelane://\xC3\xA9", UrlFault::character},
        {"corvelane://a\nb", UrlFault::character},
        {"corve_lane://start", UrlFault::scheme},
        {"corvelane://[start]", UrlFault::bracket},
        {"corvelane://st[art", UrlFault::bracket},
        {"corvelane://start]", UrlFault::bracket},
        {"corvelane://[::1]/start", UrlFault::bracket},
        {"corvelane://st[a]rt?x= y", UrlFault::bracket}, // the first offending character decides
        {"corvelane://start/%zz", UrlFault::escape},
        {"corvelane://start%4", UrlFault::escape},
        {"corvelane://start?q=%zz", UrlFault::escape},
        {"corvelane://start#%4", UrlFault::escape},
        {"corvelane://start#a#b", UrlFault::secondHash},
        {"", UrlFault::scheme},
        {"start", UrlFault::scheme},
        {":start", UrlFault::scheme},
        {"1corvelane://start", UrlFault::scheme},
        {"corve%41lane://start", UrlFault::scheme},
        {"corvelane://host:8a/", UrlFault::port},
        {"corvelane://start:abc", UrlFault::port},
        // A host holds no colon: only the first one starts a port.
        {"corvelane://start:80:90", UrlFault::port},
        {"corvelane://start::80/", UrlFault::port},
        {"corvelane://user@start:1:2?x", UrlFault::port},
        {"corvelane://:80:90", UrlFault::port},
    };
    // When a string breaks several rules, faultOf names the one its first offending character
    // breaks, as the bracket-then-space case shows.
    for (const auto& c : cases) {
        EXPECT_FALSE(Url::parse(c.text)) << c.text;
        EXPECT_EQ(Url::faultOf(c.text), c.fault) << c.text;
    }
    // A URL with user, port, path, query and fragment all present breaks no rule.
    EXPECT_EQ(Url::faultOf("corvelane://user@start:80/x?y#z"), std::nullopt);
}
