#include "Platform/UI/FontLibrary.hpp"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

TEST(FontLibraryTest, AnAppReadsItsBundlesFontsAndABareExecutableTheBuildTrees) {
    EXPECT_EQ(bundledFontsFolder("/Applications/Corvelane.app/Contents/MacOS/Corvelane"),
              "/Applications/Corvelane.app/Contents/Resources/Fonts");
    const std::filesystem::path buildTree = bundledFontsFolder("/work/build/tests/PlatformUITests");
    EXPECT_EQ(bundledFontsFolder("/opt/MacOS/Corvelane"), buildTree); // a MacOS folder outside Contents
    EXPECT_NE(buildTree, "");
    // This test runs outside a bundle, from the build tree, where the fonts are gathered.
    EXPECT_EQ(bundledFontsFolder(), buildTree);
    EXPECT_TRUE(std::filesystem::exists(buildTree / "Inter-roman.var.ttf"));
}

} // namespace
