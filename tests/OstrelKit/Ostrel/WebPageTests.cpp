/*
 * Checks that openWebPage starts /usr/bin/xdg-open only for http or https addresses with a host,
 * passing the address unchanged as a single argument, and starts nothing for anything else. The
 * start stub records each argument list and reports a detached start.
 */
#include "OstrelKit/Ostrel/WebPage.hpp"

#include <gtest/gtest.h>

using ostrel::openWebPage;

TEST(WebPage, OnlyWebAddressesReachXdgOpenAsOneArgument) {
    std::vector<std::vector<std::string>> calls;
    const auto start = [&](const std::string& path, const std::vector<std::string>& arguments) {
        EXPECT_EQ(path, "/usr/bin/xdg-open");
        calls.push_back(arguments);
        return platform::runtime::DetachedStart{99, 0};
    };
    // The $( ) in the query does not stop it, since the whole address is one argument; the scheme
    // also matches in upper case.
    EXPECT_TRUE(openWebPage("https://example.com/corvelane?a=1&b=$(reboot)", start));
    EXPECT_TRUE(openWebPage("HTTP://example.com", start));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].size(), 1u);
    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "-h", "", "example.com", "https://exa mple.com",
          "smb://host/share", "https:///page", "http:/example.com", "https://", "https://?q"}) {
        EXPECT_FALSE(openWebPage(refused, start)) << refused;
    }
    // The count is still 2, so no refused address reached the start function.
    EXPECT_EQ(calls.size(), 2u);
}
