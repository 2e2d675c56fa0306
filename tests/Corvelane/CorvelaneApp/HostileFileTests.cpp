// Every JSON file the app reads, made hostile: nesting a hundred thousand deep, arrays of millions
// of elements, a file past the size cap. None may crash; each reads as its owner reads a damaged
// file; and nothing on disk is lost.

#include "CorvelaneCore/Effects/JournalStore.hpp"
#include "CorvelaneCore/Stage/RunSheetFile.hpp"
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "Foundation/AtomicFile.hpp"
#include "OstrelKit/Updater/UpdateFeed.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Runtime/UserDefaults.hpp"
#include "Support/TempDir.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// The one file moved aside in `folder`, if there is exactly one.
std::optional<fs::path> movedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found.size() == 1 ? std::optional(found.front()) : std::nullopt;
}

struct EntryPoint {
    const char* name;
    // A file of this kind with `value` where the reader meets a list or a nested value.
    std::string (*fileWith)(const std::string& value);
    // Reads the file and makes the first change the app would; true when the hostile part read
    // as its owner reads a damaged one.
    bool (*readsAsDamaged)(const fs::path& file);
    // Where the original bytes must still be afterwards.
    fs::path (*kept)(const fs::path& file);
};

fs::path inPlace(const fs::path& file) {
    return file;
}

const std::vector<EntryPoint>& entryPoints() {
    using platform::host::HostState;
    static const std::vector<EntryPoint> entries = {
        {"host state",
         [](const std::string& value) {
             // The preferences are copied before the power assertions are read: both places count.
             auto state = platform::host::encodeState(HostState::fresh());
             state["preferences"] = {{"deep", "@"}};
             state["powerAssertions"] = "@";
             std::string text = state.dump();
             for (std::size_t at; (at = text.find("\"@\"")) != std::string::npos;) {
                 text.replace(at, 3, value);
             }
             return text;
         },
         [](const fs::path& file) {
             auto host = platform::host::Host::backedBy(file);
             const bool fresh = platform::host::encodeState(host->state()) ==
                                platform::host::encodeState(host->freshState());
             host->change([](HostState& state) { state.alertVolume = 9; });
             return fresh && host->lastSaveSucceeded() &&
                    platform::host::Host::backedBy(file)->state().alertVolume == 9;
         },
         [](const fs::path& file) { return movedAside(file.parent_path()).value_or(file); }},
        {"user defaults", [](const std::string& value) { return R"({"OstrelAutoUpdate": )" + value + "}"; },
         [](const fs::path& file) {
             platform::runtime::UserDefaults defaults(file);
             return !defaults.boolean("OstrelAutoUpdate") && defaults.setBoolean("OstrelAnnounced-1.4", true);
         },
         // A damaged defaults file gives way to the next write; only the updater's flags live there.
         nullptr},
        {"settings", [](const std::string& value) { return R"({"plan": )" + value + "}"; },
         // Read key by key: the plan falls back to its default.
         [](const fs::path& file) {
             return corvelane::SettingsFile::load(file).plan == corvelane::StageSettings().plan;
         },
         inPlace},
        {"journal", [](const std::string& value) { return R"({"version": 1, "entries": )" + value + "}"; },
         [](const fs::path& file) { return corvelane::JournalStore(file).load().empty(); }, inPlace},
        {"run sheets", [](const std::string& value) { return value; },
         [](const fs::path& file) { return corvelane::RunSheetFile::load(file).empty(); }, inPlace},
        {"update feed",
         [](const std::string& value) {
             return R"({"version": "1.4", "url": "u", "download": )" + value + "}";
         },
         [](const fs::path& file) { return !ostrel::UpdateFeed::decode(readText(file)); }, inPlace},
    };
    return entries;
}

} // namespace

TEST(HostileFiles, NoneCrashesEachReadsAsDamagedAndNothingOnDiskIsLost) {
    const std::vector<std::pair<const char*, std::string>> values = {
        {"arrays nested 100 000 deep", repeated("[", 100000) + repeated("]", 100000)},
        {"objects nested 100 000 deep", repeated("{\"a\":", 100000) + "0" + repeated("}", 100000)},
        {"an array of a million zeros", "[" + repeated("0,", 1000000) + "0]"},
        {"a file over the size cap", "[" + repeated("0,", base::maxStateFileBytes / 2) + "0]"},
    };
    for (const auto& entry : entryPoints()) {
        for (const auto& [label, value] : values) {
            SCOPED_TRACE(std::string(entry.name) + ", " + label);
            corvelane::testkit::TempDir temp;
            const auto file = temp / "state.json";
            const std::string text = entry.fileWith(value);
            ASSERT_TRUE(base::writeFileAtomically(file, text));
            EXPECT_TRUE(entry.readsAsDamaged(file));
            if (entry.kept != nullptr) {
                EXPECT_EQ(readText(entry.kept(file)), text);
            }
        }
    }
}
