/*
 * Builds view trees in a ViewHost and reads them back through TestDriver as a flat list of
 * accessibility elements. It checks roles, labels, values, help, enabled state and frames. It also
 * checks that clicking a control by label changes state, which the dump then shows.
 */
#include "Platform/UI/Button.hpp"
#include "Platform/UI/TestDriver.hpp"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

TEST(SemanticsTest, DumpsRolesLabelsValuesHelpAndFrames) {
    bool on = false;
    // The builder reads on each time it runs, so the switch's value follows the click.
    ViewHost host([&] {
        return VStack({.alignment = HorizontalAlignment::leading, .spacing = 4},
                      {
                          Text("Switches"),
                          Button([&] { on = !on; }, Capsule().frame(34, 18))
                              .buttonStyle(PlainButtonStyle())
                              .accessibilityLabel("Dark Mode")
                              .accessibilityValue(on ? "On" : "Off"),
                          Button([] {}, Symbol("gearshape")).help("Settings").accessibilityLabel("Settings"),
                          Button("Start", [] {}).disabled(true),
                          Text("Q1").accessibilityHidden(true),
                          HStack({Symbol("keyboard"), Text("Standby"), Text("5")})
                              .accessibilityElement(AccessibilityChildBehavior::combine),
                      });
    });
    host.setProposal(200, std::nullopt);
    TestDriver driver(host);
    const auto elements = driver.elements();
    // Six children give five elements: the hidden Q1 drops out and the combined HStack counts as
    // one.
    ASSERT_EQ(elements.size(), 5u) << driver.dump();
    EXPECT_EQ(elements[0].role, "text");
    EXPECT_EQ(elements[0].label, "Switches");
    EXPECT_EQ(elements[1].role, "button");
    EXPECT_EQ(elements[1].label, "Dark Mode");
    EXPECT_EQ(elements[1].value, "Off");
    EXPECT_NEAR(elements[1].frame.width(), 34, 0.5);
    EXPECT_EQ(elements[2].help, "Settings");
    EXPECT_EQ(elements[3].label, "Start");
    EXPECT_FALSE(elements[3].enabled);
    EXPECT_EQ(elements[4].role, "group");
    // Combining joins the children's texts with ", " for the label and with a space for text. The
    // keyboard symbol adds nothing.
    EXPECT_EQ(elements[4].label, "Standby, 5");
    EXPECT_EQ(elements[4].text, "Standby 5");

    // The driver operates controls by label and the dump follows the data.
    ASSERT_TRUE(driver.click("Dark Mode"));
    EXPECT_TRUE(on);
    // find already sees On after the click, so the driver reads the rebuilt tree.
    EXPECT_EQ(driver.find("Dark Mode")->value, "On");
    const std::string dump = driver.dump();
    EXPECT_NE(dump.find("button \"Dark Mode\" value=\"On\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("button \"Start\" disabled"), std::string::npos) << dump;
}

TEST(SemanticsTest, ButtonLabelsComeFromTheirTextNotTheirSymbols) {
    ViewHost host([] {
        return Button(
            [] {}, HStack({Symbol("theatermasks.fill"), Text("Raise the Curtain"), Spacer(), Text("⌃⌥⌘S")}));
    });
    TestDriver driver(host);
    // The label joins the two Texts with a comma, leaving out the symbol and the spacer.
    const auto e = driver.find("Raise the Curtain, ⌃⌥⌘S");
    ASSERT_TRUE(e) << driver.dump();
    EXPECT_EQ(e->role, "button");
}

} // namespace
