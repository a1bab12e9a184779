/*
 * Drives CRawCapture end to end against the virtual camera: each test writes the chip library's
 * INI into a temporary application directory, makes a temporary save folder current, and clears
 * the camera and the recorded message boxes. A successful capture is checked down to the BMP's
 * bytes, the colour data read from the camera and the order of vendor requests. A table of
 * injected camera faults checks that each failure shows one message box, stops after the right
 * number of requests, leaves no file, restores the cursor and leaves the bar stopped. File-call
 * faults, the conversion's own checks, an external image reader and the panel's file naming are
 * tested as well.
 */
#include "device/RawCapture.h"

#include <gtest/gtest.h>

#include <camchip/camchip_codes.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "camchip/emulator/VirtualCamera.h"
#include "device/DeviceFixture.h"
#include "device/ProgressBar.h"
#include "device/RawConvert.h"
#include "files/AppDirectory.h"
#include "platform/controls/MessageBox.h"
#include "platform/test/TestSeam.h"
#include "platform/window/Cursor.h"
#include "support/FailingFileAccess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using camchip::emu::Fault;
using camchip::emu::Op;
using camchip::emu::RequestRecord;

// The exact box text for every failed save, whether the camera, the size checks or the conversion
// refused.
const char* const SAVE_FAILED = "Save Rawdata 10 bit Image Fail.";
// The virtual camera's matrix in 1/64 units, as the capture decodes it.
constexpr int CAMERA_MATRIX[9] = {80, -10, -6, -8, 78, -6, -4, -14, 82};

// Makes the channel's pauses return at once, so the tests spend no time waiting.
class NoPauses : public IDeviceClock {
public:
    void Pause(unsigned) override {}
};

// Whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Little-endian 32-bit read; bytes 36 00 00 00 give 54. The caller must keep at + 3 inside the
// vector.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Sorted, so comparisons do not depend on the directory's iteration order.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A message box as compared by the tests: its text and icon only; PrintTo lets gtest show it on
// failure.
struct Box {
    std::string text;
    plat::UINT icon;
    bool operator==(const Box&) const = default;
};
void PrintTo(const Box& box, std::ostream* os) { *os << "{\"" << box.text << "\", " << box.icon << "}"; }

// The application directory holds the chip library's configuration; the
// save folder is current, as while the application runs.
class RawCaptureTest : public ::testing::Test {
protected:
    // The default INI asks for a 1598 x 1200 raw picture; the capture writes relative names, so
    // the save folder is made current, and the cursor starts as the arrow so the tests can check
    // it is restored.
    void SetUp() override {
        WriteIni(1598, 1200);
        SetAppDirectory(m_app.Path());
        m_previous = fs::current_path();
        fs::current_path(m_save.Path());
        camera().Reset();
        plat::test::ClearMessageBoxes();
        plat::SetCursor(plat::LoadCursor(plat::IDC_ARROW));
    }
    // The old current directory is restored here, before the temporary folders are removed with
    // the fixture's members.
    void TearDown() override {
        fs::current_path(m_previous);
        SetAppDirectory("");
        camera().Reset();
        plat::test::ClearMessageBoxes();
    }

    static camchip::emu::VirtualCamera& camera() { return camchip::emu::VirtualCamera::Instance(); }

    // rawImage false writes RawImage=0, the camera that cannot capture raw pictures.
    void WriteIni(int width, int height, bool rawImage = true) {
        std::ostringstream ini;
        ini << "[Transport]\nType=Virtual\n[VirtualCamera]\nRawImage=" << (rawImage ? 1 : 0) << "\nRawWidth=" << width
            << "\nRawHeight=" << height << "\n";
        m_app.Write("USB_CAM.INI", ini.str());
    }

    static std::vector<RequestRecord> Vendor() { return device_test::VendorRequests(); }
    static size_t Count(Op op) { return device_test::CountRequests(op); }
    static std::vector<Box> Boxes() {
        std::vector<Box> out;
        for (const auto& box : plat::test::MessageBoxes()) out.push_back({box.text, box.icon});
        return out;
    }

