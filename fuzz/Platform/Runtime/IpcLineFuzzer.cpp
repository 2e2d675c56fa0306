// Feeds arbitrary socket bytes through the line reader and parser: nothing may crash, no line may
// exceed the cap, and every accepted message must format back to a line that reads the same.
#include "Platform/Runtime/IpcMessage.hpp"

#include <cstdint>
#include <cstdlib>

using namespace platform::runtime;

namespace {

void check(const std::string& line) {
    if (line.size() > ipcLineLimit + 1) {
        std::abort();
    }
    if (const auto message = parseIpcLine(line)) {
        const auto formatted = formatIpcLine(*message);
        if (!formatted || parseIpcLine(formatted->substr(0, formatted->size() - 1)) != message) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IpcLineReader reader;
    // Split the input in two feeds so lines straddle reads.
    const std::size_t half = size / 2;
    for (const auto& line : reader.feed(bytes.substr(0, half))) {
        check(line);
    }
    for (const auto& line : reader.feed(bytes.substr(half))) {
        check(line);
    }
    return 0;
}
