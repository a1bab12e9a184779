/*
 * Captures a 10-bit raw picture and saves it as a BMP. CaptureRawPicture checks the driver and INI
 * file, then asks the camera over the vendor channel for raw support, size, colour matrix and
 * gains. It then has the chip library save the raw data to RAW_FILE_NAME while the progress bar
 * follows the transfer. ConvertRawFile reads that file, checks its length, converts the samples
 * with the stored colour settings and commits the BMP without replacing an existing file. Each
 * failure shows a message box and returns 0 or false.
 */
#include "device/RawCapture.h"

#include <camchip/camchip.h>
#include <camchip/camchip_codes.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "common/LittleEndian.h"
#include "device/ProgressBar.h"
#include "files/AppDirectory.h"
#include "platform/controls/MessageBox.h"
#include "platform/os/CaptureName.h"
#include "platform/os/RegularFile.h"
#include "platform/os/WholeFileWriter.h"
#include "platform/window/Cursor.h"

// The samples are read straight into 16-bit values.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr const char* BOX_CAPTION = "Zephyrix";
constexpr const char* DRIVER_NOT_READY_TEXT = "The driver is not ready or\nthe camera is not connected";
constexpr const char* INI_MISSING_TEXT = "USB_CAM.INI is missing or corrupted.";
constexpr const char* NO_RAW_TEXT = "This camera can not capture Raw image.";
constexpr const char* SAVE_FAILED_TEXT = "Save Rawdata 10 bit Image Fail.";
constexpr const char* NO_MEMORY_TEXT = "Insufficient Memory.";
constexpr const char* INI_FILE_NAME = "USB_CAM.INI";
constexpr const char* RAW_SIGNATURE = "RAWIMAGE";
// Side files of the library save, removed after each successful save and before the conversion.
constexpr const char* BY_PRODUCTS[] = {"Rawdata10.bmp", "R_buf.bmp", "Gr_buf.bmp", "B_buf.bmp", "Gb_buf.bmp"};

constexpr uint16_t PROCEDURE_RAW = 2;
constexpr uint16_t RAW_QUERY = 0;
constexpr uint16_t RAW_PREPARE = 4;
constexpr uint16_t RAW_SIZE = 5;
constexpr uint16_t CMD_MATRIX = 26;
constexpr uint16_t CMD_CONTROL = 15;
constexpr uint16_t REPORT = 2;
constexpr int WIDTH_OFFSET = 1;
constexpr int HEIGHT_OFFSET = 5;

// Shows the wait cursor for its lifetime and restores the previous cursor when destroyed, on every
// return path of CaptureRawPicture.
class WaitCursor {
public:
    WaitCursor() : m_previous(plat::SetCursor(plat::LoadCursor(plat::IDC_WAIT))) {}
    ~WaitCursor() { plat::SetCursor(m_previous); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    plat::HCURSOR m_previous;
};

// Reads exactly `size` bytes; false with errno set on an error, or with
// errno 0 when the file ends first.
bool ReadExactly(int fd, void* buffer, size_t size) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        // An interrupted read is simply retried.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Setting errno to 0 lets callers tell a file that ended early from a read error.
            if (n == 0) errno = 0;
            return false;
        }
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

CRawCapture::CRawCapture(CVendorChannel& channel) : m_channel(channel) {}

void CRawCapture::Show(const char* text, bool errorIcon) const {
    plat::MessageBox(m_owner, text, BOX_CAPTION, plat::MB_OK | (errorIcon ? plat::MB_ICONERROR : 0));
}

void CRawCapture::ShowSystemError(int error) const { Show(std::strerror(error), true); }

