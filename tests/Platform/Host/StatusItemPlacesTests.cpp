#include "Platform/Host/StatusItemPlaces.hpp"

#include <gtest/gtest.h>
#include <limits>

using namespace platform::host;

namespace {

// A fresh Mac (Spotlight and Control Center at the right end) with an app of two items, as this
// app's glyph and divider, and another app with one.
struct Bar {
    HostState state = HostState::fresh();
    std::int32_t app = state.launchApp("app.example.stage", "Stage", ActivationPolicy::accessory);
    std::int32_t other = state.launchApp("app.example.weather", "Weather", ActivationPolicy::accessory);

    static StatusItemRecord item(std::int32_t pid, std::string name, std::int64_t id) {
        StatusItemRecord record;
        record.ownerPID = pid;
        record.ownerName = name;
        record.title = name;
        record.id = id;
        return record;
    }
    // Made as an app makes one: it enters, then it is named.
    std::size_t make(std::int32_t pid, const std::string& name, std::int64_t id) {
        return nameStatusItem(state, addStatusItem(state, item(pid, name, id)), name);
    }
    std::size_t indexOf(const std::string& title) const {
        for (std::size_t i = 0; i < state.statusItems.size(); ++i) {
            if (state.statusItems[i].title == title || state.statusItems[i].ownerName == title) {
                return i;
            }
        }
        ADD_FAILURE() << "no item " << title;
        return 0;
    }
    // Right to left, by title or, for the system's items, owner.
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const auto& record : state.statusItems) {
            names.push_back(record.title.empty() ? record.ownerName : record.title);
        }
        return names;
    }
    // The app quits and its items go, as a process's do when it ends.
    void quitApp() {
        std::erase_if(state.statusItems, [&](const auto& record) { return record.ownerPID == app; });
    }
};

TEST(StatusItemPlaces, AnItemWithNoKeptPlaceEntersLeftOfTheOthers) {
    Bar bar;
    bar.make(bar.app, "Main", 1);
    bar.make(bar.other, "Sun", 1);
    bar.make(bar.app, "Divider", 2);
    EXPECT_EQ(bar.order(),
              (std::vector<std::string>{"Spotlight", "Control Center", "Main", "Sun", "Divider"}));
    EXPECT_FALSE(keptStatusItemPlace(bar.state, bar.state.statusItems[2]));
    // Nothing is kept until the user moves an item.
    EXPECT_EQ(bar.state.preferences.count("app.example.stage"), 0u);
}

TEST(StatusItemPlaces, KeptPlacesComeBackWhateverOrderTheItemsAreMadeIn) {
    for (const bool dividerFirst : {false, true}) {
        Bar bar;
        bar.make(bar.other, "Sun", 1); // there before the app starts
        bar.make(bar.app, "Main", 1);
        bar.make(bar.app, "Divider", 2);
        ASSERT_EQ(bar.order(),
                  (std::vector<std::string>{"Spotlight", "Control Center", "Sun", "Main", "Divider"}));
        // ⌘-dragged left of the divider.
        moveStatusItem(bar.state, bar.indexOf("Sun"), 4);
        const std::vector<std::string> placed{"Spotlight", "Control Center", "Main", "Divider", "Sun"};
        ASSERT_EQ(bar.order(), placed);
        EXPECT_EQ(bar.state.preference("app.example.weather", statusItemPlaceKey("Sun")), nlohmann::json(4));
        EXPECT_EQ(bar.state.preference("app.example.stage", statusItemPlaceKey("Main")), nlohmann::json(2));

        // The next launch: the items come back where they were, right of the other app's.
        bar.quitApp();
        bar.make(bar.app, dividerFirst ? "Divider" : "Main", 1);
        bar.make(bar.app, dividerFirst ? "Main" : "Divider", 2);
        EXPECT_EQ(bar.order(), placed) << "divider first: " << dividerFirst;
    }
}

TEST(StatusItemPlaces, AnItemKeptAtTheRightEndGoesBackThereAndNewcomersStillEnterLeft) {
    Bar bar;
    bar.make(bar.app, "Main", 1);
    bar.make(bar.other, "Sun", 1);
    moveStatusItem(bar.state, bar.indexOf("Main"), 0);
    ASSERT_EQ(bar.order(), (std::vector<std::string>{"Main", "Spotlight", "Control Center", "Sun"}));

    bar.quitApp();
    bar.state.statusItems.push_back(Bar::item(bar.other, "Rain", 2)); // another app's, never placed
    EXPECT_EQ(bar.make(bar.app, "Main", 1), 0u);
    // An item the user never placed enters at the left end, kept places or not.
    bar.make(bar.app, "Divider", 2);
    EXPECT_EQ(bar.order(),
              (std::vector<std::string>{"Main", "Spotlight", "Control Center", "Sun", "Rain", "Divider"}));
}

TEST(StatusItemPlaces, PlacesAreKeptPerAppAndName) {
    Bar bar;
    bar.make(bar.app, "Main", 1);
    moveStatusItem(bar.state, bar.indexOf("Main"), 0);
    bar.quitApp();

    // Another app's item of the same name, an item without a name and one of an app with no bundle
    // id keep no place: each enters at the left end.
    bar.make(bar.other, "Main", 3);
    addStatusItem(bar.state, Bar::item(bar.app, "Unnamed", 4));
    const auto anonymous = bar.state.launchApp("", "Anonymous", ActivationPolicy::accessory);
    bar.state.app(anonymous)->bundleID.reset();
    bar.make(anonymous, "Main", 1);
    EXPECT_EQ(bar.order(),
              (std::vector<std::string>{"Spotlight", "Control Center", "Main", "Unnamed", "Main"}));
    EXPECT_EQ(bar.state.statusItems[2].ownerPID, bar.other);

    // A move keeps only the places it can key: the anonymous app's item gets none.
    moveStatusItem(bar.state, 4, 0);
    EXPECT_FALSE(keptStatusItemPlace(bar.state, bar.state.statusItems[0]));
    EXPECT_EQ(bar.state.preference("app.example.weather", statusItemPlaceKey("Main")), nlohmann::json(3));
}

// A place kept by hand or by a damaged file counts only when it is a whole count from the right
// end; any other value is no place at all, so the item enters left of the others.
TEST(StatusItemPlaces, OnlyAWholeCountFromZeroUpIsAKeptPlace) {
    struct Case {
        const char* what;
        nlohmann::json kept;
        std::vector<std::string> order;
    };
    const std::vector<std::string> left = {"Spotlight", "Control Center", "Sun", "Main"};
    const std::vector<Case> cases = {
        {"a valid place", 1, {"Spotlight", "Main", "Control Center", "Sun"}},
        {"the right end", 0, {"Main", "Spotlight", "Control Center", "Sun"}},
        {"past the left end", 40, left},
        {"negative", -5, left},
        {"the lowest 64-bit value", std::numeric_limits<std::int64_t>::min(), left},
        {"past the 64-bit values", std::uint64_t{1} << 63, left},
        {"the highest 64-bit value", std::numeric_limits<std::uint64_t>::max(), left},
        {"a fraction", 1.5, left},
        {"a number as text", "1", left},
        {"a truth value", true, left},
        {"null", nullptr, left},
    };
    for (const auto& c : cases) {
        Bar bar;
        bar.make(bar.other, "Sun", 1);
        bar.state.setPreference("app.example.stage", statusItemPlaceKey("Main"), c.kept);
        bar.make(bar.app, "Main", 1);
        EXPECT_EQ(bar.order(), c.order) << c.what;
    }
}

} // namespace
