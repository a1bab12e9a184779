// A player of one medium over the media window: music of a frame or a
// video clip. Its notifications go to the notify window (the menu window)
// with lParam the player; the media window's own news reach it through
// the owner window (CMciOwnerWnd).
#pragma once

#include <memory>

#include "platform/media/MciWindow.h"

constexpr plat::DWORD kMediaWindowStyle = 0x80005F0A;  // WS_POPUP and the MCIWNDF_ flags
constexpr plat::UINT kMediaActiveTimerMs = 100;

class CMediaPlayer {
public:
    CMediaPlayer();
    virtual ~CMediaPlayer();
    CMediaPlayer(const CMediaPlayer&) = delete;
    CMediaPlayer& operator=(const CMediaPlayer&) = delete;

    virtual bool Create(plat::HWND parent);
    virtual bool IsAutoSize() const { return false; }
    virtual bool Open(const char* path);
    virtual bool Play();
    virtual bool Pause();
    virtual bool Resume();
    virtual bool Stop();
    virtual bool Step(long count);
    virtual bool SeekStart();
    virtual bool SeekEnd();
    virtual bool Seek(long position);
    virtual bool Close();
    virtual bool Destroy();
    virtual long GetNotifiedPosition() const { return m_notifiedPosition; }
    virtual long GetNotifiedLength() const { return m_notifiedLength; }
    virtual bool IsAtEnd();
    virtual bool IsCreated() const { return m_created; }
    virtual bool IsOpen() const { return m_open; }
    virtual bool IsPlaying() const { return m_playing; }
    virtual void SetReplay(bool replay) { m_replay = replay; }
    virtual bool GetReplay() const { return m_replay; }
    virtual void CenterInParent();
    virtual void CenterOnDesktop();
    virtual bool OnNotifyMode(plat::LPARAM mode);
    virtual bool OnNotifyPosition(plat::LPARAM position);
    virtual bool OnNotifySize(plat::LPARAM) { return false; }
    virtual bool OnNotifyMedia(plat::LPARAM) { return false; }
    virtual bool OnNotifyError(plat::LPARAM error);

    plat::HWND MciHwnd() const { return m_mci ? m_mci->GetSafeHwnd() : 0; }
    plat::media::MciWindow* Mci() { return m_mci.get(); }
    long Length() const { return m_length; }
    long Position() const { return m_position; }

protected:
    // The playing flag after an operation that sets it to `playing`.
    bool Result(plat::LRESULT result, bool playing);
    void NotifyOwner(plat::UINT message);
    void CenterOn(const plat::RECT& area);

    std::unique_ptr<plat::media::MciWindow> m_mci;
    plat::HWND m_notify = 0;
    bool m_created = false;
    bool m_open = false;
    bool m_playing = false;
    bool m_replay = false;
    long m_length = 0;
    long m_position = 0;
    long m_notifiedPosition = 0;
    long m_notifiedLength = 0;
};
