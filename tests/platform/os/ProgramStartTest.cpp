// Starting real programs: shell scripts written into a private folder,
// which report their arguments and what they inherited through files.
#include "platform/os/ProgramStart.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/test/TestSeam.h"
#include "support/TempDir.h"

namespace {

using namespace plat::os;
using Words = std::vector<std::string>;

// Writes an executable script.
std::string Script(const TempDir& dir, const std::string& name, const std::string& body, mode_t mode = 0755) {
    // The mode is set after the file is written: the default 0755 makes the script runnable, while
    // 0644 gives a file that cannot be run.
    std::string path = dir.Write(name, body);
    ::chmod(path.c_str(), mode);
    return path;
}

// The file's lines once it exists; the scripts write elsewhere and rename,
// so a file that exists is complete. Empty after a few seconds without it.
std::vector<std::string> AwaitLines(const std::string& path) {
    // 500 tries 10 ms apart give up after about five seconds.
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(path);
        if (in) {
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            return lines;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// A script that writes each argument on a line of `out`.
std::string ArgsScript(const TempDir& dir, const std::string& name) {
    // The script names its output after its own path, "$0.out", and writes it through "$0.tmp" and
    // mv, so AwaitLines never reads a partial list.
    return Script(dir, name,
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                  "mv \"$0.tmp\" \"$0.out\"\n");
}

// Quotes join with the text beside them, so "a\"b c\"d" becomes "ab cd"; empty quotes still make
// an empty word, and an unclosed quote runs to the end of the line.
TEST(SplitCommandLine, BlanksSeparateAndQuotesGroup) {
    struct Case {
        const char* line;
        Words words;
    } cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"  prog\t a \t b  ", {"prog", "a", "b"}},
        {"\"/my disc/setup.sh\" -x", {"/my disc/setup.sh", "-x"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"prog \"open ended", {"prog", "open ended"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(StartProgram, PassesTheWordsAsArguments) {
    TempDir dir;
    std::string script = ArgsScript(dir, "args.sh");
    // The trailing "" must arrive as an empty fourth argument, so it shows up as an empty last
    // line.
    ASSERT_EQ(StartProgram(script + " one \"two words\"  three \"\""), EXEC_STARTED);
    EXPECT_EQ(AwaitLines(script + ".out"), (Words{"one", "two words", "three", ""}));
}

TEST(StartProgram, LooksUpABareNameInPath) {
    TempDir dir;
    std::string script = ArgsScript(dir, "zx-args-test");
    // PATH is saved so it can be put back afterwards; the new value starts with a missing folder
    // and an empty entry, so the lookup must pass over both before it reaches the temporary
    // folder.
    const char* old = std::getenv("PATH");
    std::string saved = old ? old : "";
    ::setenv("PATH", ("/nonexistent-folder::" + dir.Path() + ":" + saved).c_str(), 1);
    // FindInPath returns the full path of the script it finds.
    EXPECT_EQ(FindInPath("zx-args-test"), script);
    EXPECT_EQ(StartProgram("zx-args-test from-path"), EXEC_STARTED);
    EXPECT_EQ(StartProgram("zx-no-such-program-anywhere"), EXEC_FILE_NOT_FOUND);
    ::setenv("PATH", saved.c_str(), 1);
    // Waiting after PATH is restored still works, because the program was started while the test
    // PATH was in place.
    EXPECT_EQ(AwaitLines(script + ".out"), Words{"from-path"});
}

// Expected codes: a missing file or a missing interpreter gives file-not-found; a missing folder,
// a path through a regular file or a 300-character name gives path-not-found; a file without run
// permission, a script with no "#!" line or a folder gives bad format; an empty line gives
// file-not-found.
TEST(StartProgram, FailuresGiveTheirCodes) {
    TempDir dir;
    Script(dir, "plain.txt", "just text\n", 0644);
    Script(dir, "noshebang", "echo no interpreter line\n");
    Script(dir, "badinterp", "#!/nonexistent/interpreter\n");
    ::mkdir(dir.File("folder").c_str(), 0755);
    const std::string longName(300, 'x');
    struct Case {
        std::string line;
        plat::UINT code;
    } cases[] = {
        {dir.File("missing.sh"), EXEC_FILE_NOT_FOUND},
        {dir.File("badinterp"), EXEC_FILE_NOT_FOUND},
        {dir.File("no-folder/setup.sh") + " -x", EXEC_PATH_NOT_FOUND},
        {dir.File("plain.txt/setup.sh"), EXEC_PATH_NOT_FOUND},
        {dir.File(longName), EXEC_PATH_NOT_FOUND},
        {dir.File("plain.txt"), EXEC_BAD_FORMAT},
        {dir.File("noshebang"), EXEC_BAD_FORMAT},
        {dir.File("folder"), EXEC_BAD_FORMAT},
        {"", EXEC_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) EXPECT_EQ(StartProgram(c.line), c.code) << c.line;
}

TEST(StartProgram, ChildGetsOnlyTheStandardDescriptorsAndIsReaped) {
    TempDir dir;
    // A descriptor the child must not see, open without close-on-exec.
    int leaked = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(leaked, 0);
    // The folder descriptor is copied to number 100, which the script looks for under /proc/$$/fd;
    // the child must not have it, but it must still have stdin.
    ASSERT_EQ(::dup2(leaked, 100), 100);
    std::string script = Script(dir, "fds.sh",
                                "#!/bin/sh\n"
                                "{ echo $$; [ -e /proc/$$/fd/100 ] && echo open || echo closed; "
                                "[ -e /proc/$$/fd/0 ] && echo stdin; } > \"$0.tmp\"\n"
                                "mv \"$0.tmp\" \"$0.out\"\n");
    ASSERT_EQ(StartProgram(script), EXEC_STARTED);
    std::vector<std::string> lines = AwaitLines(script + ".out");
    ::close(100);
    ::close(leaked);
    // The three lines are the child's pid, whether descriptor 100 was open, and "stdin" if
    // descriptor 0 existed.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "closed");
    EXPECT_EQ(lines[2], "stdin");

    // Once it has ended, nothing of it stays behind (a zombie keeps its
    // /proc entry until someone waits for it).
    const std::string proc = "/proc/" + lines[0];
    // The pid reported by the script names its /proc entry, which is polled for about five
    // seconds.
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = ::access(proc.c_str(), F_OK) != 0;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the child was not reaped";
}

TEST(StartProgram, TheSeamCanAnswerInsteadOfStarting) {
    TempDir dir;
    std::string script = ArgsScript(dir, "args.sh");
    // Records and queued answers left by earlier tests are cleared first.
    plat::test::ClearProgramStarts();
    // A queued answer is used by the next start only, so the second start runs the script for
    // real; both starts are recorded with their argv, their code and whether they were answered.
    plat::test::QueueProgramStartAnswer(EXEC_BAD_FORMAT);
    EXPECT_EQ(StartProgram(script + " \"a b\""), EXEC_BAD_FORMAT);
    EXPECT_EQ(StartProgram(script + " real"), EXEC_STARTED);
    std::vector<plat::test::ProgramStartRecord> starts = plat::test::ProgramStarts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].argv, (Words{script, "a b"}));
    EXPECT_TRUE(starts[0].answered);
    EXPECT_EQ(starts[1].code, EXEC_STARTED);
    EXPECT_FALSE(starts[1].answered);
    EXPECT_EQ(AwaitLines(script + ".out"), Words{"real"}) << "only the unanswered start ran";
}

// Because an answer is queued, nothing actually runs; the record shows the path, blank included,
// passed as a single argument after "xdg-open".
TEST(OpenDocument, HandsTheTargetToXdgOpenAsOneWord) {
    plat::test::ClearProgramStarts();
    plat::test::QueueProgramStartAnswer(EXEC_STARTED);
    EXPECT_EQ(OpenDocument("/disc/Read me.html"), EXEC_STARTED);
    ASSERT_EQ(plat::test::ProgramStarts().size(), 1u);
    EXPECT_EQ(plat::test::ProgramStarts()[0].argv, (Words{"xdg-open", "/disc/Read me.html"}));
}

// The exit status comes back unchanged; a program that cannot be found gives -1.
TEST(RunProgramAndWait, GivesTheExitStatus) {
    EXPECT_EQ(RunProgramAndWait({"sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(RunProgramAndWait({"true"}), 0);
    EXPECT_EQ(RunProgramAndWait({"zx-no-such-program-anywhere"}), -1);
}

}  // namespace
