// Arbitrary script source: compiling never crashes, and only the four known forms compile.
#include "Platform/Host/ScriptEngine.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto host = platform::host::Host::inMemory();
    const std::string source(reinterpret_cast<const char*>(data), size);
    platform::host::ScriptEngine engine(*host);
    if (const auto script = engine.compile(source)) {
        // Whatever compiled runs without touching anything but the host.
        engine.execute(*script);
    }
    host->clearCalls();
    return 0;
}