    // Declaration order matters: m_channel holds references to m_connected and m_clock, and
    // m_capture to m_channel, so each is built after what it uses.
    TempDir m_app;
    TempDir m_save;
    fs::path m_previous;
    std::atomic<bool> m_connected{true};
    NoPauses m_clock;
    CVendorChannel m_channel{m_connected, m_clock};
    CRawCapture m_capture{m_channel};
};

// The file calls as they are, noting the cursor shown when the BMP is created.
class CursorAtOpen : public testing_support::FailingFileAccess {
public:
    // Records the cursor at each open; the first open is the BMP's creation, which must happen
    // under the wait cursor.
    int Open(const char* path, int flags, mode_t mode) override {
        cursors.push_back(plat::GetCursor());
        return FailingFileAccess::Open(path, flags, mode);
    }
    std::vector<plat::HCURSOR> cursors;
};

TEST_F(RawCaptureTest, CapturesAPictureWithAnOddRowLength) {
    CursorAtOpen files;
    ASSERT_EQ(m_capture.CaptureRawPicture("090307-140509.BMP"), 1);
    ASSERT_FALSE(files.cursors.empty());
    EXPECT_EQ(files.cursors[0], plat::LoadCursor(plat::IDC_WAIT));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(m_capture.WrittenPath(), "090307-140509.BMP");
    // The sample file and every by-product are gone; no temporary file is left.
    EXPECT_EQ(FilesIn(m_save.Path()), std::vector<std::string>{"090307-140509.BMP"});
    EXPECT_EQ(plat::GetCursor(), plat::LoadCursor(plat::IDC_ARROW));
    // The transfer moved the bar to its end; the bar's thread is gone.
    EXPECT_EQ(CProgressBar::Instance().Percentage().load(), 100);
    EXPECT_FALSE(CProgressBar::Instance().IsRunning());

    const std::vector<uint8_t> bmp = ReadFile(m_save.File("090307-140509.BMP"));
    // 1598 x 3 = 4794 bytes of pixels, rounded up to a multiple of 4 = 4796, leaving zero bytes at
    // 4794 and 4795.
    const size_t rowBytes = 4796;  // 1598 x 3 = 4794, padded
    // 54 header bytes + 4796 x 1200 = 5755254 bytes.
    ASSERT_EQ(bmp.size(), 54 + rowBytes * 1200);
    // Offsets 2, 10, 18, 22 and 28 hold the file size, pixel offset, width, height and bits per
    // pixel.
    EXPECT_EQ(Le32(bmp, 2), bmp.size());
    EXPECT_EQ(Le32(bmp, 10), 54u);
    EXPECT_EQ(Le32(bmp, 18), 1598u);
    EXPECT_EQ(Le32(bmp, 22), 1200u);
    EXPECT_EQ(bmp[28], 24);
    for (size_t row = 0; row < 1200; ++row) {
        ASSERT_EQ(bmp[54 + row * rowBytes + 4794], 0) << row;
        ASSERT_EQ(bmp[54 + row * rowBytes + 4795], 0) << row;
    }

    // The colour came from the camera: its matrix and its four gains.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m_capture.Colour().matrix[i], CAMERA_MATRIX[i]) << i;
    const uint32_t gains[4] = {m_capture.Colour().gains[0], m_capture.Colour().gains[1], m_capture.Colour().gains[2],
                               m_capture.Colour().gains[3]};
    EXPECT_EQ(gains[0], uint32_t(camera().Live().gainR.load()));
    EXPECT_EQ(gains[1], uint32_t(camera().Live().gainG.load()));
    EXPECT_EQ(gains[2], uint32_t(camera().Live().gainB.load()));

    // Each request once, in order, then the raw save.
    const std::vector<RequestRecord> sent = Vendor();
    // Raw query (2, 0), size (2, 5), matrix (setting 26), gains (setting 15), then prepare (2, 4),
    // as the failure cases name them.
    const std::vector<std::vector<int>> expected = {
        {CAMCHIP_REQUEST_SEQUENCE, 2, 0}, {CAMCHIP_REQUEST_SEQUENCE, 2, 5}, {CAMCHIP_REQUEST_SETTING, 26, 2},
        {CAMCHIP_REQUEST_SETTING, 15, 2}, {CAMCHIP_REQUEST_SEQUENCE, 2, 4}};
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ((std::vector<int>{sent[i].request, sent[i].value, sent[i].index}), expected[i]) << i;
    EXPECT_EQ(Count(Op::SaveRaw), 1u);
}

