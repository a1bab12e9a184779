// A scratch application directory made current for each test, and helpers
// to read the message boxes the file module showed.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::vector<uint8_t> ReadFile(const std::string& name) const;
    // The names in the directory, sorted: files left behind show here.
    std::vector<std::string> Names() const;
    // Texts of the boxes shown since the last call, with "!" in front of
    // those with the error icon.
    std::vector<std::string> TakeMessages();
    // A small PNG of the given size.
    static std::vector<uint8_t> Png(int width, int height);

    // While it lives, files of this process cannot grow past `bytes`: a
    // write beyond fails as on a full disc (EFBIG instead of ENOSPC).
    class FileSizeLimit {
    public:
        explicit FileSizeLimit(size_t bytes);
        ~FileSizeLimit();

    private:
        rlimit m_saved{};
        void (*m_savedHandler)(int) = nullptr;
    };

    std::string m_dir;
    std::string m_previousDir;
};
