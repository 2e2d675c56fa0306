// Arbitrary state-file text: decoding never crashes, and what decodes encodes back the same.
#include "Foundation/JsonCodec.hpp"
#include "Platform/Host/HostState.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Text that is not JSON is skipped, so only parsed JSON reaches the state decoder.
    const auto json = base::jsoncodec::parse<nlohmann::json>(text);
    if (!json) {
        return 0;
    }
    // Decode and JSON errors are expected for arbitrary input and end the run quietly.
    try {
        const auto state = platform::host::decodeState(*json);
        const auto encoded = platform::host::encodeState(state);
        // Encodings are compared, not states: the first encoding must survive another decode and
        // encode unchanged.
        if (platform::host::encodeState(platform::host::decodeState(encoded)) != encoded) {
            std::abort();
        }
    } catch (const base::DecodeError&) {
    } catch (const nlohmann::json::exception&) {
    }
    return 0;
}
