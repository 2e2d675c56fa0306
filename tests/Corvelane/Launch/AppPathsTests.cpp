/*
 * Sets the environment the harness reports and reads the support folder back: with HOME alone it
 * sits under HOME's .local/share, and XDG_DATA_HOME, once set, takes its place.
 */
#include "Corvelane/Launch/AppPaths.hpp"
#include "Corvelane/Launch/Harness.hpp"

#include <gtest/gtest.h>

TEST(AppPaths, SupportFolderFollowsTheDataHome) {
    corvelane::Harness::overrideEnvForTesting(corvelane::Harness::Environment{{"HOME", "/home/ada"}});
    EXPECT_EQ(corvelane::AppPaths::support(), "/home/ada/.local/share/Corvelane");
    corvelane::Harness::overrideEnvForTesting(
        corvelane::Harness::Environment{{"HOME", "/home/ada"}, {"XDG_DATA_HOME", "/srv/data"}});
    EXPECT_EQ(corvelane::AppPaths::support(), "/srv/data/Corvelane");
    EXPECT_FALSE(std::filesystem::exists("/srv/data/Corvelane")); // never created here
    // Passing nullopt drops the override so later tests read the real environment.
    corvelane::Harness::overrideEnvForTesting(std::nullopt);
}
