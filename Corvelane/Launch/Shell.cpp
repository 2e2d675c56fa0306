/*
 * Maps a child process's outcome to a status and repaired output. An exit gives its status, and a
 * signal gives the signal's number in the same field. Every other ending collapses to -1 with
 * empty output.
 */
#include "Corvelane/Launch/Shell.hpp"

#include "Platform/Runtime/Process.hpp"
#include "Platform/Runtime/Utf8.hpp"

namespace corvelane::Shell {

Result run(const std::string& path, const std::vector<std::string>& arguments, double timeout) {
    using platform::runtime::ProcessResult;
    platform::runtime::ProcessOptions options;
    options.timeout = timeout;
    options.pollInterval = 0.02;
    const ProcessResult result = platform::runtime::runProcess(path, arguments, options);
    switch (result.ending) {
    case ProcessResult::Ending::exited:
        return {result.exitStatus, platform::runtime::repairUtf8(result.output)};
    case ProcessResult::Ending::signalled:
        return {result.signal, platform::runtime::repairUtf8(result.output)};
    // These endings break out of the switch to the shared (-1, "") result below.
    case ProcessResult::Ending::timedOut:
    case ProcessResult::Ending::outputTooLarge:
    case ProcessResult::Ending::failedToStart:
        break;
    }
    return {-1, ""};
}

} // namespace corvelane::Shell
