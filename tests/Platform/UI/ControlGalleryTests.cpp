// Renders every control, light and dark, inside a window frame, for a person to look at; the
// checks here are only that the pictures come out with the frame and the open layers in them.

#include "Platform/UI/ColorWell.hpp"
#include "Platform/UI/Menu.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/Picker.hpp"
#include "Platform/UI/ProgressView.hpp"
#include "Platform/UI/Slider.hpp"
#include "Platform/UI/TabView.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/Toggle.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Values the gallery's controls are bound to. The pairs on/off, checked/unchecked and name/empty
// let each control show both of its states side by side.
struct Model {
    bool on = true, off = false, checked = true, unchecked = false;
    double level = 0.35, stepped = 30;
    int limit = 90, kind = 1;
    std::string name = "Corvelane Quiet On", empty;
    Color color = Color::hex(0xFF9500);
    std::string tab = "controls";
};

template <class T>
Binding<T> bind(T& v) {
    // The binding reads and writes v by reference, so v must outlive every view built with it;
    // each Model here outlives the hosts that use it.
    return {[&v] { return v; }, [&v](T n) { v = n; }};
}

View row(std::string title, View control) {
    // A 13-point title in a 110-wide leading column, then the control, then a spacer with no
    // minimum, so controls line up at the left edge of the column that follows.
    return HStack({Text(title).font(Font::system(13)).frame(110, std::nullopt, Alignment::leading), control,
                   Spacer(0)});
}

View gallery(Model& m) {
    const std::vector<PickerOption<int>> limits{
        {"None", std::nullopt, 0}, {"30 min", std::nullopt, 30}, {"1 h 30 min", std::nullopt, 90}};
    const std::vector<PickerOption<int>> kinds{{"Colour", "circle.fill", 0},
                                               {"Gradient", "circle.lefthalf.filled", 1},
                                               {"Mesh", "circle.hexagongrid.fill", 2}};
    // The page is built later by the TabView, after gallery has returned, so the option lists are
    // captured by value while m, which outlives the host, is captured by reference.
    auto controls = [&m, limits, kinds] {
        return VStack(
                   {.alignment = HorizontalAlignment::leading, .spacing = 12},
                   {row("Switch", HStack({Toggle("", bind(m.on)), Toggle("", bind(m.off)),
                                          Toggle("", bind(m.on)).disabled(true)})),
                    row("Check box",
                        HStack({Toggle("Automatic", bind(m.checked), ToggleStyle::checkbox),
                                Toggle("Off", bind(m.unchecked), ToggleStyle::checkbox),
                                Toggle("Dimmed", bind(m.checked), ToggleStyle::checkbox).disabled(true)})),
                    row("Slider", Slider("Darken", bind(m.level), 0, 0.6).frame(180, std::nullopt)),
                    row("Stepped", Slider("Steps", bind(m.stepped), 0, 60, 10).frame(180, std::nullopt)),
                    row("Pop-up", HStack({Picker("Time limit", bind(m.limit), limits)
                                              .labelsHidden()
                                              .fixedSize(true, false),
                                          Picker("Dimmed", bind(m.limit), limits)
                                              .labelsHidden()
                                              .disabled(true)
                                              .fixedSize(true, false)})),
                    row("Segmented",
                        Picker("Style", bind(m.kind), kinds, PickerStyle::segmented).labelsHidden()),
                    row("Menu", HStack({Menu("Add", [] { return std::vector<MenuItem>{}; }),
                                        Menu(
                                            "Add", [] { return std::vector<MenuItem>{}; },
                                            MenuStyle::borderlessButton)})),
                    row("Text field", TextField("On", bind(m.name)).frame(200, std::nullopt)),
                    row("Empty field",
                        TextField("Off", bind(m.empty), "Shortcut name").frame(200, std::nullopt)),
                    row("Colour well", ColorWell("Colour 1", bind(m.color))),
                    row("Progress", HStack({ProgressView(), ProgressView(0.42).frame(160, std::nullopt)}))})
            .padding(20);
    };
    // m.tab starts as "controls", so the pictures show the controls page rather than either
    // placeholder tab.
    return TabView(bind(m.tab), std::vector<Tab<std::string>>{
                                    {"Stage", "theatermasks", "stage", [] { return Text("Stage"); }},
                                    {"Controls", "switch.2", "controls", controls},
                                    {"Quiet", "moon", "quiet", [] { return Text("Quiet"); }}});
}

