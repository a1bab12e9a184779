#include "platform/os/ProgramStart.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/TestHooks.h"

extern char** environ;

namespace plat::os {

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder part of a path with "/": "." for "name", "/" for "/name".
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

UINT CodeFromError(int error, const std::string& program) {
    switch (error) {
    case ENOENT: return IsFolder(FolderOf(program)) ? EXEC_FILE_NOT_FOUND : EXEC_PATH_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG: return EXEC_PATH_NOT_FOUND;
    case EACCES:
    case ENOEXEC:
    case EISDIR: return EXEC_BAD_FORMAT;
    default: return EXEC_OUT_OF_RESOURCES;
    }
}

// Spawns `program` with `argv`: descriptors above 2 closed, signal mask and
// the signals a parent may have changed back to their defaults. Returns 0
// and the child's id, or the error.
int Spawn(const std::string& program, const std::vector<std::string>& argv, pid_t* pid) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return ENOMEM;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return ENOMEM;
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGPIPE, SIGCHLD, SIGHUP}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    int rc = posix_spawn(pid, program.c_str(), &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

// The file to run for the first word; empty with `code` set when there is none.
std::string Resolve(const std::string& word, UINT* code) {
    if (word.find('/') != std::string::npos) return word;
    std::string found = FindInPath(word);
    if (found.empty()) *code = EXEC_FILE_NOT_FOUND;
    return found;
}

UINT Start(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return EXEC_FILE_NOT_FOUND;
    UINT code = EXEC_OUT_OF_RESOURCES;
    std::string program = Resolve(argv[0], &code);
    if (program.empty()) return code;
    pid_t pid = 0;
    int rc = Spawn(program, argv, &pid);
    if (rc != 0) return CodeFromError(rc, program);
    // Not waited for, but reaped: a waiter of its own for each child, since
    // ignoring SIGCHLD would take the exit status from every other waiter
    // in the process too.
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the child stays a zombie until we exit; it runs all the same.
    }
    return EXEC_STARTED;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::string FindInPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return std::string();
    const char* env = std::getenv("PATH");
    std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        // An empty entry would mean the current folder; a disc menu must not
        // run what happens to lie there under a system program's name.
        if (end > start) {
            std::string candidate = path.substr(start, end - start) + "/" + name;
            if (IsExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

UINT StartProgram(const std::vector<std::string>& argv) {
    TestHooks* hooks = GetTestHooks();
    if (hooks) {
        if (std::optional<UINT> answer = hooks->AnswerProgramStart(argv)) return *answer;
    }
    UINT code = Start(argv);
    if (hooks) hooks->ProgramStarted(argv, code);
    return code;
}

UINT StartProgram(const std::string& commandLine) { return StartProgram(SplitCommandLine(commandLine)); }

UINT OpenDocument(const std::string& target) { return StartProgram(std::vector<std::string>{"xdg-open", target}); }

int RunProgramAndWait(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    UINT code = EXEC_OUT_OF_RESOURCES;
    std::string program = Resolve(argv[0], &code);
    if (program.empty()) return -1;
    pid_t pid = 0;
    if (Spawn(program, argv, &pid) != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace plat::os
