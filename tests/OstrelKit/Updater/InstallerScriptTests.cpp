// The installer script run for real by /bin/sh on temporary bundles.

#include "OstrelKit/Updater/InstallerScript.hpp"
#include "Platform/Runtime/Process.hpp"
#include "UpdaterHarness.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ostrel;
using testing_support::appInfo;
using testing_support::makeApp;
using testing_support::TempFolder;
namespace fs = std::filesystem;

namespace {

// Returns the bundle's short version string, or an empty string when the bundle does not open or
// lacks the key, so a failed swap shows up as a plain mismatch in the expectations.
std::string versionAt(const fs::path& app) {
    const auto bundle = platform::runtime::Bundle::open(app);
    return bundle ? bundle->info().string("CFBundleShortVersionString").value_or("") : "";
}

// Each test gets a fresh temporary folder with an installed 1.2 bundle under Applications and a
// 1.4 bundle staged inside an unpacked update folder, the layout the script swaps and then cleans
// up.
class InstallerScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        installed = temp.path() / "Applications/Corvelane.app";
        unpacked = temp.path() / "OstrelUpdate/1.4";
        staged = unpacked / "Corvelane.app";
        makeApp(installed, appInfo("1.2"));
        // The staged bundle carries 64 KiB of padding, so the file-size limit set in the failure
        // tests is exceeded part-way through the copy rather than before it starts.
        makeApp(staged, appInfo("1.4"), 64 * 1024);
        // A process that has already ended, so the script does not wait.
        goneProcess = platform::runtime::runProcess("/bin/true", {}).pid;
    }

    // Runs the real script through /bin/sh with a 60-second timeout; when `limits` is given, an
    // outer shell runs those commands first and then execs the script with the same arguments, so
    // ulimit and PATH changes reach only this installer run.
    platform::runtime::ProcessResult runInstaller(bool relaunch, const std::string& limits = "") {
        auto arguments =
            InstallerScript::arguments(goneProcess, staged, installed, relaunch, "Contents/MacOS/Corvelane");
        if (!limits.empty()) {
            // "limited" becomes $0 of the outer shell, so "$@" holds exactly the installer's own
            // arguments.
            arguments.insert(arguments.begin(), {"-c", limits + "; exec /bin/sh \"$@\"", "limited"});
        }
        platform::runtime::ProcessOptions options;
        options.timeout = 60;
        return platform::runtime::runProcess("/bin/sh", arguments, options);
    }

    TempFolder temp;
    fs::path installed;
    fs::path unpacked;
    fs::path staged;
    // Stays -1 until SetUp stores the pid of a process that has already exited.
    pid_t goneProcess = -1;
};

} // namespace

TEST_F(InstallerScriptTest, SwapsInTheStagedBundleAndCleansUp) {
    const auto result = runInstaller(false);
    EXPECT_EQ(result.ending, platform::runtime::ProcessResult::Ending::exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(versionAt(installed), "1.4");
    EXPECT_TRUE(platform::net::CodeSeal::verify(installed));
    EXPECT_FALSE(fs::exists(installed.string() + ".ostrel-old"));
    // The version folder is removed, but its parent, the shared update folder, must stay.
    EXPECT_FALSE(fs::exists(unpacked));
    EXPECT_TRUE(fs::exists(unpacked.parent_path()));
}

TEST_F(InstallerScriptTest, RelaunchesTheNewBundleWhenAsked) {
    const fs::path fifo = temp.path() / "relaunched";
    // A named pipe lets the test see that the relaunched executable really ran, not just that the
    // script exited cleanly.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The staged executable is overwritten to write its version and argument count to the pipe, so
    // "1.4 0" proves the new bundle was started with no arguments.
    std::ofstream(staged / "Contents/MacOS/Corvelane", std::ios::trunc)
        << "#!/bin/sh\necho \"1.4 $#\" > '" << fifo.string() << "'\n";
    // Read-write, so the reader never sees an end before the relaunched app writes.
    const int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    EXPECT_EQ(runInstaller(true).exitStatus, 0);
    pollfd wait{reader, POLLIN, 0};
    // Waits up to 30 seconds for the relaunched app to write.
    ASSERT_EQ(::poll(&wait, 1, 30000), 1) << "the new version never started";
    char buffer[64] = {};
    const auto got = ::read(reader, buffer, sizeof buffer - 1);
    ::close(reader);
    // `got` is -1 on a read error, so it is clamped to zero before it is used as a length.
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "1.4 0\n");
    EXPECT_EQ(versionAt(installed), "1.4");
}

TEST_F(InstallerScriptTest, AFailedCopyPutsTheOldBundleBack) {
    // The copy dies half-way when it exceeds the file-size limit.
    const auto result = runInstaller(false, "ulimit -c 0; ulimit -f 16");
    // The script still exits with 0 after rolling back, so success is judged by which version ends
    // up installed.
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(versionAt(installed), "1.2");
    EXPECT_TRUE(platform::net::CodeSeal::verify(installed));
    EXPECT_FALSE(fs::exists(installed.string() + ".ostrel-old"));
}

TEST_F(InstallerScriptTest, ABackupThatCannotBeClearedNeverSwallowsTheInstalledBundle) {
    // A leftover backup from an earlier run that `rm` cannot remove, and a copy that fails.
    fs::create_directories(installed.string() + ".ostrel-old/leftover");
    const fs::path bin = temp.path() / "bin";
    fs::create_directories(bin);
    // The wrapper loops to find its last argument and fails only when it ends in .ostrel-old;
    // every other removal goes on to /bin/rm unchanged.
    std::ofstream(bin / "rm") << "#!/bin/sh\nfor last; do :; done\n"
                                 "case \"$last\" in *.ostrel-old) exit 1 ;; esac\nexec /bin/rm \"$@\"\n";
    fs::permissions(bin / "rm", fs::perms::owner_all);
    const auto result =
        runInstaller(false, "PATH='" + bin.string() + "':$PATH; export PATH; ulimit -c 0; ulimit -f 16");
    EXPECT_EQ(result.exitStatus, 0);
    // Even with the backup name occupied and the copy failing, the installed 1.2 bundle must come
    // through whole.
    EXPECT_EQ(versionAt(installed), "1.2");
    EXPECT_TRUE(platform::net::CodeSeal::verify(installed));
}

TEST_F(InstallerScriptTest, AMissingStagedBundleLeavesTheInstalledOneInPlace) {
    fs::remove_all(staged);
    // A relaunch is requested, yet with nothing staged the script must still exit 0 and leave 1.2
    // installed.
    EXPECT_EQ(runInstaller(true).exitStatus, 0);
    EXPECT_EQ(versionAt(installed), "1.2");
    EXPECT_TRUE(platform::net::CodeSeal::verify(installed));
}
