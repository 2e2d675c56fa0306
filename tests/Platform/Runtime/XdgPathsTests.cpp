/*
 * Tests XdgPaths with an injected lookup in place of the real environment. It covers the defaults
 * under HOME and absolute XDG variables taking over. It also checks that relative or empty
 * variables are ignored, and that a fallback runtime folder under /tmp is used when none is
 * usable.
 */
#include "Platform/Runtime/XdgPaths.hpp"

#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using platform::runtime::XdgPaths;

namespace {

XdgPaths withEnvironment(std::map<std::string, std::string> env) {
    // The map is moved into the lambda; names not in it read as unset.
    return XdgPaths([env = std::move(env)](std::string_view name) -> std::optional<std::string> {
        auto found = env.find(std::string(name));
        if (found == env.end()) {
            return std::nullopt;
        }
        return found->second;
    });
}

} // namespace

TEST(XdgPaths, DefaultsLieUnderHome) {
    const auto paths = withEnvironment({{"HOME", "/home/ada"}});
    EXPECT_EQ(paths.dataHome(), "/home/ada/.local/share");
    EXPECT_EQ(paths.configHome(), "/home/ada/.config");
    EXPECT_EQ(paths.cacheHome(), "/home/ada/.cache");
    EXPECT_EQ(paths.stateHome(), "/home/ada/.local/state");
    // A session without a runtime folder gets the user's own in the temporary folder.
    EXPECT_EQ(paths.runtimeDir(), std::filesystem::path("/tmp/runtime-" + std::to_string(getuid())));
}

TEST(XdgPaths, AbsoluteVariablesWinAndOthersAreIgnored) {
    const auto paths = withEnvironment({{"HOME", "/home/ada"},
                                        {"XDG_DATA_HOME", "/data"},
                                        {"XDG_CONFIG_HOME", "relative/config"},
                                        {"XDG_CACHE_HOME", ""},
                                        {"XDG_STATE_HOME", "/state"},
                                        {"XDG_RUNTIME_DIR", "/run/user/1000"}});
    EXPECT_EQ(paths.dataHome(), "/data");
    // The relative config path and the empty cache path are ignored, so both fall back to the
    // defaults under HOME.
    EXPECT_EQ(paths.configHome(), "/home/ada/.config");
    EXPECT_EQ(paths.cacheHome(), "/home/ada/.cache");
    EXPECT_EQ(paths.stateHome(), "/state");
    EXPECT_EQ(paths.runtimeDir(), std::filesystem::path("/run/user/1000"));
    // A relative XDG_RUNTIME_DIR gives the same result as no variable at all.
    EXPECT_EQ(withEnvironment({{"XDG_RUNTIME_DIR", "run"}}).runtimeDir(), withEnvironment({}).runtimeDir());
}

TEST(XdgPaths, MissingHomeFallsBackToTheAccountsHome) {
    const auto paths = withEnvironment({});
    // With no HOME, the home comes from the account, so only its absoluteness is checked.
    EXPECT_TRUE(paths.home().is_absolute());
    EXPECT_EQ(paths.dataHome(), paths.home() / ".local/share");
}
