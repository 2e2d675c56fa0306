/*
 * Runs real programs through Shell::run and checks the Result for each case. The status is the
 * exit code, or the signal number when a signal ends the child (15 for TERM). It is -1 when the
 * program cannot start or the time-out expires, and in that case the output is empty. The output
 * is all of standard output, with each invalid UTF-8 byte replaced; standard input is empty and
 * standard error is left out. After every run, no child may be left running or unreaped.
 */
#include "Corvelane/Launch/Shell.hpp"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

using corvelane::Shell::Result;

namespace {

// The test process has no child left: none running, none unreaped.
void expectNoChildren() {
    // Cleared so that the ECHILD seen next comes from this waitpid alone.
    errno = 0;
    // WNOHANG returns 0 while a child still runs and a pid for a zombie; only -1 with ECHILD means
    // there is none.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// numbers(3) is "1\n2\n3\n", the text seq 1 3 writes.
std::string numbers(int last) {
    std::string text;
    for (int i = 1; i <= last; ++i) {
        text += std::to_string(i) + "\n";
    }
    return text;
}

} // namespace

TEST(Shell, RunReturnsStatusAndWholeOutput) {
    struct Case {
        const char* name;
        std::string path;
        std::vector<std::string> arguments;
        double timeout;
        Result expected;
    };
    // In the UTF-8 case, printf turns \377, \300 and \257 into three bytes, and each one becomes
    // its own U+FFFD; that is why b is followed by two.
    const std::vector<Case> cases = {
        {"success", "/usr/bin/printf", {"hello %s", "world"}, 10, {0, "hello world"}},
        {"non-zero status keeps its output", "/bin/sh", {"-c", "printf partial; exit 3"}, 10, {3, "partial"}},
        {"ended by a signal", "/bin/sh", {"-c", "kill -TERM $$"}, 10, {15, ""}},
        {"missing tool", "/nonexistent/shortcuts", {"list"}, 10, {-1, ""}},
        {"not executable", "/etc/hostname", {}, 10, {-1, ""}},
        {"time-out 0 on a tool still running", "/bin/sleep", {"30"}, 0, {-1, ""}},
        {"negative time-out counts as 0", "/bin/sleep", {"30"}, -5, {-1, ""}},
        {"time-out drops what was written",
         "/bin/sh",
         {"-c", "printf early; exec /bin/sleep 30"},
         0.2,
         {-1, ""}},
        {"endless output fails as a time-out does", "/usr/bin/yes", {}, 20, {-1, ""}},
        {"more than a pipe buffer is no time-out", "/usr/bin/seq", {"1", "100000"}, 30, {0, numbers(100000)}},
        {"invalid UTF-8 is replaced",
         "/usr/bin/printf",
         {"a\\377b\\300\\257c"},
         10,
         {0, "a\xEF\xBF\xBD"
             "b\xEF\xBF\xBD\xEF\xBF\xBD"
             "c"}},
        {"standard input is empty", "/bin/cat", {}, 10, {0, ""}},
        {"standard error is not captured", "/bin/sh", {"-c", "echo oops >&2; echo fine"}, 10, {0, "fine\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = corvelane::Shell::run(c.path, c.arguments, c.timeout);
        EXPECT_EQ(result.status, c.expected.status);
        // Comparing lengths first makes a mismatch show up as two numbers.
        EXPECT_EQ(result.output.size(), c.expected.output.size());
        // EXPECT_TRUE on == prints no strings when it fails, which keeps 100000 lines of seq
        // output out of the log.
        EXPECT_TRUE(result.output == c.expected.output);
        expectNoChildren();
    }
}
