// Feeds arbitrary bytes to the journal decoder. Every entry it accepts must survive a second
// trip through the encoder unchanged: what was loaded can always be saved again.

#include "CorvelaneCore/Effects/JournalStore.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = corvelane::JournalStore::decode(text).entries;
    const auto encoded = corvelane::JournalStore::encode(entries);
    if (!encoded) {
        __builtin_trap(); // loaded but cannot be saved
    }
    const auto again = corvelane::JournalStore::decode(*encoded);
    if (!again.whole || again.entries != entries) {
        __builtin_trap(); // the round trip changed the journal
    }
    return 0;
}
