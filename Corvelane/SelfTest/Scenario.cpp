#include "Corvelane/SelfTest/Scenario.hpp"

#include "Corvelane/Dropdown/PopoverView.hpp"
#include "Corvelane/SelfTest/SelfTest.hpp"
#include "Platform/UI/OffscreenHost.hpp"

#include <cmath>

namespace corvelane::SelfTest {

namespace {

std::string whole(double value) {
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

// Why the store could not save one of its files (the journal, the settings, the run sheets), in
// the system's words; absent while every save went through.
std::optional<std::string> refusedSave(const StageStore& store) {
    if (store.director().journalRefusal()) {
        JournalStore& journal = *store.director().store();
        // A journal with nothing to rewrite is refused by its folder's taking no new file.
        const auto why = journal.saveFailure() ? journal.saveFailure() : journal.creationRefused(store.now());
        if (why) {
            return why.message();
        }
    }
    for (const std::error_code* failure : {&store.settingsSaveFailure(), &store.sheetsSaveFailure()}) {
        if (*failure) {
            return failure->message();
        }
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<FakeStageSystem> demoMac() {
    return std::make_shared<FakeStageSystem>(FakeStageSystem::demoApps(), "com.apple.Keynote",
                                             std::vector<DisplayID>{1},
                                             std::vector<std::string>{"BuiltInMicrophoneDevice"});
}

bool holds(const FakeStageSystem& mac, EffectKind kind, bool on) {
    const auto found = mac.values.find(EffectKey(kind));
    return found != mac.values.end() && found->second.boolValue() == on;
}

bool exists(const std::string& name, const std::filesystem::path& folder) {
    std::error_code ignored;
    return std::filesystem::exists(folder / name, ignored);
}

void observe(StageStore& store, const CaptureSnapshot& snapshot, int times) {
    for (int i = 0; i < times; ++i) {
        store.demoObserve(snapshot);
    }
}

void Scenario::check(bool passed, const std::string& text) {
    for (const auto& filed : filed_) {
        if (const auto store = filed.lock()) {
            if (auto why = refusedSave(*store)) {
                throw FolderRefusal{dir_, std::move(*why)};
            }
        }
    }
    report_.step(passed, text);
}

std::shared_ptr<StageStore> Scenario::filedStore(TimePoint now, const std::filesystem::path& folder,
                                                 std::shared_ptr<FakeStageSystem> mac) {
    auto store = StageStore::demo(now, folder, StageStore::demoSettings(), std::move(mac), true);
    filed_.push_back(store);
    return store;
}

void Scenario::render(const std::shared_ptr<StageStore>& store, const std::string& state) {
    // Fitting size, a layout at that frame, then the fitting size once more, as a popover sizes
    // itself to its content.
    platform::ui::OffscreenHost host([store] { return platform::ui::View(PopoverView{store}); }, {});
    const Size fitting = host.update();
    host.setProposal(fitting.width, fitting.height);
    host.update();
    host.setProposal(std::nullopt, std::nullopt);
    const Size size = host.update();
    check(dropdownFits(size),
          "dropdown lays out (" + state + ": " + whole(size.width) + "×" + whole(size.height) + ")");
}

} // namespace corvelane::SelfTest