// Each case injects its faults and expects capture result 0; vendorRequests counts how far the
// capture got, so an error on the matrix, the third request, leaves 3 made and no raw save.
TEST_F(RawCaptureTest, EveryFailureEndsCleanly) {
    using device_test::CameraFault;
    // error fails the given operation with a driver code, word replaces one word of the size reply
    // (offset 1 the width, 5 the height), and busy reports the request as busy.
    auto error = [](Op op, int request, int value, int index, uint32_t code) {
        return CameraFault(Fault::Kind::Error, op, request, value, index, code);
    };
    auto word = [](int offset, uint32_t value) {
        return CameraFault(Fault::Kind::ReplyWord, Op::Vendor, CAMCHIP_REQUEST_SEQUENCE, 2, 5, value, offset);
    };
    auto busy = [](int request, int value, int index) {
        return CameraFault(Fault::Kind::Busy, Op::Vendor, request, value, index);
    };
    const int SEQ = CAMCHIP_REQUEST_SEQUENCE, SET = CAMCHIP_REQUEST_SETTING;
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        bool rawImage;
        bool ini;
        Box box;
        size_t vendorRequests;  // made in all
        size_t saves;
    };
    const plat::UINT ERR = plat::MB_ICONERROR;
    const Case cases[] = {
        {"driver not ready", {error(Op::CheckDriver, -1, -1, -1, CAMCHIP_ERR_NO_DEVICE)}, true, true,
         {"The driver is not ready or\nthe camera is not connected", ERR}, 0, 0},
        {"configuration missing", {}, true, false, {"USB_CAM.INI is missing or corrupted.", ERR}, 0, 0},
        {"no raw pictures", {}, false, true, {"This camera can not capture Raw image.", 0}, 1, 0},
        {"driver error on the raw query", {error(Op::Vendor, SEQ, 2, 0, 31)}, true, true,
         {"Bulk driver error. (31)", ERR}, 1, 0},
        {"busy is not retried", {busy(SEQ, 2, 0)}, true, true, {"Bulk driver error. (22)", ERR}, 1, 0},
        {"driver error on the size", {error(Op::Vendor, SEQ, 2, 5, 32)}, true, true,
         {"Bulk driver error. (32)", ERR}, 2, 0},
        {"driver error on the matrix", {error(Op::Vendor, SET, 26, 2, 33)}, true, true,
         {"Bulk driver error. (33)", ERR}, 3, 0},
        {"driver error on the gains", {error(Op::Vendor, SET, 15, 2, 34)}, true, true,
         {"Bulk driver error. (34)", ERR}, 4, 0},
        {"driver error on prepare", {error(Op::Vendor, SEQ, 2, 4, 35)}, true, true,
         {"Bulk driver error. (35)", ERR}, 5, 0},
        {"busy on prepare is not retried", {busy(SEQ, 2, 4)}, true, true, {"Bulk driver error. (22)", ERR}, 5, 0},
        {"raw save fails", {error(Op::SaveRaw, -1, -1, -1, CAMCHIP_ERR_IO)}, true, true, {SAVE_FAILED, ERR}, 5, 1},
        {"width oversized", {word(1, 16385)}, true, true, {SAVE_FAILED, ERR}, 2, 0},
        {"height oversized", {word(5, 0xFFFFFFFFu)}, true, true, {SAVE_FAILED, ERR}, 2, 0},
        {"too many pixels", {word(1, 16384), word(5, 16384)}, true, true, {SAVE_FAILED, ERR}, 2, 0},
        {"too narrow for the border rule", {word(1, 3)}, true, true, {SAVE_FAILED, ERR}, 2, 0},
        {"width other than the file's", {word(1, 1600)}, true, true, {SAVE_FAILED, ERR}, 5, 1},
        {"height other than the file's", {word(5, 1198)}, true, true, {SAVE_FAILED, ERR}, 5, 1},
    };
    // Camera, boxes and INI are reset for every case so that the counts belong to that case alone;
    // a missing INI is made by deleting the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera().Reset();
        plat::test::ClearMessageBoxes();
        if (c.ini)
            WriteIni(1598, 1200, c.rawImage);
        else
            std::remove(m_app.File("USB_CAM.INI").c_str());
        for (const Fault& f : c.faults) camera().AddFault(f);

        EXPECT_EQ(m_capture.CaptureRawPicture("raw.BMP"), 0);
        EXPECT_EQ(Boxes(), std::vector<Box>{c.box});
        EXPECT_EQ(Vendor().size(), c.vendorRequests);
        EXPECT_EQ(Count(Op::SaveRaw), c.saves);
        EXPECT_EQ(FilesIn(m_save.Path()), std::vector<std::string>{});
        EXPECT_TRUE(m_capture.WrittenPath().empty());
        EXPECT_EQ(plat::GetCursor(), plat::LoadCursor(plat::IDC_ARROW));
        EXPECT_FALSE(CProgressBar::Instance().IsRunning());
    }
}

