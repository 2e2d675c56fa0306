#pragma once

namespace corvelane::testkit {

// The longest a whole run of the built app in one of its modes (the self-test, the snapshots) is
// given, in seconds. A run takes a second or two on a quiet machine, and up to two minutes beside
// programs that flush large files, since each of its hundreds of journal saves waits for the disk;
// only a run that hangs outlasts it.
inline constexpr double wholeRunLimit = 300;

} // namespace corvelane::testkit
