/*
 * Runs a video recording for the main window. Start checks free space, reserves a dated .AVI name
 * and opens a CAviWriter on it. RecordFrame then appends each drawn frame, shows the time every
 * TIME_EVERY frames and rechecks space every DISK_CHECK_EVERY frames. Any failure stops the writer
 * and resets the capture panel through IRecordingDisplay. At start a failure also shows a message
 * box; during recording it posts UM_AVI_FAILED. Stop is the one place the writer is closed and
 * released.
 */
#include "capture/VideoRecorder.h"

#include <unistd.h>

#include "capture/AppMessages.h"
#include "files/FileMessages.h"
#include "platform/controls/MessageBox.h"
#include "platform/os/CaptureName.h"
#include "platform/os/DiskSpace.h"
#include "platform/res/Language.h"
#include "platform/window/MessageLoop.h"

namespace {

constexpr plat::UINT IDS_INSUFFICIENT_DISK_SPACE = 61213;
constexpr plat::UINT IDS_AVI_WRITE_ERROR = 61214;
constexpr char FILE_EXTENSION[] = ".AVI";

}  // namespace

bool CVideoRecorder::DiskSpaceOk() {
    uint64_t available = 0;
    // Free space is asked for the current directory (null path). A failed query counts as too
    // little space.
    return plat::os::GetDiskFreeSpaceEx(nullptr, &available, nullptr, nullptr) && available >= MIN_FREE_BYTES;
}

std::tm CVideoRecorder::LocalTime() const { return m_localTime ? m_localTime() : plat::os::LocalTimeNow(); }

void CVideoRecorder::FailStart(plat::HWND owner, plat::UINT stringId) {
    // The panel goes back to idle, so a recording still running from an
    // earlier start would have no Stop left: it ends too.
    Stop();
    plat::MessageBox(owner, plat::res::LoadString(stringId).data(), APP_CAPTION, plat::MB_OK | plat::MB_ICONERROR);
    m_display.ResetCapturePanel();
}

void CVideoRecorder::Start(plat::HWND owner) {
    if (!DiskSpaceOk()) {
        FailStart(owner, IDS_INSUFFICIENT_DISK_SPACE);
        return;
    }
    const std::string name = plat::os::CaptureFileName(LocalTime(), FILE_EXTENSION);
    // The name is formed first. Any running writer is then closed before a new file is created and
    // m_writer replaced.
    Stop();

    // The name is taken exclusively, so a recording started within the same
    // second as another capture goes to "_2" instead of replacing it.
    const int fd = plat::os::CreateCaptureFile(name, &m_fileName);
    if (fd < 0) {
        FailStart(owner, IDS_AVI_WRITE_ERROR);
        return;
    }
    ::close(fd);
    m_writer = std::make_unique<CAviWriter>();
    if (m_writer->Open(m_fileName.c_str()) != CAviWriter::AVI_OK) {
        FailStart(owner, IDS_AVI_WRITE_ERROR);
        return;
    }
    m_recording = true;
}

void CVideoRecorder::Stop() {
    m_recording = false;
    if (!m_writer) return;
    m_writer->Close();
    m_writer.reset();
}

void CVideoRecorder::EndWithFailure(plat::HWND owner, plat::WPARAM reason) {
    Stop();
    m_display.ResetCapturePanel();
    plat::PostMessage(owner, UM_AVI_FAILED, reason, 0);
}

void CVideoRecorder::RecordFrame(const uint8_t* display, plat::HWND owner) {
    if (!IsRecording()) return;
    if (m_writer->WriteFrame(display, CAviWriter::FRAME_BYTES) != CAviWriter::AVI_OK) {
        EndWithFailure(owner, AVI_FAILED_WRITE);
        return;
    }
    const plat::LONG n = m_writer->FrameIndex();
    // With TIME_EVERY 10, frame index 30 shows 3. Because 20 is a multiple of 10, the disk check
    // is reached only at indices 20, 40 and so on.
    if (n % TIME_EVERY != 0) return;
    m_display.ShowRecordingTime(int(n / TIME_EVERY));
    if (n % DISK_CHECK_EVERY == 0 && !DiskSpaceOk()) EndWithFailure(owner, AVI_FAILED_DISK_FULL);
}