int CRawCapture::CaptureRawPicture(const std::string& bmpPath) {
    WaitCursor wait;
    m_writtenPath.clear();

    char driverText[64] = {};
    if (CheckBulkDriver(driverText) != CAMCHIP_OK) {
        Show(DRIVER_NOT_READY_TEXT, true);
        return 0;
    }
    const std::string ini = GetAppDirectory() + "/" + INI_FILE_NAME;
    if (Load_IniFile(ini.c_str()) != CAMCHIP_OK) {
        Show(INI_MISSING_TEXT, true);
        return 0;
    }

    // The reply pointer is fetched once. Each answer is read from it before the next request is
    // sent.
    const uint8_t* reply = m_channel.Reply();
    if (m_channel.SendOnce(CAMCHIP_REQUEST_SEQUENCE, PROCEDURE_RAW, RAW_QUERY) != CAMCHIP_OK) return 0;
    // The first 8 reply bytes must match RAW_SIGNATURE, which has exactly 8 characters.
    if (std::memcmp(reply, RAW_SIGNATURE, 8) != 0) {
        Show(NO_RAW_TEXT, false);
        return 0;
    }
    if (m_channel.SendOnce(CAMCHIP_REQUEST_SEQUENCE, PROCEDURE_RAW, RAW_SIZE) != CAMCHIP_OK) return 0;
    // Width and height are little-endian 32-bit words at reply offsets 1 and 5.
    const uint32_t width = zx::GetLe32(reply + WIDTH_OFFSET);
    const uint32_t height = zx::GetLe32(reply + HEIGHT_OFFSET);
    // The camera's word sizes the whole conversion: refused before anything
    // more is asked of it.
    if (!RawSizeAllowed(width, height)) {
        Show(SAVE_FAILED_TEXT, true);
        return 0;
    }

    if (m_channel.SendOnce(CAMCHIP_REQUEST_SETTING, CMD_MATRIX, REPORT) != CAMCHIP_OK) return 0;
    // Nine matrix words pass through MatrixCoefficient, then four gain words are read, both series
    // at 4-byte steps from the reply's start.
    for (int i = 0; i < 9; ++i) m_colour.matrix[i] = MatrixCoefficient(zx::GetLe32(reply + 4 * i));
    if (m_channel.SendOnce(CAMCHIP_REQUEST_SETTING, CMD_CONTROL, REPORT) != CAMCHIP_OK) return 0;
    for (int i = 0; i < 4; ++i) m_colour.gains[i] = zx::GetLe32(reply + 4 * i);

    CProgressBar& progress = CProgressBar::Instance();
    // The bar starts without auto-advance. Transfer progress is switched on only for the library
    // save, so the callback moves the bar only during the upload.
    progress.Start(false);
    if (m_channel.SendOnce(CAMCHIP_REQUEST_SEQUENCE, PROCEDURE_RAW, RAW_PREPARE) != CAMCHIP_OK) {
        progress.Stop();
        return 0;
    }
    progress.SetTransferProgress(true);
    if (Save_DRAM_Rawdata10_Image(0, 1, &CProgressBar::TransferCallback) != CAMCHIP_OK) {
        progress.Stop();
        Show(SAVE_FAILED_TEXT, true);
        return 0;
    }
    // The side files are removed without checking whether each removal succeeds.
    for (const char* name : BY_PRODUCTS) std::remove(name);
    const bool converted = ConvertRawFile(bmpPath, int(width), int(height));
    // The raw file is removed whether or not the conversion worked.
    std::remove(RAW_FILE_NAME);
    progress.Stop();
    return converted ? 1 : 0;
}

bool CRawCapture::ConvertRawFile(const std::string& bmpPath, int width, int height) {
    m_writtenPath.clear();
    if (!RawSizeAllowed(width, height)) {
        Show(SAVE_FAILED_TEXT, true);
        return false;
    }
    // The size is checked by RawSizeAllowed before width and height are multiplied as size_t.
    const size_t count = size_t(width) * size_t(height);
    plat::os::FilePtr raw = plat::os::OpenRegularFile(RAW_FILE_NAME);
    struct stat info;
    if (!raw || ::fstat(fileno(raw.get()), &info) != 0) {
        ShowSystemError(errno);
        return false;
    }
    // A file of another length belongs to another picture.
    if (uint64_t(info.st_size) != uint64_t(count) * 2) {
        Show(SAVE_FAILED_TEXT, true);
        return false;
    }

    // NO_REPLACE: an existing BMP is never overwritten. Opening before allocating means an open
    // failure returns with no buffers taken.
    plat::os::WholeFileWriter writer(bmpPath, plat::os::CommitMode::NO_REPLACE);
    if (writer.Open() != plat::os::WHOLE_FILE_OK) {
        ShowSystemError(writer.Error());
        return false;
    }
    const size_t bmpSize = RawBmpFileSize(width, height);
    // nothrow new yields null instead of throwing, so an allocation failure shows the memory
    // message.
    std::unique_ptr<uint16_t[]> samples(new (std::nothrow) uint16_t[count]);
    std::unique_ptr<uint8_t[]> bmp(new (std::nothrow) uint8_t[bmpSize]);
    if (!samples || !bmp) {
        Show(NO_MEMORY_TEXT, true);
        return false;
    }
    if (!ReadExactly(fileno(raw.get()), samples.get(), count * 2)) {
        if (errno == 0)
            Show(SAVE_FAILED_TEXT, true);  // shortened since it was measured
        else
            ShowSystemError(errno);
        return false;
    }
    // The raw file is closed once read, and the samples are freed after conversion, before the BMP
    // is written.
    raw.reset();
    if (!ConvertRawSamples(samples.get(), width, height, m_colour, bmp.get())) {
        Show(NO_MEMORY_TEXT, true);
        return false;
    }
    samples.reset();

    std::string taken;
    int code = writer.Write(bmp.get(), bmpSize);
    // CommitCaptureFile can place the file under another name, which is stored in taken.
    if (code == plat::os::WHOLE_FILE_OK) code = plat::os::CommitCaptureFile(writer, bmpPath, &taken);
    // The picture is complete under its name even when the folder could
    // not be synced.
    if (code != plat::os::WHOLE_FILE_OK && code != plat::os::WHOLE_FILE_FOLDER_SYNC_FAILED) {
        ShowSystemError(writer.Error());
        return false;
    }
    // The path is set only on success; both routines clear it on entry, so any failure leaves it
    // empty.
    m_writtenPath = taken;
    return true;
}

std::string CRawCapture::FileName(const std::tm& localTime) { return plat::os::CaptureFileName(localTime, ".BMP"); }

std::string CRawCapture::CaptureForPanel(const std::tm& localTime, bool openAfterCapture) {
    const std::string name = FileName(localTime);
    // Returns empty on a naming failure, a failed capture, or when opening was not asked for.
    if (name.empty() || CaptureRawPicture(name) != 1 || !openAfterCapture) return {};
    // The written path is returned only if the file exists at this moment.
    return ::access(m_writtenPath.c_str(), F_OK) == 0 ? m_writtenPath : std::string();
}
