/*
 * Captures still pictures from the camera over the vendor channel and saves them with the
 * capture-file writer, which never replaces an existing file. Snapshot and CameraSideCapture first
 * check the link and fall back to SavePreviewFrame when the state block is at VGA resolution.
 * Otherwise they drive the camera's sequence steps, run the progress bar around the transfer, show
 * any error, and pass the saved name to the saved hook. TakeSnapshot downloads a camera-taken
 * picture through the shared transfer buffer, in one upload or block by block. FetchWaiting
 * downloads a picture the camera already holds in a single upload into its own buffer.
 */
#include "device/StillCapture.h"

#include <camchip/camchip.h>
#include <camchip/camchip_codes.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "common/LittleEndian.h"
#include "device/PreviewFrame.h"
#include "device/ProgressBar.h"
#include "device/VendorChannel.h"
#include "files/StateFile.h"
#include "image/DibImage.h"
#include "image/MemoryStream.h"
#include "platform/controls/MessageBox.h"
#include "platform/os/CaptureName.h"
#include "platform/res/Language.h"

namespace {

constexpr plat::UINT OFFLINE_STRING = 61219;
constexpr const char* NO_MEMORY_TEXT = "Insufficient Memory.";
// ShowError indexes this array directly with the Error value, so the order of the entries must
// follow the enum.
constexpr const char* ERROR_TEXTS[] = {
    "",
    "Driver not ready.",
    "Error occur when initialing camera",
    "Error occur when capturing image",
    "Error occur when reading image data",
    "Error occur when downloading image",
    "Error occur when writing file",
};

// Still-picture procedure (0) and camera-side capture (4) of the sequence
// request, and their steps.
constexpr int STILL = 0;
constexpr int STEP_PREPARE = 0;
constexpr int STEP_CAPTURE = 1;
constexpr int STEP_SINGLE = 2;
constexpr int STEP_FINISH = 3;
constexpr int STEP_BLOCKS = 4;
constexpr int STEP_NEXT_BLOCK = 5;
constexpr int WAITING = 4;
constexpr int STEP_ASK = 0;
constexpr int STEP_FETCH = 1;
// The pause comes after the capture step and before any size check or download, whatever the
// picture's size.
constexpr unsigned AFTER_CAPTURE_MS = 100;

// The preview frame as a BMP file in memory.
constexpr size_t BMP_HEADER_BYTES = 54;
// This total is also the file size written into the header, so header and buffer always agree.
constexpr size_t BMP_BYTES = BMP_HEADER_BYTES + IPreviewFrame::FRAME_BYTES;
constexpr int32_t BMP_PIXELS_PER_METRE = 2834;

// Reads a little-endian word at any byte offset of the last reply; offsets such as 1 and 5 are not
// aligned, so the bytes are assembled rather than cast.
uint32_t ReplyWord(const CVendorChannel& channel, int offset) { return zx::GetLe32(channel.Reply() + offset); }

// The height field is positive, so rows are stored bottom-up. Compression and image size stay
// zero, which the BMP format allows for uncompressed 24-bit data.
void PutBmpHeader(uint8_t* p) {
    std::memset(p, 0, BMP_HEADER_BYTES);
    p[0] = 'B';
    p[1] = 'M';
    zx::PutLe32(p + 2, uint32_t(BMP_BYTES));
    zx::PutLe32(p + 10, uint32_t(BMP_HEADER_BYTES));
    zx::PutLe32(p + 14, 40);
    zx::PutLe32(p + 18, IPreviewFrame::WIDTH);
    zx::PutLe32(p + 22, IPreviewFrame::HEIGHT);
    zx::PutLe16(p + 26, 1);
    zx::PutLe16(p + 28, 24);
    zx::PutLe32(p + 38, uint32_t(BMP_PIXELS_PER_METRE));
    zx::PutLe32(p + 42, uint32_t(BMP_PIXELS_PER_METRE));
}

}  // namespace

// The transfer buffer is allocated without throwing; Snapshot checks it for null before
// TakeSnapshot ever uses it.
CStillCapture::CStillCapture(CVendorChannel& channel, CProgressBar& progress)
    : m_channel(channel), m_progress(progress), m_transfer(new (std::nothrow) uint8_t[BLOCK_SIZE]) {}

CStillCapture::~CStillCapture() = default;

CStillCapture& CStillCapture::Instance() {
    static CStillCapture capture(CVendorChannel::Instance(), CProgressBar::Instance());
    return capture;
}

bool CStillCapture::Committed(int code) {
    // A folder that could not be synced still holds the whole file.
    return code == plat::os::WHOLE_FILE_OK || code == plat::os::WHOLE_FILE_FOLDER_SYNC_FAILED;
}

bool CStillCapture::AtVga() const { return GetStateBlock().resolution == VGA_RESOLUTION; }

bool CStillCapture::Online() const { return m_channel.IsOnline(); }

void CStillCapture::ShowOffline() {
    plat::MessageBox(m_channel.MessageOwner(), plat::res::LoadString(OFFLINE_STRING).data(),
                     CVendorChannel::BOX_CAPTION, plat::MB_OK);
}

