// Files that are not regular: a pipe must be refused at once (opening one
// for reading waits for a writer), a directory refused without reading.
#include "platform/os/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "platform/os/Profile.h"
#include "platform/os/ProfileParser.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.empty()); }

    // Runs `read` on another thread; a read still waiting after a while is
    // set free by opening the pipe's writing end, and counts as hung.
    bool FinishesWithoutAWriter(const std::string& fifo, std::function<void()> read) {
        std::future<void> done = std::async(std::launch::async, std::move(read));
        if (done.wait_for(5s) == std::future_status::ready) return true;
        int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
        done.wait();
        return false;
    }

    TempDir m_temp;
    const std::string& m_dir = m_temp.Path();
};

TEST_F(RegularFileTest, PipesAreRefusedWithoutWaiting) {
    const std::string fifo = m_dir + "/menu.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    bool read = true;
    EXPECT_TRUE(FinishesWithoutAWriter(fifo, [&] {
        std::string text;
        read = plat::os::ReadRegularFile(fifo, text);
    }));
    EXPECT_FALSE(read);
    int parsed = plat::os::PROFILE_OK;
    EXPECT_TRUE(FinishesWithoutAWriter(fifo, [&] {
        parsed = plat::os::ParseProfileFile(fifo, [](const plat::os::ProfileEvent&) { return true; });
    }));
    EXPECT_EQ(parsed, plat::os::PROFILE_OPEN_FAILED);
    plat::DWORD copied = 1;
    char value[16] = "x";
    EXPECT_TRUE(FinishesWithoutAWriter(fifo, [&] {
        copied = plat::os::GetPrivateProfileString("Frame", "Bitmap", "", value, sizeof value, fifo.c_str());
    }));
    EXPECT_EQ(copied, 0u);
}

TEST_F(RegularFileTest, DirectoriesAreRefusedAndFilesRead) {
    std::string text = "left over";
    EXPECT_FALSE(plat::os::ReadRegularFile(m_dir, text));
    EXPECT_TRUE(text.empty());
    const std::string file = m_dir + "/a.txt";
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("abc", f);
    std::fclose(f);
    ASSERT_TRUE(plat::os::ReadRegularFile(file, text));
    EXPECT_EQ(text, "abc");
}

}  // namespace
