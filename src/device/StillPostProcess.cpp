// The still's post-process: the saved JPEG turned as the view is, stamped
// and written again at quality 100. The picture is decoded straight into
// the rows of a 24-bit DIB section, turned on the way, stamped there (the
// overlays touch only their own rows) and encoded from those rows into the
// whole-file writer; the plain way through the picture object and a
// screen-compatible bitmap is kept for what the fast way does not take.
#include <vector>

#include "device/StillCapture.h"
#include "image/DibImage.h"
#include "image/JpegRows.h"
#include "measure/StoredOverlays.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"
#include "platform/os/RegularFile.h"
#include "platform/os/WholeFileWriter.h"

namespace {

// The picture taken back from a bitmap has the picture object's default
// resolution, and so does the fast way's.
constexpr int STILL_DPI = 72;

int JpegTurn(int flipFlags) {
    return (flipFlags & 1 ? JPEG_TURN_MIRROR : 0) | (flipFlags & 2 ? JPEG_TURN_UPSIDE_DOWN : 0);
}

}  // namespace

std::unique_ptr<plat::Bitmap> CStillCapture::TurnAndStamp(const uint8_t* jpeg, size_t size, int flipFlags,
                                                          int stampFlags) {
    std::unique_ptr<plat::Bitmap> picture;
    const BgrRowsProvider rows = [&picture](int width, int height) {
        plat::BITMAPINFO info{};
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        picture = plat::Bitmap::CreateDIBSection(&info, &bits);
        if (!picture) return BgrRows{};
        return BgrRows{static_cast<uint8_t*>(bits), size_t(picture->Stride())};
    };
    char error[200];
    if (!DecodeJpegBgr(jpeg, size, JpegTurn(flipFlags), rows, error, sizeof error)) return nullptr;
    plat::Dc dc;
    dc.SelectObject(picture.get());
    DrawStoredOverlays(dc, stampFlags);
    dc.SelectObject(static_cast<plat::Bitmap*>(nullptr));
    return picture;
}

bool CStillCapture::TurnAndStampPlain(const char* path, int flipFlags, int stampFlags, CDibImage& picture) {
    CDibImage loaded;
    if (!loaded.Load(path, IMAGE_TYPE_JPEG)) return false;
    if ((flipFlags & 1) && !loaded.Mirror()) return false;
    if ((flipFlags & 2) && !loaded.Flip()) return false;
    const int width = loaded.GetWidth();
    const int height = loaded.GetHeight();
    std::unique_ptr<plat::Bitmap> bitmap = plat::CreateCompatibleBitmap(width, height);
    if (!bitmap || bitmap->IsEmpty()) return false;
    plat::Dc dc;
    dc.SelectObject(bitmap.get());
    loaded.Draw(&dc, 0, 0, width, height);
    DrawStoredOverlays(dc, stampFlags);
    dc.SelectObject(static_cast<plat::Bitmap*>(nullptr));
    if (!picture.CreateFromHBITMAP(bitmap.get())) return false;
    picture.SetJpegQuality(POST_PROCESS_QUALITY);
    return true;
}

int CStillCapture::PostProcessJpeg(const std::string& path, int flipFlags, int stampFlags) {
    std::vector<uint8_t> jpeg;
    if (!plat::os::ReadRegularFile(path, jpeg) || jpeg.size() > MAX_PICTURE_BYTES) return POST_PROCESS_FAILED;
    std::unique_ptr<plat::Bitmap> fast = TurnAndStamp(jpeg.data(), jpeg.size(), flipFlags, stampFlags);
    jpeg = std::vector<uint8_t>();
    CDibImage plain;
    if (!fast && !TurnAndStampPlain(path.c_str(), flipFlags, stampFlags, plain)) return POST_PROCESS_FAILED;
    const uint8_t* bottom = fast ? fast->Bits() : plain.GetBits();
    const size_t stride = size_t(fast ? fast->Stride() : plain.GetEffWidth());
    const int width = fast ? fast->Width() : plain.GetWidth();
    const int height = fast ? fast->Height() : plain.GetHeight();

    // Only the post-process replaces a file, and only the capture it read.
    plat::os::WholeFileWriter file(path, plat::os::CommitMode::REPLACE);
    int code = file.Open();
    const JpegSink toFile = [&file, &code](const uint8_t* data, size_t size) {
        code = file.Write(data, size);
        return code == plat::os::WHOLE_FILE_OK;
    };
    char error[200];
    const bool encoded = code == plat::os::WHOLE_FILE_OK &&
                         EncodeJpegRows(bottom, stride, width, height, 3, POST_PROCESS_QUALITY, STILL_DPI, STILL_DPI,
                                        toFile, error, sizeof error);
    if (encoded) code = file.Commit();
    if (!encoded || !Committed(code)) {
        ShowError(ERR_WRITE);
        return POST_PROCESS_FAILED;
    }
    Saved(path);
    return POST_PROCESS_DONE;
}
