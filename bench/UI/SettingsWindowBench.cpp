// Rebuilds, lays out and draws a settings-window-sized page of controls (a tab view with rows of
// switches, sliders, pop-ups, fields and wells, about as many as the busiest page) in its window
// frame at 660 × 660 and 2×, with and without an open pop-up, and without the frame.

#include "Platform/UI/ColorWell.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/Picker.hpp"
#include "Platform/UI/Slider.hpp"
#include "Platform/UI/TabView.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/Toggle.hpp"

#include <benchmark/benchmark.h>

using namespace platform::ui;

namespace {

// The state every binding reads and writes by reference: thirteen flags make thirteen rows, and
// tab 0 starts selected.
struct Settings {
    std::vector<bool> flags = std::vector<bool>(13, true);
    double dim = 0.3;
    int limit = 30;
    std::string name = "Corvelane Quiet On";
    Color color = Color::hex(0xFF9500);
    int tab = 0;
};

// Row i gets a slider when i % 3 is 0, a pop-up when it is 1 and a switch when it is 2. So the 13
// rows hold 5 sliders, 4 pop-ups and 4 switches, followed by a text field and a colour well, all
// inside one vertical scroll view.
View page(Settings& s) {
    const std::vector<PickerOption<int>> limits{{"None", std::nullopt, 0},
                                                {"15 min", std::nullopt, 15},
                                                {"30 min", std::nullopt, 30},
                                                {"1 h", std::nullopt, 60}};
    std::vector<View> rows;
    for (std::size_t i = 0; i < s.flags.size(); ++i) {
        // The closures capture s by reference and i by value, so each switch writes its own flag
        // and s must outlive the view; bool() turns the vector<bool> proxy into a plain value.
        Binding<bool> flag{[&s, i] { return bool(s.flags[i]); }, [&s, i](bool v) { s.flags[i] = v; }};
        Binding<double> dim{[&s] { return s.dim; }, [&s](double v) { s.dim = v; }};
        // Pop-ups are titled "Limit i" with the label hidden, so the open-pop-up case can click
        // "Limit 1"; the id gives each row its own identity.
        rows.push_back(
            HStack({Symbol("moon"), Text("Row " + std::to_string(i)), Spacer(),
                    i % 3 == 0 ? Slider("Dim", dim, 0, 0.6).frame(140, std::nullopt)
                    : i % 3 == 1
                        ? Picker("Limit " + std::to_string(i),
                                 Binding<int>{[&s] { return s.limit; }, [&s](int v) { s.limit = v; }}, limits)
                              .labelsHidden()
                        : Toggle("", flag)})
                .padding(EdgeInsets{9, 14, 9, 14})
                .id(std::int64_t(i)));
    }
    rows.push_back(TextField("Name", {[&s] { return s.name; }, [&s](std::string v) { s.name = v; }})
                       .frame(200, std::nullopt));
    rows.push_back(ColorWell("Colour", {[&s] { return s.color; }, [&s](Color c) { s.color = c; }}));
    return ScrollView(Axis::vertical, VStack({.spacing = 0}, std::move(rows)).padding(20));
}

// Seven tabs, each building the same page from s; the loop bound must not pass the seven entries
// of symbols.
View window(Settings& s) {
    std::vector<Tab<int>> tabs;
    const char* symbols[] = {"theatermasks",         "bolt.horizontal", "rectangle.inset.filled",
                             "menubar.rectangle",    "switch.2",        "moon",
                             "list.bullet.clipboard"};
    for (int i = 0; i < 7; ++i) {
        tabs.push_back({"Tab " + std::to_string(i), symbols[i], i, [&s] { return page(s); }});
    }
    return TabView(Binding<int>{[&s] { return s.tab; }, [&s](int v) { s.tab = v; }}, std::move(tabs));
}

void BM_SettingsWindowFrame(benchmark::State& state) {
    Settings s;
    // 0: framed; 1: framed, a pop-up open; 2: the content alone, as a window host draws it.
    std::optional<WindowFrame> frame;
    // Arguments 0 and 1 frame the window titled as tab 0; argument 2 leaves frame empty.
    if (state.range(0) < 2) {
        frame = WindowFrame{"Tab 0"};
    }
    OffscreenHost host([&s] { return window(s); }, {.size = Size{660, 660}, .scale = 2, .window = frame});
    if (state.range(0) == 1) {
        // Opening row 1's pop-up before the loop means every timed render of argument 1 includes
        // the open menu.
        TestDriver(host).click("Limit 1");
    }
    for (auto _ : state) {
        // Invalidating first keeps each timed render from starting on an up-to-date host.
        host.invalidate();
        benchmark::DoNotOptimize(host.render());
    }
}

} // namespace

// Registers the three cases, reported in milliseconds.
BENCHMARK(BM_SettingsWindowFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