// First a clean capture counts the file calls, with writes limited to a third of the BMP so it
// takes several; then each call n in turn fails with ENOSPC.
TEST_F(RawCaptureTest, DiskFullAtEveryCallOfTheWriter) {
    WriteIni(64, 48);
    // Small writes, so that the BMP takes several and each can fail.
    const size_t bmpSize = RawBmpFileSize(64, 48);
    size_t calls;
    {
        testing_support::FailingFileAccess counting;
        counting.LimitWrites(bmpSize / 3);
        ASSERT_EQ(m_capture.CaptureRawPicture("first.BMP"), 1);
        calls = counting.Calls().size();
        // open, at least three writes, fsync, close, rename, and the folder's open, fsync and close
        ASSERT_GE(calls, 10u);
        ASSERT_EQ(counting.Calls()[0], "open");
    }
    // The folder is emptied so each failing run starts from nothing.
    fs::remove(m_save.File("first.BMP"));
    for (size_t n = 1; n <= calls; ++n) {
        camera().Reset();
        plat::test::ClearMessageBoxes();
        testing_support::FailingFileAccess failing;
        failing.LimitWrites(bmpSize / 3);
        failing.FailCall(int(n), ENOSPC);
        const int result = m_capture.CaptureRawPicture("full.BMP");
        const std::string kind = failing.Calls()[n - 1];
        SCOPED_TRACE("call " + std::to_string(n) + " " + kind);
        // Once the picture has its name only the folder's sync can fail: the
        // picture is complete and kept.
        const bool named = n > calls - 3;
        EXPECT_EQ(result, named ? 1 : 0);
        EXPECT_EQ(FilesIn(m_save.Path()), named ? std::vector<std::string>{"full.BMP"} : std::vector<std::string>{});
        if (named) {
            EXPECT_TRUE(Boxes().empty());
            fs::remove(m_save.File("full.BMP"));
        } else {
            // The box carries the system's text for ENOSPC.
            EXPECT_EQ(Boxes(), (std::vector<Box>{{"No space left on device", plat::MB_ICONERROR}}));
        }
    }
}

TEST_F(RawCaptureTest, ConversionRefusesARawFileOfTheWrongLength) {
    // 16 x 8 two-byte samples need 256 bytes; 255 are given.
    m_save.Write(CRawCapture::RAW_FILE_NAME, std::string(16 * 8 * 2 - 1, '\0'));
    EXPECT_FALSE(m_capture.ConvertRawFile("short.BMP", 16, 8));
    EXPECT_EQ(Boxes(), (std::vector<Box>{{SAVE_FAILED, plat::MB_ICONERROR}}));
    // The sizes are checked by the conversion too.
    plat::test::ClearMessageBoxes();
    // The length matches 20000 x 4 samples, but the width is above 16384, so the size check
    // refuses it.
    m_save.Write(CRawCapture::RAW_FILE_NAME, std::string(size_t(2) * 20000 * 4, '\0'));
    EXPECT_FALSE(m_capture.ConvertRawFile("wide.BMP", 20000, 4));
    EXPECT_EQ(Boxes(), (std::vector<Box>{{SAVE_FAILED, plat::MB_ICONERROR}}));
    // No raw file: the system's text.
    plat::test::ClearMessageBoxes();
    fs::remove(m_save.File(CRawCapture::RAW_FILE_NAME));
    EXPECT_FALSE(m_capture.ConvertRawFile("none.BMP", 16, 8));
    EXPECT_EQ(Boxes(), (std::vector<Box>{{"No such file or directory", plat::MB_ICONERROR}}));
    EXPECT_EQ(FilesIn(m_save.Path()), std::vector<std::string>{});
}