void CStillCapture::ShowError(Error error) {
    plat::MessageBox(m_channel.MessageOwner(), ERROR_TEXTS[error], CVendorChannel::BOX_CAPTION,
                     plat::MB_OK | plat::MB_ICONERROR);
}

void CStillCapture::Saved(const std::string& name) {
    if (m_savedHook) m_savedHook(name);
}

// A step counts as done only when the send succeeds and the first reply byte is zero.
bool CStillCapture::Step(int step) { return m_channel.SendSequence(STILL, step) == CAMCHIP_OK && m_channel.Reply()[0] == 0; }

// The progress bar is stopped whether TakeSnapshot fails or not, and before any error box appears.
// savedAs is filled only after the whole file has been committed.
bool CStillCapture::Snapshot(const std::string& path, std::string* savedAs) {
    if (savedAs) savedAs->clear();
    if (!Online()) {
        ShowOffline();
        return false;
    }
    if (AtVga()) return SavePreviewFrame(path, savedAs) == PREVIEW_SAVED;
    if (!m_channel.QuickDriverCheck()) {
        ShowError(ERR_DRIVER);
        return false;
    }
    if (!m_transfer) {
        plat::MessageBox(m_channel.MessageOwner(), NO_MEMORY_TEXT, CVendorChannel::BOX_CAPTION, plat::MB_OK);
        return false;
    }
    m_progress.Start(true);
    std::string saved;
    const Error error = TakeSnapshot(path, &saved);
    m_progress.Stop();
    if (error != NO_ERROR) {
        ShowError(error);
        return false;
    }
    if (savedAs) *savedAs = saved;
    Saved(saved);
    return true;
}

// The capture step's reply carries the total byte count at offset 14 and the block count at 18.
// The block count must be the total rounded up to whole blocks: a total of two and a half blocks
// needs exactly 3.
CStillCapture::Error CStillCapture::TakeSnapshot(const std::string& path, std::string* savedAs) {
    if (!Step(STEP_PREPARE)) return ERR_INIT;
    if (!Step(STEP_CAPTURE)) return ERR_CAPTURE;
    const uint32_t total = ReplyWord(m_channel, 14);
    const uint32_t blocks = ReplyWord(m_channel, 18);
    m_progress.SetAutoAdvance(false);
    m_channel.Pause(AFTER_CAPTURE_MS);
    // The sizes come from the camera: a picture of no bytes, more than any
    // picture has, or blocks that cannot carry it is not read.
    if (total == 0 || total > MAX_PICTURE_BYTES || blocks != (uint64_t(total) + BLOCK_SIZE - 1) / BLOCK_SIZE)
        return ERR_READ;

    plat::os::WholeFileWriter file(path, plat::os::CommitMode::NO_REPLACE);
    auto upload = [&](uint32_t address) {
        return UploadDram2Buffer(m_transfer.get(), address, BLOCK_SIZE, CProgressBar::TransferCallback) == CAMCHIP_OK;
    };
    // The upload always moves a full BLOCK_SIZE, but only the reported length, which must equal
    // the total, is written.
    if (total < BLOCK_SIZE) {
        if (!Step(STEP_SINGLE)) return ERR_READ;
        const uint32_t address = ReplyWord(m_channel, 1);
        const uint32_t length = ReplyWord(m_channel, 5);
        if (length != total) return ERR_READ;
        if (!upload(address)) return ERR_DOWNLOAD;
        if (file.Open() != plat::os::WHOLE_FILE_OK || file.Write(m_transfer.get(), length) != plat::os::WHOLE_FILE_OK ||
            !Committed(plat::os::CommitCaptureFile(file, path, savedAs)))
            return ERR_WRITE;
        m_progress.Percentage() = 100;
    } else {
        // The block address is read once here; each following step refills the transfer buffer
        // from that same address.
        if (!Step(STEP_BLOCKS)) return ERR_READ;
        const uint32_t address = ReplyWord(m_channel, 1);
        if (file.Open() != plat::os::WHOLE_FILE_OK) return ERR_WRITE;
        // The +1 keeps each step at least 1. For example, at 40 percent with 7 blocks, the step is
        // 60 / 7 + 1 = 9.
        const int step = (100 - std::clamp(m_progress.Percentage().load(), 0, 100)) / int(blocks) + 1;
        uint64_t received = 0;
        for (uint32_t block = 0; block < blocks; ++block) {
            if (!Step(STEP_NEXT_BLOCK)) return ERR_READ;
            const uint32_t length = ReplyWord(m_channel, 1);
            // Checked before the upload and write, so a block can never run past the buffer or add
            // up to more than the total.
            if (length > BLOCK_SIZE || received + length > total) return ERR_READ;
            if (!upload(address)) return ERR_DOWNLOAD;
            if (file.Write(m_transfer.get(), length) != plat::os::WHOLE_FILE_OK) return ERR_WRITE;
            received += length;
            m_progress.Percentage() += step;
        }
        // The blocks must add up to the total exactly before the file is committed.
        if (received != total) return ERR_READ;
        if (!Committed(plat::os::CommitCaptureFile(file, path, savedAs))) return ERR_WRITE;
    }
    m_channel.SendSequence(STILL, STEP_FINISH);
    return NO_ERROR;
}

