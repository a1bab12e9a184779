// Runs a program as its own process, in a given folder with extra
// environment, and with a pipe whose write end the child finds in the
// environment variable `paintVariable` (the capture application reports its
// first paint there). For the whole-program tests and benchmarks.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

class ProgramRun {
public:
    ProgramRun() = default;
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    ~ProgramRun() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_reportFd >= 0) close(m_reportFd);
    }

    // False when the process could not be made.
    bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
               const std::map<std::string, std::string>& env, const char* paintVariable) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const pid_t pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            close(fds[0]);
            setenv(paintVariable, std::to_string(fds[1]).c_str(), 1);
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
            if (chdir(folder.c_str()) != 0) _exit(126);
            std::vector<char*> argv = {const_cast<char*>(program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        m_pid = pid;
        m_reportFd = fds[0];
        return true;
    }

    // True once the child wrote `line` to the pipe, within `ms`.
    bool WaitReport(const std::string& line, int ms) {
        pollfd p{m_reportFd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char text[64] = {};
        return read(m_reportFd, text, sizeof text - 1) > 0 && line == text;
    }

    // The exit status, or -1 when it did not end within `ms` (it is killed).
    int WaitExit(int ms) {
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        bool ended = false;
        while (!(ended = waitpid(m_pid, &status, WNOHANG) == m_pid) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_reportFd = -1;
};
