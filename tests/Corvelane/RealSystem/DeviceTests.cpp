/*
 * Tests Mic, Camera and Displays against the emulated host. A mic with a settable mute is muted
 * through that control. A mic without one is muted by driving its input volume to 0, after saving
 * the old level under its uid in mic-levels.json in the support folder. Unmuting restores that
 * level, or 0.75 when none is saved or the file is damaged, and then drops the entry. Reads that
 * hit faults collapse to nullopt, false or empty lists, while writes fail with fixed sentences.
 * Display mode choice and per-process mode switching are checked with their own failure sentences.
 */
#include "Corvelane/Launch/AppPaths.hpp"
#include "Corvelane/RealSystem/Camera.hpp"
#include "Corvelane/RealSystem/Displays.hpp"
#include "Corvelane/RealSystem/Mic.hpp"
#include "Corvelane/RealSystem/WindowList.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Platform/Host/DisplayServices.hpp"
#include "Support/RealSystemFixture.hpp"

#include <fstream>

using namespace corvelane;
using platform::host::AudioDeviceRecord;
using platform::host::AudioProperty;
using platform::host::DisplayMode;
using platform::host::HostCall;
using testkit::failure;

namespace {

class DeviceTest : public testkit::RealSystemTest {
protected:
    // A USB microphone: an input volume, and a mute control as given.
    void addMic(std::uint32_t id, AudioProperty mute, double volume, bool volumeSettable = true) {
        host->change([&](auto& state) {
            state.audioDevices.push_back(
                {id, "usb-" + std::to_string(id), "USB Mic", mute, {true, volumeSettable, volume}, false});
        });
    }
    // Reads the level straight from host state, bypassing Mic.
    double volumeOf(std::uint32_t id) { return host->state().audioDevice(id)->inputVolume.value; }
    // Null JSON when the file is absent, so tests can tell a missing file from an emptied one.
    nlohmann::json levels() {
        const auto text = readWholeFile(AppPaths::support() / "mic-levels.json");
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    // Replaces the first display's modes and current mode id; nullopt models a display with no
    // current mode.
    void setModes(std::vector<DisplayMode> modes, std::optional<std::int32_t> current) {
        host->change([&](auto& state) {
            state.displays.front().modes = std::move(modes);
            state.displays.front().currentModeID = current;
        });
    }
};

} // namespace

// Device 73 is the fixture's built-in mic with a settable mute, so muting flips only the mute and
// writes no levels file.
TEST_F(DeviceTest, MuteControlIsUsedWhenItCanBeSet) {
    const auto mic = Mic::defaultInput(mac);
    ASSERT_EQ(mic, 73u);
    EXPECT_EQ(Mic::uid(mac, *mic), "BuiltInMicrophoneDevice");
    EXPECT_EQ(Mic::isMuted(mac, *mic), false);
    Mic::setMuted(mac, *mic, true, "BuiltInMicrophoneDevice");
    EXPECT_EQ(Mic::isMuted(mac, *mic), true);
    EXPECT_EQ(volumeOf(73), 0.8); // the level is left alone
    EXPECT_FALSE(std::filesystem::exists(AppPaths::support() / "mic-levels.json"));

    host->injectFault(HostCall::audioSetProperty, {}, "mute");
    EXPECT_EQ(failure([&] { Mic::setMuted(mac, *mic, false, "BuiltInMicrophoneDevice"); }),
              "The microphone wouldn't mute");
    host->clearFaults();
    host->injectFault(HostCall::audioGetProperty, {}, "mute");
    // A fault on reading the mute makes the answer unknown rather than false.
    EXPECT_EQ(Mic::isMuted(mac, *mic), std::nullopt);
}

TEST_F(DeviceTest, VolumeOnlyMicKeepsItsLevelWhileMuted) {
    // An empty mute property leaves mic 5 no mute control, so muting goes through the volume: 0.6
    // is saved and the level drops to 0.
    addMic(5, {}, 0.6);
    Mic::setMuted(mac, 5, true, "usb-5");
    EXPECT_EQ(volumeOf(5), 0);
    EXPECT_EQ(Mic::isMuted(mac, 5), true);
    // The level is saved at float precision, so 0.6f widened to double is the expected value, not
    // 0.6.
    EXPECT_EQ(levels(), nlohmann::json({{"usb-5", static_cast<double>(0.6f)}}));

    Mic::setMuted(mac, 5, false, "usb-5");
    EXPECT_FLOAT_EQ(static_cast<float>(volumeOf(5)), 0.6f);
    EXPECT_EQ(Mic::isMuted(mac, 5), false);
    EXPECT_EQ(levels(), nlohmann::json::object()); // emptied, not deleted

    // Without a saved level (or with a damaged file) unmuting comes back at 0.75.
    host->change([](auto& state) { state.audioDevice(5)->inputVolume.value = 0; });
    // A file that isn't JSON is treated like a missing entry, not as an error.
    std::ofstream(AppPaths::support() / "mic-levels.json") << "{not json";
    Mic::setMuted(mac, 5, false, "usb-5");
    EXPECT_EQ(volumeOf(5), 0.75);
}

// The saved 0.6 survives the failed unmute, so the retry after faults clear restores it and only
// then empties the entry.
TEST_F(DeviceTest, AFailedUnmuteKeepsTheLevelForTheNextTry) {
    addMic(9, {}, 0.6);
    Mic::setMuted(mac, 9, true, "usb-9");
    // The fault targets the "volm" property alone, which is enough to make this volume-driven
    // unmute fail.
    host->injectFault(HostCall::audioSetProperty, {}, "volm");
    EXPECT_EQ(failure([this] { Mic::setMuted(mac, 9, false, "usb-9"); }), "The microphone wouldn't mute");
    EXPECT_EQ(levels(), nlohmann::json({{"usb-9", static_cast<double>(0.6f)}}));

    host->clearFaults();
    Mic::setMuted(mac, 9, false, "usb-9");
    EXPECT_FLOAT_EQ(static_cast<float>(volumeOf(9)), 0.6f);
    EXPECT_EQ(levels(), nlohmann::json::object());
}

TEST_F(DeviceTest, ReadOnlyMuteIsJudgedAndSetByVolume) {
    // The mute control here exists but is read-only, so muting is judged by volume: 0.0005 already
    // counts as muted. Unmuting raises the volume to the 0.75 default while the mute value stays
    // 0.
    addMic(6, {true, false, 0}, 0.5);
    host->change([](auto& state) { state.audioDevice(6)->inputVolume.value = 0.0005; });
    EXPECT_EQ(Mic::isMuted(mac, 6), true);
    Mic::setMuted(mac, 6, false, "usb-6");
    EXPECT_EQ(volumeOf(6), 0.75);
    EXPECT_EQ(host->state().audioDevice(6)->inputMute.value, 0);
}

TEST_F(DeviceTest, MutingFailures) {
    // With no mute control and a volume that can't be set, there is no way to mute at all.
    addMic(7, {}, 0.5, false);
    EXPECT_EQ(failure([this] { Mic::setMuted(mac, 7, true, "usb-7"); }), "This microphone can't be muted");

    addMic(8, {}, 0.5);
    host->injectFault(HostCall::audioSetProperty, {}, "volm");
    EXPECT_EQ(failure([this] { Mic::setMuted(mac, 8, true, "usb-8"); }), "The microphone wouldn't mute");
    // Unmuting fails with the same "wouldn't mute" wording as muting.
    EXPECT_EQ(failure([this] { Mic::setMuted(mac, 8, false, "usb-8"); }), "The microphone wouldn't mute");
    host->clearFaults();

    // A levels file that cannot be written does not stop the device from changing.
    std::filesystem::remove_all(AppPaths::support());
    // A plain file where the support folder should be makes the levels file unwritable, yet the
    // volume must still go to 0.
    std::ofstream(AppPaths::support()) << "a file where the folder should be";
    Mic::setMuted(mac, 8, true, "usb-8");
    EXPECT_EQ(volumeOf(8), 0);
}

// A default input of 0 means no device, so a running mic counts as in use only once it is the
// default input. An empty uid reads as nullopt. Faults on the running read, the device list or the
// default input give false, empty or nullopt.
TEST_F(DeviceTest, MissingDevicesAndErrorsReadAsNothing) {
    host->change([](auto& state) {
        state.defaultInput = 0;
        state.audioDevice(73)->uid = "";
        state.audioDevice(73)->running = true;
    });
    EXPECT_EQ(Mic::defaultInput(mac), std::nullopt);
    EXPECT_FALSE(Mic::inUse(mac));
    EXPECT_EQ(Mic::uid(mac, 73), std::nullopt);

    host->change([](auto& state) { state.defaultInput = 73; });
    EXPECT_TRUE(Mic::inUse(mac));
    host->injectFault(HostCall::audioGetProperty, {}, "gone");
    EXPECT_FALSE(Mic::inUse(mac));
    host->injectFault(HostCall::audioDevices);
    EXPECT_EQ(Mic::allDevices(mac), std::vector<Mic::DeviceID>{});
    host->injectFault(HostCall::audioDefaultInput);
    EXPECT_EQ(Mic::defaultInput(mac), std::nullopt);
}

// Camera 91 running makes inUse true. A fault on its running read, or on listing cameras, makes it
// false again.
TEST_F(DeviceTest, CameraInUseWhenAnyCameraRuns) {
    EXPECT_FALSE(Camera::inUse(mac));
    host->change([](auto& state) { state.cameras.push_back({91, "Desk View", true}); });
    EXPECT_TRUE(Camera::inUse(mac));
    host->injectFault(HostCall::cameraIsRunning, {}, "91");
    EXPECT_FALSE(Camera::inUse(mac));
    host->clearFaults();
    host->injectFault(HostCall::cameraDevices);
    EXPECT_FALSE(Camera::inUse(mac));
}

// The cases trace the rule. Only usable modes of exactly the preset size qualify, and a HiDPI one
// wins. After that comes the refresh rate nearest the current mode's, or 60 Hz when there is none,
// and a tie goes to the earlier listed mode: 50 and 70 are both 10 from 60, so mode 5 is chosen.
TEST_F(DeviceTest, ModeChoicePrefersHiDPIThenTheNearestRefreshRate) {
    const DisplayMode current{1, 2560, 1440, 2560, 1440, 60, true};
    const DisplayMode flat60{2, 1920, 1080, 1920, 1080, 60, true};
    const DisplayMode hidpi30{3, 1920, 1080, 3840, 2160, 30, true};
    const DisplayMode hidpi60{4, 1920, 1080, 3840, 2160, 60, true};
    const DisplayMode flat50{5, 1920, 1080, 1920, 1080, 50, true};
    const DisplayMode flat70{6, 1920, 1080, 1920, 1080, 70, true};
    const DisplayMode unusable{7, 1280, 720, 2560, 1440, 60, false};
    const DisplayMode near720{8, 1280, 720, 1280, 720, 60, true};
    const ResolutionPreset hd{1920, 1080};
    struct Case {
        const char* name;
        std::vector<DisplayMode> modes;
        std::optional<std::int32_t> current;
        ResolutionPreset preset;
        std::optional<std::int32_t> expected;
    };
    const std::vector<Case> cases = {
        {"HiDPI at the current rate", {current, flat60, hidpi30, hidpi60}, 1, hd, 4},
        {"no HiDPI: the current rate", {current, flat50, flat60}, 1, hd, 2},
        {"equally near: listed first", {current, flat50, flat70}, 1, hd, 5},
        {"no current mode: nearest 60 Hz", {flat50, flat60}, std::nullopt, hd, 2},
        {"never an unusable mode", {current, unusable}, 1, {1280, 720}, std::nullopt},
        {"exact size only", {current, near720}, 1, hd, std::nullopt},
    };
    for (const auto& c : cases) {
        setModes(c.modes, c.current);
        // Display 1 is the fixture's first display, whose modes were just replaced.
        const auto chosen = Displays::mode(mac, c.preset, 1);
        // Only the ioModeID is compared, so the table can list plain ids.
        EXPECT_EQ(chosen ? std::optional(chosen->ioModeID) : std::nullopt, c.expected) << c.name;
    }
}

// set() installs an app mode owned by this process. The display then reports mode 2 as current and
// its frame becomes 1920x1080, while the lasting current mode stays 1.
TEST_F(DeviceTest, SetSwitchesTheDisplayForThisProcessOnly) {
    Displays::set(mac, 1, 2);
    const auto& display = host->state().displays.front();
    ASSERT_TRUE(display.appMode);
    EXPECT_EQ(display.appMode->ioModeID, 2);
    EXPECT_EQ(display.appMode->ownerPID, selfPID());
    EXPECT_EQ(display.currentModeID, 1); // the lasting mode is untouched
    EXPECT_EQ(platform::host::DisplayServices(*host).currentMode(1)->ioModeID, 2);
    EXPECT_EQ(WindowList::displays(mac).front().frame, Rect(0, 0, 1920, 1080));
}

TEST_F(DeviceTest, SetFailures) {
    // An unknown mode id fails before any configuration begins, as the zero call count shows.
    EXPECT_EQ(failure([this] { Displays::set(mac, 1, 99); }), "That display mode is gone");
    EXPECT_EQ(host->callCount(HostCall::beginConfiguration), 0u);

    struct Case {
        HostCall call;
        std::string expected;
    };
    // A fault at the beginning reads as busy, and one at either later step reads as a refusal; in
    // every case no app mode is left behind.
    for (const auto& c :
         std::vector<Case>{{HostCall::beginConfiguration, "Display busy"},
                           {HostCall::configureDisplay, "The display refused that resolution"},
                           {HostCall::completeConfiguration, "The display refused that resolution"}}) {
        host->clearFaults();
        host->injectFault(c.call);
        EXPECT_EQ(failure([this] { Displays::set(mac, 1, 2); }), c.expected) << base::rawValue(c.call);
        EXPECT_FALSE(host->state().displays.front().appMode);
    }
    host->clearFaults();
    host->injectFault(HostCall::onlineDisplays);
    // A fault on listing online displays gives an empty list rather than an error.
    EXPECT_EQ(Displays::online(mac), std::vector<std::uint32_t>{});
}