// Renders root 440 points wide at twice the scale under a titled window frame, runs prepare
// through a TestDriver to open a popup or hover an entry, then writes name-light.png or
// name-dark.png. A failed ASSERT returns from this helper only, and the test goes on.
void write(const std::string& name, ColorScheme scheme, const std::function<void(TestDriver&)>& prepare,
           std::function<View()> root) {
    // Creates the output directory before each write; directories that already exist are left
    // alone.
    std::filesystem::create_directories(UI_KIT_OUTPUT_DIR);
    OffscreenHost host(std::move(root),
                       {.width = 440, .scale = 2, .colorScheme = scheme, .window = WindowFrame{"Controls"}});
    TestDriver driver(host);
    prepare(driver);
    const std::string path = std::string(UI_KIT_OUTPUT_DIR) + "/" + name +
                             (scheme == ColorScheme::light ? "-light.png" : "-dark.png");
    // writePNG returns whether the file was written; a failure stops this picture but not the ones
    // after it.
    ASSERT_TRUE(host.writePNG(path));
}

TEST(ControlGalleryTest, EveryControlInLightAndDark) {
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        // A fresh Model for each scheme, so values written by clicks in the light pass do not
        // carry into the dark pictures.
        Model m;
        write(
            "controls", scheme, [](TestDriver& d) { d.click("On"); }, [&m] { return gallery(m); });
        write(
            "controls-popup", scheme, [](TestDriver& d) { ASSERT_TRUE(d.click("Time limit")); },
            [&m] { return gallery(m); });
        write(
            "controls-menu", scheme,
            [](TestDriver& d) {
                ASSERT_TRUE(d.click("Add"));
                // Hovering an entry after opening the menu puts a highlighted entry in the
                // picture.
                ASSERT_TRUE(d.hover("OBS"));
            },
            [] {
                // The menu gets its own root, with a 200-high spacer below it so the open list
                // fits inside the picture.
                return VStack({Menu("Add",
                                    [] {
                                        return std::vector<MenuItem>{MenuItem::section("Recorders"),
                                                                     MenuItem::button("Loom", [] {}),
                                                                     MenuItem::button("OBS", [] {}),
                                                                     MenuItem::divider(),
                                                                     MenuItem::section("Open now"),
                                                                     MenuItem::button("Keynote", [] {}),
                                                                     MenuItem::button(
                                                                         "Unavailable", [] {}, false)};
                                    }),
                               Spacer(0).frame(std::nullopt, 200)})
                    .padding(20);
            });
        write(
            "controls-colorwell", scheme, [](TestDriver& d) { ASSERT_TRUE(d.click("Colour 1")); },
            [&m] { return gallery(m); });
    }
    // The pixel checks render at scale 1, so points and pixels match.
    Model m;
    OffscreenHost host(
        [&m] { return gallery(m); },
        {.width = 440, .scale = 1, .colorScheme = ColorScheme::light, .window = WindowFrame{"Controls"}});
    const Image image = host.render();
    // The frame's red traffic light sits in the title bar's leading corner.
    const RGBA red = image.colorAt({14, 14});
    EXPECT_GT(red.red, 0.9);
    EXPECT_LT(red.green, 0.5);

    // A fixed size is the content's: the title bar comes on top of it.
    OffscreenHost fixed([] { return Color::hex(0x123456); },
                        {.size = Size{200, 100}, .scale = 1, .window = WindowFrame{"Fixed"}});
    const Image framed = fixed.render();
    EXPECT_EQ(framed.pixelWidth(), 200);
    EXPECT_EQ(framed.pixelHeight(), 128);
    // With a 28-pixel bar, y = 29 is the second row of content, whose blue channel must be 0x56 /
    // 255.
    EXPECT_NEAR(framed.colorAt({100, 29}).blue, 0x56 / 255.0, 0.01); // the content starts under the bar
}

} // namespace
