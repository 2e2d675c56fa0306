/*
 * Tests the modal open panel. The rig fills a temporary folder with two pictures, a text file, a
 * dot-file picture and a subfolder holding a picture. It then opens the panel on that folder with
 * png and jpg allowed, and collects every path its completion callback reports. The tests drive
 * the panel through its content host: they read the listed entry buttons, click, and press keys.
 * They check the listing order, when Open is enabled, and that each way of ending the panel
 * reports once.
 */
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Screen/Compositor.hpp"
#include "Platform/Screen/OpenPanel.hpp"
#include "Platform/UI/KeyEvent.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "ScreenFixture.hpp"
#include "Support/TempDir.hpp"

#include <fstream>
#include <gtest/gtest.h>

using namespace screentest;
using platform::ui::TestDriver;
namespace K = platform::ui::KeyCode;
namespace fs = std::filesystem;

namespace {

// A folder with pictures, other files, a hidden picture and a subfolder of pictures.
struct PanelRig : ScreenFixture {
    corvelane::testkit::TempDir folder;
    std::vector<std::optional<fs::path>> results;
    std::shared_ptr<Window> window;

    PanelRig() {
        // "b.PNG" is listed although only lower-case extensions are allowed, so matching ignores
        // case. ".hidden.png" has an allowed extension yet is never listed. "Sub/c.png" needs its
        // parent folder created first.
        for (const char* name : {"b.PNG", "a.jpg", "notes.txt", ".hidden.png", "Sub/c.png"}) {
            fs::create_directories((folder.path() / name).parent_path());
            // Each file holds one byte; only names and extensions matter here.
            std::ofstream(folder.path() / name) << "x";
        }
        // The callback appends rather than overwrites, so a second report would show up as a
        // second entry in results.
        window = beginOpenPanel(server, {{"png", "jpg"}, folder.path()},
                                [this](std::optional<fs::path> path) { results.push_back(std::move(path)); });
    }
    // A new driver is built on each call over the window's content host.
    TestDriver driver() { return TestDriver(*window->contentHost()); }
    std::vector<std::string> listed() {
        std::vector<std::string> names;
        for (const auto& element : driver().elements()) {
            // An element is named by its label when it has one, otherwise by its text.
            const std::string& name = element.label.empty() ? element.text : element.label;
            // Every button but the panel's three controls counts as a listed entry, kept in the
            // panel's order.
            if (element.role == "button" && name != "Enclosing Folder" && name != "Cancel" &&
                name != "Open") {
                names.push_back(name);
            }
        }
        return names;
    }
};

TEST(OpenPanel, ListsFoldersThenAllowedFilesAndOpensTheSelectedOne) {
    PanelRig rig;
    EXPECT_TRUE(rig.window->isKeyWindow());
    EXPECT_EQ(rig.window->level(), WindowLevel::modalPanel);
    // Folders come first, then files by name: "a.jpg" before "b.PNG". "notes.txt" and
    // ".hidden.png" are left out.
    EXPECT_EQ(rig.listed(), (std::vector<std::string>{"Sub", "a.jpg", "b.PNG"}));

    // Nothing selected: "Open" is disabled and Return does nothing.
    EXPECT_FALSE(rig.driver().find("Open")->enabled);
    rig.driver().pressKey(K::returnKey);
    EXPECT_TRUE(rig.results.empty());

    // Into the subfolder and back up.
    ASSERT_TRUE(rig.driver().click("Sub"));
    EXPECT_EQ(rig.listed(), (std::vector<std::string>{"c.png"}));
    ASSERT_TRUE(rig.driver().click("Enclosing Folder"));
    EXPECT_EQ(rig.listed(), (std::vector<std::string>{"Sub", "a.jpg", "b.PNG"}));

    ASSERT_TRUE(rig.driver().click("b.PNG"));
    EXPECT_TRUE(rig.driver().find("Open")->enabled);
    // For people to look at: the panel over the desk with a file selected.
    const fs::path gallery = SCREEN_GALLERY_DIR;
    fs::create_directories(gallery);
    Compositor compositor(rig.server);
    EXPECT_TRUE(platform::media::writePNG(compositor.render(rig.server.screens().front(), {.scale = 1}),
                                          gallery / "open-panel.png"));
    // With "b.PNG" selected, Return reports its full path under the folder and hides the panel.
    ASSERT_TRUE(rig.driver().pressKey(K::returnKey));
    ASSERT_EQ(rig.results.size(), 1u);
    EXPECT_EQ(rig.results[0], rig.folder.path() / "b.PNG");
    EXPECT_FALSE(rig.window->isVisible());
}

TEST(OpenPanel, EscapeCancelAndTheCloseButtonEndItWithoutAPathOnce) {
    const std::vector<std::function<void(PanelRig&)>> cancels{
        [](PanelRig& rig) { rig.driver().pressKey(K::escape); },
        [](PanelRig& rig) { rig.driver().click("Cancel"); },
        [](PanelRig& rig) { rig.window->performClose(); },
    };
    for (std::size_t i = 0; i < cancels.size(); ++i) {
        PanelRig rig;
        ASSERT_TRUE(rig.driver().click("a.jpg"));
        cancels[i](rig);
        // The panel has already ended, so this close must not add a second entry; the size check
        // below relies on that.
        rig.window->close(); // a second end is not reported
        ASSERT_EQ(rig.results.size(), 1u) << i;
        // An empty optional is how a cancel differs from an open.
        EXPECT_EQ(rig.results[0], std::nullopt) << i;
        EXPECT_FALSE(rig.window->isVisible()) << i;
    }
}

} // namespace
