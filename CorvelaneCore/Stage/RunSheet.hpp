#pragma once

#include "CorvelaneCore/Effects/CueRecord.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "CorvelaneCore/Stage/CaptureSource.hpp"
#include "CorvelaneCore/Stage/EndReason.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvelane {

// The record of one show: how it started, what it set and what it put back.
struct RunSheet {
    RunSheet(TimePoint startedAt, std::string how, std::optional<CaptureSource> source);

    Uuid id;
    TimePoint startedAt;
    std::optional<TimePoint> endedAt;
    std::string how;
    std::optional<CaptureSource> source;
    std::optional<EndReason> reason;
    std::vector<CueRecord> cues;
    std::vector<CueRecord> strike;
    // The journal entries the strike took out of the journal: a recovery that finds them still
    // there (a kill before the journal let go) knows this sheet already holds them.
    std::vector<Uuid> struckEntries;

    // Seconds from start to end; absent while running.
    std::optional<double> duration() const;
    // Problem outcomes in cues and strike together.
    int problems() const;
    // Changes the user had taken over, so the end left them alone.
    int leftAlone() const;

    // A finished sample show for demo stores and snapshots: eight changes set at `start` and put
    // back `minutes` later in reverse order, the first `leftAlone` of them left alone.
    static RunSheet demo(TimePoint start, std::int64_t minutes, std::string how,
                         std::optional<CaptureSource> source, EndReason reason, int leftAlone);

    friend bool operator==(const RunSheet&, const RunSheet&) = default;
};

template <class J>
void to_json(J& j, const RunSheet& sheet) {
    j = J::object();
    jsoncodec::put(j, "id", sheet.id);
    jsoncodec::put(j, "startedAt", sheet.startedAt);
    jsoncodec::putOptional(j, "endedAt", sheet.endedAt);
    jsoncodec::put(j, "how", sheet.how);
    jsoncodec::putOptional(j, "source", sheet.source);
    jsoncodec::putOptional(j, "reason", sheet.reason);
    jsoncodec::put(j, "cues", sheet.cues);
    jsoncodec::put(j, "strike", sheet.strike);
    if (!sheet.struckEntries.empty()) {
        jsoncodec::put(j, "struckEntries", sheet.struckEntries);
    }
}

template <class J>
RunSheet decodeRunSheet(const J& j) {
    RunSheet sheet(jsoncodec::required<TimePoint>(j, "startedAt"), jsoncodec::required<std::string>(j, "how"),
                   jsoncodec::optional<CaptureSource>(j, "source"));
    sheet.id = jsoncodec::required<Uuid>(j, "id");
    sheet.endedAt = jsoncodec::optional<TimePoint>(j, "endedAt");
    sheet.reason = jsoncodec::optional<EndReason>(j, "reason");
    sheet.cues = jsoncodec::required<std::vector<CueRecord>>(j, "cues");
    sheet.strike = jsoncodec::required<std::vector<CueRecord>>(j, "strike");
    // Absent from sheets saved before it was kept.
    sheet.struckEntries =
        jsoncodec::optional<std::vector<Uuid>>(j, "struckEntries").value_or(std::vector<Uuid>{});
    return sheet;
}

} // namespace corvelane
