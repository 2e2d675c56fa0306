// runsheets.json from any bytes: never a crash, and whatever loads writes back and reads back the same.
#include "CorvelaneCore/Stage/RunSheetFile.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvelane;
    const auto sheets = RunSheetFile::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!sheets) {
        return 0;
    }
    const auto text = RunSheetFile::encode(*sheets);
    if (!text) {
        std::abort();
    }
    const auto again = RunSheetFile::decode(*text);
    if (!again || !(*again == *sheets)) {
        std::abort();
    }
    for (const RunSheet& sheet : *sheets) {
        (void)sheet.duration();
        (void)sheet.problems();
    }
    return 0;
}
