// The raw conversion when its large buffers cannot be had: "Insufficient
// Memory." with the error icon, no BMP and no temporary file left. A binary
// of its own, because it replaces the allocation functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/RawCapture.h"
#include "platform/controls/MessageBox.h"
#include "platform/test/TestSeam.h"
#include "support/FailingNew.h"
#include "support/TempDir.h"

namespace {

// The message box and the test's own bookkeeping stay far below this.
constexpr std::size_t LARGE = std::size_t(1) << 20;

class NoPauses : public IDeviceClock {
public:
    void Pause(unsigned) override {}
};

}  // namespace

TEST(RawMemoryShort, ConversionShowsInsufficientMemory) {
    TempDir folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    folder.Write(CRawCapture::RAW_FILE_NAME, std::string(size_t(1024) * 512 * 2, '\x01'));
    std::atomic<bool> connected{true};
    NoPauses clock;
    CVendorChannel channel(connected, clock);
    CRawCapture capture(channel);
    plat::test::ClearMessageBoxes();

    g_failAllocationsFrom = LARGE;
    const bool converted = capture.ConvertRawFile("short.BMP", 1024, 512);
    g_failAllocationsFrom = 0;
    EXPECT_FALSE(converted);
    const auto boxes = plat::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Insufficient Memory.");
    EXPECT_EQ(boxes[0].icon, plat::MB_ICONERROR);
    // Only the raw file, which the capture deletes afterwards.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{CRawCapture::RAW_FILE_NAME});

    // With memory back, the same file converts.
    EXPECT_TRUE(capture.ConvertRawFile("short.BMP", 1024, 512));
    std::filesystem::current_path(previous);
}
