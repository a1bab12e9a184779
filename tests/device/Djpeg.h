// The outside judge of saved pictures: djpeg (libjpeg-turbo-progs) decodes
// the file into a PPM, and the test reads the pixels it wrote.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace device_test {

struct DjpegResult {
    int status = -1;  // djpeg's exit status; -1 when it did not run
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows top-down, red, green, blue

    const uint8_t* At(int x, int y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

inline DjpegResult Djpeg(const std::string& jpeg) {
    DjpegResult result;
    const std::string ppm = jpeg + ".ppm";
    const char* argv[] = {"djpeg", "-pnm", "-outfile", ppm.c_str(), jpeg.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "djpeg", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return result;
    result.status = WEXITSTATUS(status);
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> result.width >> result.height >> maxValue;
    in.get();
    if (magic == "P6" && maxValue == 255 && result.width > 0 && result.height > 0) {
        result.rgb.resize(size_t(result.width) * size_t(result.height) * 3);
        in.read(reinterpret_cast<char*>(result.rgb.data()), std::streamsize(result.rgb.size()));
        if (!in) result.rgb.clear();
    }
    in.close();
    std::remove(ppm.c_str());
    return result;
}

}  // namespace device_test
