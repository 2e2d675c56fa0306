// settings.json from any bytes: never a crash, and whatever loads writes back and reads back the same.
#include "CorvelaneCore/Stage/SettingsFile.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvelane;
    const auto settings = SettingsFile::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!settings) {
        return 0;
    }
    const auto text = SettingsFile::encode(*settings);
    if (!text) {
        std::abort();
    }
    const auto again = SettingsFile::decode(*text);
    if (!again || !(*again == *settings)) {
        std::abort();
    }
    (void)settings->pinnedSwitches();
    (void)settings->backdropStyle.summary();
    return 0;
}
