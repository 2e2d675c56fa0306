#include "Corvelane/SelfTest/SelfTest.hpp"

#include "Corvelane/Launch/OutputFolder.hpp"
#include "Corvelane/SelfTest/Scenario.hpp"
#include "Foundation/AtomicFile.hpp"
#include "Platform/Host/Host.hpp"

#include <cstdio>
#include <cstdlib>
#include <stdlib.h>

namespace corvelane::SelfTest {

std::optional<std::filesystem::path> folder(const std::string& dir) {
    if (!dir.empty()) {
        return dir;
    }
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "corvelane-selftest-XXXXXX").string();
    if (error || ::mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    return pattern;
}

SelfTestReport play(const std::filesystem::path& dir, const std::filesystem::path& screen) {
    SelfTestReport report;
    Scenario scenario{dir, screen, report};
    scenario.stageScenes();
    scenario.crashScenes();
    scenario.macScenes();
    scenario.windowListLine();
    scenario.noMicrophoneScenes();
    return report;
}

int finish(const std::filesystem::path& dir, const SelfTestReport& report) {
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const std::string text = report.text();
    base::writeFileAtomically(dir / "selftest.txt", text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return report.failed() == 0 ? 0 : 1;
}

void run(const std::string& dir) {
    int status = 1;
    const auto where = folder(dir);
    if (!where) {
        std::fputs("Corvelane: the self-test has no folder of its own to work in.\n", stderr);
    } else if (const auto why = OutputFolder::prepare(*where)) {
        // Played there, every check that keeps a file would fail for the folder's sake, not the app's.
        std::fprintf(stderr, "Corvelane: the self-test cannot write into the folder %s (%s).\n",
                     where->c_str(), why->c_str());
    } else {
        status = finish(*where, play(*where, platform::host::Host::processStateFile()));
        if (dir.empty()) {
            // A folder of its own, which nobody named: say which.
            std::fprintf(stderr, "Corvelane: selftest.txt is in %s\n", where->c_str());
        }
    }
    std::fflush(stderr);
    // The stores hold nothing to put back; no destructor has anything to do.
    std::_Exit(status);
}

} // namespace corvelane::SelfTest
