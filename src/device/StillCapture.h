// Full-resolution still pictures: fetched from the camera's memory (a
// picture waiting from the camera's own button, or one taken now), or at
// the smallest resolution taken from the latest preview frame; then turned
// as the view is and stamped. Runs on the user-interface thread and blocks
// it while the camera answers; the progress bar paints meanwhile.
//
// Every file goes through the whole-file writer: a hidden temporary file in
// the target's folder, synced, then renamed. A capture never replaces a
// file (a same-second name takes "_2", "_3" ...); the post-process replaces
// only the capture it rewrites. On any failure nothing is left under the
// capture's name and no temporary file stays behind.
//
// The capture panel calls, for a still picture named `name`:
//   std::string saved;
//   if (capture.CameraSideCapture(name, &saved) == CStillCapture::CAMERA_SIDE_NONE)
//       capture.Snapshot(name, &saved);
//   if (!saved.empty()) capture.PostProcessJpeg(saved, flipFlags, stampFlags);
// and in a series the same without the post-process; `saved` is then the
// file to open after capture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDibImage;
class CProgressBar;
class CVendorChannel;
class IPreviewFrame;

namespace plat {
class Bitmap;
}

class CStillCapture {
public:
    // CameraSideCapture results.
    // The picture is saved, or the camera is off-line (the message shown).
    static constexpr int CAMERA_SIDE_DONE = 0;
    // No picture waits in the camera, or fetching it failed: take a snapshot.
    static constexpr int CAMERA_SIDE_NONE = -1;
    // Fetched but not written (the message shown): no snapshot either.
    static constexpr int CAMERA_SIDE_NOT_SAVED = -2;

    // PostProcessJpeg results.
    static constexpr int POST_PROCESS_DONE = 0;
    // The file could not be loaded, or rewritten (the message shown); the
    // camera's picture stays as it was.
    static constexpr int POST_PROCESS_FAILED = -1;

    // SavePreviewFrame results.
    static constexpr int PREVIEW_SAVED = 1;
    static constexpr int PREVIEW_NOT_SAVED = 0;

    // The resolution index whose pictures come from the preview frame.
    static constexpr int VGA_RESOLUTION = 8;
    // The camera hands pictures over in blocks of this size.
    static constexpr uint32_t BLOCK_SIZE = 512000;
    // No still picture is larger; a camera reporting more is not believed.
    static constexpr uint64_t MAX_PICTURE_BYTES = uint64_t(64) << 20;
    // Post-processed pictures are written at this quality.
    static constexpr int POST_PROCESS_QUALITY = 100;

    CStillCapture(CVendorChannel& channel, CProgressBar& progress);
    ~CStillCapture();
    CStillCapture(const CStillCapture&) = delete;
    CStillCapture& operator=(const CStillCapture&) = delete;

    // The application's: its vendor channel and progress bar.
    static CStillCapture& Instance();

    // Where the VGA still comes from (the frame handling's); null for none.
    void SetPreviewFrame(IPreviewFrame* frame) { m_frame = frame; }
    // Called after every JPEG file this object commits (the capture, the VGA
    // save, the post-process), with the name the file has.
    void SetSavedPictureHook(std::function<void(const std::string& name)> hook) { m_savedHook = std::move(hook); }

    // Has the camera take a picture now and fetches it into `path` (or its
    // next free variant, in *savedAs). False after a message.
    bool Snapshot(const std::string& path, std::string* savedAs);
    // Fetches a picture waiting in the camera (see the results above).
    int CameraSideCapture(const std::string& path, std::string* savedAs);
    // The latest preview frame as a quality-75 JPEG (see the results above).
    int SavePreviewFrame(const std::string& path, std::string* savedAs);
    // Turns the saved JPEG as the view is (flip flags: 1 mirror, 2 upside
    // down), draws the overlays of `stampFlags` and rewrites it at quality
    // 100 under the same name.
    int PostProcessJpeg(const std::string& path, int flipFlags, int stampFlags);

    // The post-process's picture before it is encoded, made two ways; they
    // give the same pixels. The fast way: decoded turned straight into a
    // 24-bit DIB section and stamped there (null when the data is not a
    // JPEG it takes). The plain way: the picture object loaded, mirrored,
    // flipped, drawn into a bitmap compatible with the screen, stamped, and
    // taken back from the bitmap.
    static std::unique_ptr<plat::Bitmap> TurnAndStamp(const uint8_t* jpeg, size_t size, int flipFlags,
                                                      int stampFlags);
    static bool TurnAndStampPlain(const char* path, int flipFlags, int stampFlags, CDibImage& picture);

private:
    // The error numbers of the snapshot's messages; 0 for none.
    enum Error { NO_ERROR, ERR_DRIVER, ERR_INIT, ERR_CAPTURE, ERR_READ, ERR_DOWNLOAD, ERR_WRITE };

    // A whole-file writer's result that leaves the file complete.
    static bool Committed(int code);
    bool AtVga() const;
    bool Online() const;
    void ShowOffline();
    void ShowError(Error error);
    void Saved(const std::string& name);
    // One still-picture step: sent once, then its status byte.
    bool Step(int step);
    Error TakeSnapshot(const std::string& path, std::string* savedAs);
    int FetchWaiting(const std::string& path, std::string* savedAs);

    CVendorChannel& m_channel;
    CProgressBar& m_progress;
    IPreviewFrame* m_frame = nullptr;
    std::function<void(const std::string&)> m_savedHook;
    // Each block uploaded from the camera lands here.
    std::unique_ptr<uint8_t[]> m_transfer;
};
