#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::runtime {

struct ProcessOptions {
    // Seconds the child may run; 0 (or less, or NaN) means it is terminated unless it has
    // already ended at the first look. Infinity waits for ever.
    double timeout = 10;
    // How long to wait between looks when the child writes nothing.
    double pollInterval = 0.02;
    // After a time-out: seconds between SIGTERM and SIGKILL.
    double terminateGrace = 0.25;
    // The most bytes of standard output kept; a child that writes more is ended as on a time-out.
    std::size_t outputLimit = std::size_t{1} << 20;
};

struct ProcessResult {
    enum class Ending {
        exited,         // `exitStatus` holds the exit code
        signalled,      // `signal` holds the signal that ended it
        timedOut,       // terminated and reaped after the time-out; `output` is empty
        outputTooLarge, // wrote more than `outputLimit`: terminated and reaped; `output` is empty
        failedToStart,  // `error` holds the errno of the failed start
    };
    Ending ending = Ending::failedToStart;
    int exitStatus = -1;
    int signal = 0;
    int error = 0;
    // The child's process id (already reaped), or -1 when it never started.
    pid_t pid = -1;
    // Everything the child wrote to standard output, as raw bytes.
    std::string output;
};

// Runs `executable` (a path; no search, no shell) with `arguments` (argv[0] is the path) and
// waits for it. Standard input and error are the null device; standard output is read while the
// child runs, so a chatty child never blocks on a full pipe. The child gets no descriptor but
// those three, an empty signal mask, default signal dispositions and its own process group; on a
// time-out, or once it has written more than the output limit, that group gets SIGTERM, then
// SIGKILL after the grace, and the child is reaped.
ProcessResult runProcess(const std::string& executable, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

struct DetachedStart {
    pid_t pid = -1; // -1 when the start failed
    int error = 0;  // errno of a failed start
};

// Starts `executable` in a new session with all three standard descriptors on the null device,
// a clean signal state and no other descriptors, and does not wait for it. Meant for a helper
// that may outlive this process: it is not this process's child (init reaps it), so no zombie
// is left behind however many are started.
DetachedStart startDetached(const std::string& executable, const std::vector<std::string>& arguments);

} // namespace platform::runtime
