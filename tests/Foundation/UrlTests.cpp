#include "Foundation/Url.hpp"

#include <gtest/gtest.h>

using base::Url;

TEST(Url, SplitsSchemeHostPathQueryAndFragment) {
    const auto url = Url::parse("Corvelane://user@Switch:80/darkMode/on?x=1#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "Corvelane");
    EXPECT_EQ(url->host, "Switch");
    EXPECT_EQ(url->path, "/darkMode/on");
    EXPECT_EQ(url->query, "x=1");
    EXPECT_EQ(url->fragment, "top");
    EXPECT_EQ(url->pathComponents(), (std::vector<std::string>{"/", "darkMode", "on"}));
}

TEST(Url, PathComponentsAreDecodedAndSkipEmptySegments) {
    struct Case {
        const char* text;
        std::optional<std::string> host;
        std::vector<std::string> components;
    };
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

TEST(Url, RefusesWhatIsNotAUrl) {
    for (const char* text :
         {"", "start", ":start", "1corvelane://start", "corvelane://st art", "corvelane://start/%zz",
          "corvelane://start%4", "corvelane://host:8a/", "corve_lane://start", "corvelane://\xC3\xA9",
          "corvelane://a\nb",
          // well-formed only as a whole: brackets, a second "#" and escapes
          // after the path count too
          "corvelane://[start]", "corvelane://st[art", "corvelane://start]", "corvelane://[::1]/start",
          "corvelane://start#a#b", "corvelane://start?q=%zz", "corvelane://start#%4"}) {
        EXPECT_FALSE(Url::parse(text)) << text;
    }
}
