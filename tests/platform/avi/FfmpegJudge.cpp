/*
 * Runs ffprobe and ffmpeg as child processes and turns their output into results. Run spawns a
 * program with its output on pipes and feeds its standard output to a callback. ProbeFile parses
 * ffprobe's key=value lines into a map. DecodeFile cuts ffmpeg's raw output stream into frames of
 * a fixed size.
 */
#include "platform/avi/FfmpegJudge.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

extern char** environ;

namespace avi_test {
namespace {

// Runs `argv` without a shell; its standard output goes to `onOutput` as it
// comes, its standard error is collected. The exit status, or -1.
int Run(const std::vector<std::string>& argv, const std::function<void(const uint8_t*, size_t)>& onOutput,
        std::string& errors) {
    int out[2], err[2];
    // The pipes are close-on-exec, so the child keeps none of their ends except the two dup2
    // places on descriptors 1 and 2, which dup2 leaves open across exec.
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // Standard input is /dev/null, so the child never waits on the test's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copies of the write ends; otherwise its reads would never see end of
    // file after the child exits.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        return -1;
    }
    // Both pipes are polled together, so the child cannot stall on a full error pipe while the
    // parent waits on output, or the reverse.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::vector<uint8_t> buffer(1 << 16);
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (pollfd& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(p.fd, buffer.data(), buffer.size());
            if (n > 0 && p.fd == out[0]) onOutput(buffer.data(), size_t(n));
            if (n > 0 && p.fd == err[0]) errors.append(reinterpret_cast<char*>(buffer.data()), size_t(n));
            // End of file or a read error other than EINTR retires that pipe. The loop ends once
            // both are retired.
            if (n == 0 || (n < 0 && errno != EINTR)) {
                close(p.fd);
                p.fd = -1;
                --open;
            }
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0) close(p.fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1 rather than a status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

Probe ProbeFile(const std::string& path) {
    Probe probe;
    std::string text;
    probe.exitCode = Run({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                          "stream=codec_name,width,height,r_frame_rate,nb_read_frames,duration", "-of",
                          "default=noprint_wrappers=1", path},
                         [&](const uint8_t* data, size_t size) { text.append(reinterpret_cast<const char*>(data), size); },
                         probe.errors);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) probe.stream[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return probe;
}

Decode DecodeFile(const std::string& path, size_t frameBytes,
                  const std::function<void(size_t, const uint8_t*)>& onFrame,
                  const std::vector<std::string>& inputOptions) {
    Decode decode;
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error"};
    argv.insert(argv.end(), inputOptions.begin(), inputOptions.end());
    // vflip puts rows back in the file's bottom-up order and bgr24 matches the 24-bit frames, so
    // the bytes compare directly with the written pattern.
    argv.insert(argv.end(), {"-i", path, "-vf", "vflip", "-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
    std::vector<uint8_t> frame(frameBytes);
    size_t filled = 0;
    decode.exitCode = Run(argv,
                          [&](const uint8_t* data, size_t size) {
                              // Pipe reads do not line up with frames. With 576-byte frames, a
                              // 1000-byte read completes one frame and keeps 424 bytes in frame
                              // for the next read.
                              while (size > 0) {
                                  const size_t take = std::min(size, frameBytes - filled);
                                  std::memcpy(frame.data() + filled, data, take);
                                  filled += take;
                                  data += take;
                                  size -= take;
                                  if (filled == frameBytes) {
                                      onFrame(decode.frames++, frame.data());
                                      filled = 0;
                                  }
                              }
                          },
                          decode.errors);
    // The bytes of an unfinished last frame are reported here, not handed to onFrame.
    decode.leftover = filled;
    return decode;
}

}  // namespace avi_test
