#include "Corvelane/SelfTest/Scenario.hpp"

#include "Corvelane/Dropdown/PopoverView.hpp"
#include "Platform/UI/OffscreenHost.hpp"

#include <cmath>

namespace corvelane::SelfTest {

namespace {

std::string whole(double value) {
    return std::to_string(static_cast<long long>(std::trunc(value)));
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
