/*
 * Loading of the INI file that configures the virtual camera is checked three ways: the default
 * file from the runtime directory, a table of files each refused with a given code, and one file
 * whose keys are then observed through protocol calls. The fixture writes text to a temporary file
 * and deletes every file it wrote in TearDown, before the base fixture's teardown runs. Reloading
 * is part of the contract: a new file replaces faults set by an earlier file, but keeps faults a
 * test set directly and keeps live settings.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CameraFixture.h"

namespace camchip_test {
namespace {

namespace fs = std::filesystem;

class LoadIniTest : public CameraTest {
protected:
    std::string Write(const std::string& text) {
        // The name depends only on the process id, so every Write in one test overwrites the same
        // file, and concurrent test processes do not share it.
        const fs::path path = fs::temp_directory_path() / ("USB_CAM-" + std::to_string(::getpid()) + ".INI");
        std::ofstream(path, std::ios::binary) << text;
        m_files.push_back(path);
        return path.string();
    }
    void TearDown() override {
        // The same path can appear several times; removing one that is already gone just returns
        // false without throwing.
        for (const fs::path& p : m_files) fs::remove(p);
        CameraTest::TearDown();
    }
    std::vector<fs::path> m_files;
};

TEST_F(LoadIniTest, TheDefaultFileInTheRuntimeDirectoryLoads) {
    // Loading again (as before a raw capture) keeps what the camera was told.
    ASSERT_EQ(Setting(12, 77), CAMCHIP_OK);
    // Exposure 77, set just before, must survive the reload.
    EXPECT_EQ(Load_IniFile(ZX_RUNTIME_DIR "/USB_CAM.INI"), CAMCHIP_OK);
    EXPECT_EQ(camera().Live().exposure.load(), 77);
    const camchip::emu::CameraConfig config = camera().Config();
    // The default file leaves the camera plugged and injects no faults, which is why the driver
    // check below succeeds.
    EXPECT_TRUE(config.plugged);
    EXPECT_TRUE(config.faults.empty());
    char text[64];
    EXPECT_EQ(CheckBulkDriver(text), CAMCHIP_OK);
}

TEST_F(LoadIniTest, RefusedFiles) {
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        int result;
    };
    // Only a missing [Transport] section or an unrecognised Type gives CAMCHIP_ERR_TRANSPORT. A
    // missing file, a malformed line and every out-of-range VirtualCamera value give
    // CAMCHIP_ERR_NO_CONFIG. Each bad value sits just past its limit: width 1601 is odd, height
    // 4098 compares with 4096 accepted below, and 16777217 bytes is one more than 16 MiB.
    const Case cases[] = {
        {"missing file", nullptr, CAMCHIP_ERR_NO_CONFIG},
        {"no transport", "[VirtualCamera]\nModel=KV-718\n", CAMCHIP_ERR_TRANSPORT},
        {"unknown transport", "[Transport]\nType=Usb\n", CAMCHIP_ERR_TRANSPORT},
        {"model too long", "[Transport]\nType=Virtual\n[VirtualCamera]\nModel=ABCDEFGHI\n", CAMCHIP_ERR_NO_CONFIG},
        {"not a number", "[Transport]\nType=Virtual\n[VirtualCamera]\nBusyAnswers=many\n", CAMCHIP_ERR_NO_CONFIG},
        {"odd raw width", "[Transport]\nType=Virtual\n[VirtualCamera]\nRawWidth=1601\n", CAMCHIP_ERR_NO_CONFIG},
        {"raw height above 4096", "[Transport]\nType=Virtual\n[VirtualCamera]\nRawHeight=4098\n", CAMCHIP_ERR_NO_CONFIG},
        {"video width alone", "[Transport]\nType=Virtual\n[VirtualCamera]\nVideoWidth=320\n", CAMCHIP_ERR_NO_CONFIG},
        {"video size too small", "[Transport]\nType=Virtual\n[VirtualCamera]\nVideoWidth=8\nVideoHeight=8\n",
         CAMCHIP_ERR_NO_CONFIG},
        {"video height too large", "[Transport]\nType=Virtual\n[VirtualCamera]\nVideoWidth=640\nVideoHeight=1441\n",
         CAMCHIP_ERR_NO_CONFIG},
        {"frame buffer above 16 MiB", "[Transport]\nType=Virtual\n[VirtualCamera]\nVideoFrameBytes=16777217\n",
         CAMCHIP_ERR_NO_CONFIG},
        {"negative abort", "[Transport]\nType=Virtual\n[VirtualCamera]\nAbortAfterFrames=-1\n", CAMCHIP_ERR_NO_CONFIG},
        {"busy as failure", "[Transport]\nType=Virtual\n[VirtualCamera]\nFailCode=22\n", CAMCHIP_ERR_NO_CONFIG},
        {"failing request without value", "[Transport]\nType=Virtual\n[VirtualCamera]\nFailRequest=0xA3\nFailCode=5\n",
         CAMCHIP_ERR_NO_CONFIG},
        {"status without its byte", "[Transport]\nType=Virtual\n[VirtualCamera]\nBadStatus=0xA0,0,1\n",
         CAMCHIP_ERR_NO_CONFIG},
        {"reply word past the reply", "[Transport]\nType=Virtual\n[VirtualCamera]\nReplyWord=0xA0,0,5,61,9\n",
         CAMCHIP_ERR_NO_CONFIG},
        {"broken section", "[Transport\nType=Virtual\n", CAMCHIP_ERR_NO_CONFIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no text, the path points into a directory that does not exist, so there is nothing
        // to open.
        const std::string path = c.text ? Write(c.text) : "/nonexistent/USB_CAM.INI";
        EXPECT_EQ(Load_IniFile(path.c_str()), c.result);
    }
    // A null path is refused with the same code as a missing file.
    EXPECT_EQ(Load_IniFile(nullptr), CAMCHIP_ERR_NO_CONFIG);
}

TEST_F(LoadIniTest, SettingsAndFaultsReachTheCamera) {
    // Section and key names match regardless of case, spaces around '=' are allowed, and lines
    // starting with ';' are skipped, as the first four lines show.
    const std::string path = Write(
        "; test camera\n"
        "[transport]\n"
        "type = virtual\n"
        "[VirtualCamera]\n"
        "Model=PX-455\n"
        "FirmwareMajor=2\n"
        "FirmwareMinor=3\n"
        "ExtraCode=Q7\n"
        "PictureWaiting=1\n"
        "BusyAnswers=2\n"
        "FailRequest=0xA3,17\n"
        "FailCode=31\n"
        "BadStatus=0xA0,0,0,7\n"
        "ReplyWord=0xA0,0,1,14,600000\n"
        "RawWidth=4094\n"
        "RawHeight=4096\n"
        "AbortAfterFrames=25\n"
        "VideoInUse=1\n"
        "VideoWidth=320\n"
        "VideoHeight=240\n"
        "VideoFrameBytes=1000\n");
    ASSERT_EQ(Load_IniFile(path.c_str()), CAMCHIP_OK);
    // 4094 (even) and 4096 (the upper limit) are accepted, where 1601 and 4098 were refused above.
    EXPECT_EQ(camera().Config().rawWidth, 4094);
    EXPECT_EQ(camera().Config().rawHeight, 4096);
    camchip::emu::VideoFaults video;
    video.abortAfterFrames = 25;
    video.inUse = true;
    video.width = 320;
    video.height = 240;
    video.frameBytes = 1000;
    EXPECT_EQ(camera().ActiveVideoFaults(), video);
    uint8_t reply[64];
    // BusyAnswers=2 makes the first two requests answer busy; the third is served.
    EXPECT_EQ(Setting(10, 0, reply), CAMCHIP_BUSY);
    EXPECT_EQ(Setting(10, 0, reply), CAMCHIP_BUSY);
    ASSERT_EQ(Setting(10, 0, reply), CAMCHIP_OK);
    // The reply is the model padded to eight characters, then FirmwareMajor and FirmwareMinor as
    // two digits each (2 and 3 give "0203"), then ExtraCode padded to four.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 16), "PX-455  0203Q7  ");
    // FailRequest=0xA3,17 with FailCode=31 makes Setting with command 17 return 31, while command
    // 16 goes through.
    EXPECT_EQ(Setting(17, 1), 31);
    EXPECT_EQ(Setting(16, 1), CAMCHIP_OK);
    // PictureWaiting=1 makes the camera-side capture check answer "CAPTURE" at once.
    ASSERT_EQ(Sequence(4, 0, reply), CAMCHIP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 7), "CAPTURE");
    ASSERT_EQ(Sequence(0, 0, reply), CAMCHIP_OK);
    // BadStatus=0xA0,0,0,7 puts 7 in the status byte of sequence 0, step 0.
    EXPECT_EQ(reply[0], 7);
    ASSERT_EQ(Setting(16, 8), CAMCHIP_OK);
    ASSERT_EQ(Sequence(0, 1, reply), CAMCHIP_OK);  // the camera did not mind the status it gave
    // ReplyWord=0xA0,0,1,14,600000 overwrites the word at byte 14 of the capture step's reply,
    // where the total size is read.
    EXPECT_EQ(Word(reply, 14), 600000u);

    // Loading again replaces the configured faults, and keeps those a test set.
    camchip::emu::VideoFaults cutOff;
    cutOff.abortAfterFrames = 7;
    // These faults are set through the camera object rather than through a file.
    camera().SetVideoFaults(cutOff);
    ASSERT_EQ(Load_IniFile(Write("[Transport]\nType=Virtual\n").c_str()), CAMCHIP_OK);
    EXPECT_EQ(camera().ActiveVideoFaults(), cutOff);
    // The reload with only a transport section dropped FailRequest and BadStatus: command 17
    // succeeds and the status byte is 0 again.
    EXPECT_EQ(Setting(17, 1), CAMCHIP_OK);
    ASSERT_EQ(Sequence(0, 0, reply), CAMCHIP_OK);
    EXPECT_EQ(reply[0], 0);

    // Plugged=0 loads successfully but leaves the camera unplugged, so the driver check reports no
    // device.
    ASSERT_EQ(Load_IniFile(Write("[Transport]\nType=Virtual\n[VirtualCamera]\nPlugged=0\n").c_str()), CAMCHIP_OK);
    char text[64];
    EXPECT_EQ(CheckBulkDriver(text), CAMCHIP_ERR_NO_DEVICE);
}

}  // namespace
}  // namespace camchip_test
