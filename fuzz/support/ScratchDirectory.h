// A private directory for the files a fuzz target writes, on the memory file
// system where there is one (syncing costs nothing there), removed when the
// process ends. Header only: every target that needs one includes it.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzing {

// Writes `size` bytes to `path`, replacing what was there.
inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& name) {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / ("zx-fuzz-" + name + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    void Write(const std::string& name, const uint8_t* data, size_t size) const {
        WriteFile(File(name), data, size);
    }

private:
    std::string m_path;
};

// Makes a directory current for its lifetime. The fuzzer reads its corpus
// by the paths it was given, which may be relative to where it started.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& path) {
        m_previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_previous < 0 || chdir(path.c_str()) != 0) std::abort();
    }
    ~CurrentDirectory() {
        if (fchdir(m_previous) != 0) std::abort();
        ::close(m_previous);
    }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    int m_previous = -1;
};

}  // namespace fuzzing
