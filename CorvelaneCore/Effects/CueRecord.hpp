#pragma once

#include "CorvelaneCore/Effects/CueOutcome.hpp"
#include "CorvelaneCore/Effects/EffectKey.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"

namespace corvelane {

// One logged step of the Director. The title is stored, not derived again: a record keeps the
// app name its key held when it was made.
struct CueRecord {
    Uuid id;
    EffectKey key;
    std::string title;
    CueOutcome outcome;
    TimePoint at;

    CueRecord() = default;
    // A new id, and the key's title as it reads now.
    CueRecord(EffectKey key, CueOutcome outcome, TimePoint at)
        : key(std::move(key)), title(this->key.title()), outcome(std::move(outcome)), at(at) {}

    friend bool operator==(const CueRecord&, const CueRecord&) = default;
};

template <class J>
void to_json(J& j, const CueRecord& record) {
    j = J::object();
    jsoncodec::put(j, "id", record.id);
    jsoncodec::put(j, "key", record.key);
    jsoncodec::put(j, "title", record.title);
    jsoncodec::put(j, "outcome", record.outcome);
    jsoncodec::put(j, "at", record.at);
}

template <class J>
void from_json(const J& j, CueRecord& record) {
    record.id = jsoncodec::required<Uuid>(j, "id");
    record.key = jsoncodec::required<EffectKey>(j, "key");
    record.title = jsoncodec::required<std::string>(j, "title");
    record.outcome = jsoncodec::required<CueOutcome>(j, "outcome");
    record.at = jsoncodec::required<TimePoint>(j, "at");
}

} // namespace corvelane
