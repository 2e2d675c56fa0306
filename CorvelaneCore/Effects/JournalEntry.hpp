#pragma once

#include "CorvelaneCore/Effects/EffectKey.hpp"
#include "CorvelaneCore/Effects/EntryState.hpp"
#include "CorvelaneCore/Effects/JournalValue.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <optional>
#include <string>
#include <vector>

namespace corvelane {

// One change the system has made, is about to make, or still has to undo.
struct JournalEntry {
    Uuid id;
    EffectKey key;
    // The value before the system first changed it; absent when it could not be known.
    std::optional<JournalValue> before;
    JournalValue after;
    // The names of the show or switches that hold it, in the order they joined.
    std::vector<std::string> owners;
    EntryState state = EntryState::pending;
    // False when the Mac already had the value, so undoing means doing nothing.
    bool changed = false;
    // When the entry was made or last applied again.
    TimePoint at;

    JournalEntry() = default;
    // A new id.
    JournalEntry(EffectKey key, std::optional<JournalValue> before, JournalValue after,
                 std::vector<std::string> owners, EntryState state, bool changed, TimePoint at)
        : key(std::move(key)), before(std::move(before)), after(std::move(after)), owners(std::move(owners)),
          state(state), changed(changed), at(at) {}

    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

template <class J>
void to_json(J& j, const JournalEntry& entry) {
    j = J::object();
    jsoncodec::put(j, "id", entry.id);
    jsoncodec::put(j, "key", entry.key);
    jsoncodec::putOptional(j, "before", entry.before);
    jsoncodec::put(j, "after", entry.after);
    jsoncodec::put(j, "owners", entry.owners);
    jsoncodec::put(j, "state", entry.state);
    jsoncodec::put(j, "changed", entry.changed);
    jsoncodec::put(j, "at", entry.at);
}

template <class J>
void from_json(const J& j, JournalEntry& entry) {
    entry.id = jsoncodec::required<Uuid>(j, "id");
    entry.key = jsoncodec::required<EffectKey>(j, "key");
    entry.before = jsoncodec::optional<JournalValue>(j, "before");
    entry.after = jsoncodec::required<JournalValue>(j, "after");
    entry.owners = jsoncodec::required<std::vector<std::string>>(j, "owners");
    entry.state = jsoncodec::required<EntryState>(j, "state");
    entry.changed = jsoncodec::required<bool>(j, "changed");
    entry.at = jsoncodec::required<TimePoint>(j, "at");
}

} // namespace corvelane