// Standard output of a command line; the exit status in `status`.
std::string RunCommand(const std::string& command, int& status) {
    std::string out;
    // The exit status comes from pclose, a wait status that is 0 when the command exits with 0.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    status = pclose(pipe);
    return out;
}

// ImageMagick reads our BMP: red 100, both greens 200 and blue 100 with
// gains 128, 64, 128, 64 are 600 each after the white balance; the camera's
// rows sum to 64, so every pixel is 600 through the tone table: 190. Width
// 250 makes the rows padded.
TEST_F(RawCaptureTest, ImageMagickReadsAFlatGreyCard) {
    const int w = 250, h = 20;
    std::string raw;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            // A sample is green where row and column have the same parity; each is stored as two
            // bytes, low byte first.
            const bool green = (r % 2) == (c % 2);
            const uint16_t v = green ? 200 : 100;
            raw.push_back(char(v & 0xFF));
            raw.push_back(char(v >> 8));
        }
    }
    m_save.Write(CRawCapture::RAW_FILE_NAME, raw);
    RawColour colour;
    const uint32_t gains[4] = {128, 64, 128, 64};
    std::copy(std::begin(gains), std::end(gains), colour.gains);
    std::copy(std::begin(CAMERA_MATRIX), std::end(CAMERA_MATRIX), colour.matrix);
    m_capture.SetColour(colour);
    ASSERT_TRUE(m_capture.ConvertRawFile("grey.bmp", w, h));
    const std::string path = m_save.File("grey.bmp");

    int status = 0;
    // Picture format, width, height, depth, channels and class; the flat card is read as 8-bit
    // grey.
    EXPECT_EQ(RunCommand("identify -format '%m %w %h %z %[channels] %r' '" + path + "'", status),
              "BMP3 250 20 8 srgb DirectClass Gray ");
    ASSERT_EQ(status, 0);
    std::istringstream pixels(RunCommand("convert '" + path + "' txt:-", status));
    ASSERT_EQ(status, 0);
    std::string line;
    std::getline(pixels, line);
    // After the header line, each line gives one pixel as "x,y: (r,g,b)", checked for 190 in all
    // three.
    EXPECT_EQ(line, "# ImageMagick pixel enumeration: 250,20,255,srgb");
    int count = 0;
    while (std::getline(pixels, line)) {
        const size_t colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        ASSERT_EQ(line.substr(colon + 2, 15), "(190,190,190)  ") << line;
        ++count;
    }
    // The count proves every pixel was listed, not only the ones read.
    EXPECT_EQ(count, w * h);
}

TEST_F(RawCaptureTest, PanelNamesTheFileAndOpensItOnlyWhenAsked) {
    // tm_year counts from 1900 and tm_mon from 0, so 109 and 2 become 09 and 03 in the name, then
    // day, hour, minute and second.
    std::tm when{};
    when.tm_year = 109;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_sec = 9;
    EXPECT_EQ(CRawCapture::FileName(when), "090307-140509.BMP");
    WriteIni(64, 48);
    // The second argument asks for the file to be opened; the name is returned only then.
    EXPECT_EQ(m_capture.CaptureForPanel(when, true), "090307-140509.BMP");
    // The same second again keeps the first picture.
    EXPECT_EQ(m_capture.CaptureForPanel(when, true), "090307-140509_2.BMP");
    when.tm_sec = 10;
    // Not asked to open: the result is empty though the file is still written, as the folder
    // listing shows.
    EXPECT_EQ(m_capture.CaptureForPanel(when, false), "");
    EXPECT_EQ(FilesIn(m_save.Path()),
              (std::vector<std::string>{"090307-140509.BMP", "090307-140509_2.BMP", "090307-140510.BMP"}));
    // A failed capture opens nothing.
    when.tm_sec = 11;
    // A failed raw save yields an empty name even when opening is asked.
    camera().AddFault(device_test::CameraFault(Fault::Kind::Error, Op::SaveRaw, -1, -1, -1, CAMCHIP_ERR_IO));
    EXPECT_EQ(m_capture.CaptureForPanel(when, true), "");
}

}  // namespace