int CStillCapture::CameraSideCapture(const std::string& path, std::string* savedAs) {
    if (savedAs) savedAs->clear();
    if (!Online()) {
        ShowOffline();
        return CAMERA_SIDE_DONE;
    }
    if (AtVga()) return SavePreviewFrame(path, savedAs) == PREVIEW_SAVED ? CAMERA_SIDE_DONE : CAMERA_SIDE_NOT_SAVED;
    // A picture is waiting only when the reply begins with the seven bytes "CAPTURE"; otherwise
    // the result is CAMERA_SIDE_NONE and nothing is shown.
    if (m_channel.SendSequence(WAITING, STEP_ASK) != CAMCHIP_OK || std::memcmp(m_channel.Reply(), "CAPTURE", 7) != 0) {
        m_progress.Stop();
        return CAMERA_SIDE_NONE;
    }
    m_progress.Start(false);
    std::string saved;
    const int result = FetchWaiting(path, &saved);
    m_progress.Stop();
    if (result == CAMERA_SIDE_NOT_SAVED) ShowError(ERR_WRITE);
    if (result != CAMERA_SIDE_DONE) return result;
    if (savedAs) *savedAs = saved;
    Saved(saved);
    return result;
}

// The reply carries the picture's address at offset 0 and its size at offset 4.
int CStillCapture::FetchWaiting(const std::string& path, std::string* savedAs) {
    if (m_channel.SendSequence(WAITING, STEP_FETCH) != CAMCHIP_OK) return CAMERA_SIDE_NONE;
    const uint32_t address = ReplyWord(m_channel, 0);
    const uint64_t size = ReplyWord(m_channel, 4);
    // Judged before rounding, so that a size near 4 GiB cannot wrap to a
    // small allocation.
    if (size == 0 || size > MAX_PICTURE_BYTES) return CAMERA_SIDE_NONE;
    // Rounds up to a multiple of 8, for example 1001 to 1008. The whole rounded length is uploaded
    // and written, so the file ends with these pad bytes.
    const uint32_t rounded = uint32_t((size + 7) & ~uint64_t(7));
    std::unique_ptr<uint8_t[]> picture(new (std::nothrow) uint8_t[rounded]);
    if (!picture) return CAMERA_SIDE_NONE;
    m_progress.SetTransferProgress(true);
    if (UploadDram2Buffer(picture.get(), address, rounded, CProgressBar::TransferCallback) != CAMCHIP_OK)
        return CAMERA_SIDE_NONE;
    const int code = plat::os::WriteCaptureFile(path, picture.get(), rounded, savedAs);
    return Committed(code) ? CAMERA_SIDE_DONE : CAMERA_SIDE_NOT_SAVED;
}

// Builds the BMP file in memory from the current preview frame, converts it to JPEG and writes it
// with the same no-replace rule as the other capture paths.
int CStillCapture::SavePreviewFrame(const std::string& path, std::string* savedAs) {
    if (savedAs) savedAs->clear();
    std::unique_ptr<uint8_t[]> bmp(new (std::nothrow) uint8_t[BMP_BYTES]);
    if (!bmp) {
        plat::MessageBox(m_channel.MessageOwner(), NO_MEMORY_TEXT, CVendorChannel::BOX_CAPTION, plat::MB_OK);
        return PREVIEW_NOT_SAVED;
    }
    PutBmpHeader(bmp.get());
    uint8_t* frame = bmp.get() + BMP_HEADER_BYTES;
    if (!m_frame || !m_frame->CopyFrame(frame)) {
        ShowError(ERR_WRITE);
        return PREVIEW_NOT_SAVED;
    }
    // The sensor's first column carries no picture: the second stands in.
    const size_t stride = size_t(IPreviewFrame::WIDTH) * 3;
    // Only the first 3 bytes of each row change, copied from the pixel next to them.
    for (int y = 0; y < IPreviewFrame::HEIGHT; ++y) std::memcpy(frame + y * stride, frame + y * stride + 3, 3);

    CDibImage image;
    CMemoryStream jpeg;
    // A failure to decode or encode is shown with the memory text, the same as a failed
    // allocation.
    if (!image.Decode(bmp.get(), BMP_BYTES, IMAGE_TYPE_BMP) || !image.Encode(jpeg, IMAGE_TYPE_JPEG)) {
        plat::MessageBox(m_channel.MessageOwner(), NO_MEMORY_TEXT, CVendorChannel::BOX_CAPTION, plat::MB_OK);
        return PREVIEW_NOT_SAVED;
    }
    std::string saved;
    if (!Committed(plat::os::WriteCaptureFile(path, jpeg.Data(), jpeg.Size(), &saved))) {
        ShowError(ERR_WRITE);
        return PREVIEW_NOT_SAVED;
    }
    if (savedAs) *savedAs = saved;
    Saved(saved);
    return PREVIEW_SAVED;
}
