// The main window's side of a video recording: start (disk check, name,
// writer), the step each drawn frame takes through it, and every end. All
// of it runs on the window's thread inside frame handling; a frame costs
// one vectored write and, every 20 frames, a free-space query.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "capture/AviWriter.h"
#include "platform/Types.h"

// What a recording shows in the capture panel.
class IRecordingDisplay {
public:
    virtual ~IRecordingDisplay() = default;
    // The playing time of the file, every 10 frames.
    virtual void ShowRecordingTime(int seconds) = 0;
    // After an end the main window notices (start failure, write failure,
    // low disk, lost stream): recording flag, lock, icon and label off.
    virtual void ResetCapturePanel() = 0;
};

class CVideoRecorder {
public:
    // Room for 100 frames.
    static constexpr uint64_t MIN_FREE_BYTES = 92'160'000;
    static constexpr int TIME_EVERY = 10;
    static constexpr int DISK_CHECK_EVERY = 20;

    explicit CVideoRecorder(IRecordingDisplay& display) : m_display(display) {}
    ~CVideoRecorder() { Stop(); }
    CVideoRecorder(const CVideoRecorder&) = delete;
    CVideoRecorder& operator=(const CVideoRecorder&) = delete;

    // UM_AVI_START. Failures show their message over `owner` and reset the
    // panel.
    void Start(plat::HWND owner);
    // UM_AVI_STOP and every other end: the file keeps every frame written.
    void Stop();
    // The display buffer of a drawn frame; a failure stops the recording,
    // resets the panel and posts UM_AVI_FAILED to `owner`.
    void RecordFrame(const uint8_t* display, plat::HWND owner);

    bool IsRecording() const { return m_recording && m_writer; }
    // The file of the current or last recording.
    const std::string& FileName() const { return m_fileName; }

    // At least MIN_FREE_BYTES free for the caller on the current directory's disk.
    static bool DiskSpaceOk();

    // The local time that names the files; null: the clock.
    using LocalTimeSource = std::tm (*)();
    void SetLocalTimeSource(LocalTimeSource source) { m_localTime = source; }

private:
    void EndWithFailure(plat::HWND owner, plat::WPARAM reason);
    void FailStart(plat::HWND owner, plat::UINT stringId);
    std::tm LocalTime() const;

    IRecordingDisplay& m_display;
    std::unique_ptr<CAviWriter> m_writer;
    bool m_recording = false;
    std::string m_fileName;
    LocalTimeSource m_localTime = nullptr;
};
