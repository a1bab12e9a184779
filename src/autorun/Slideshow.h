// A row of pictures shown one after the other at a fixed place of the menu
// window, each held for a while and then replaced through a transition
// effect, driven by a 100 ms timer of the window.
#pragma once

#include <memory>

#include "autorun/RasterImage.h"
#include "autorun/SlideEffect.h"
#include "platform/Types.h"

class CScriptReader;

// What the slideshow needs of its window: a timer and drawing straight onto
// the window (unscaled, without a repaint). The menu window provides it;
// tests tick a slideshow through their own.
class ISlideshowHost {
public:
    virtual ~ISlideshowHost() = default;
    virtual bool SetTimer(plat::UINT id, plat::UINT milliseconds) = 0;
    virtual void KillTimer(plat::UINT id) = 0;
    virtual void DrawEffect(const CRasterImage& image, int x, int y) = 0;
};

constexpr plat::UINT SLIDESHOW_TICK_MS = 100;
// The timer identifier counter starts here and is incremented before use.
constexpr plat::UINT SLIDESHOW_FIRST_TIMER_BASE = 237;

constexpr const char* kSectionSlideshow = "Sliding Bitmaps";

class CSlideshow {
public:
    ~CSlideshow();
    CSlideshow(const CSlideshow&) = delete;
    CSlideshow& operator=(const CSlideshow&) = delete;

    // The effect image shows the first picture and the timer runs. False
    // when the effect image cannot be made or the strip cannot be read; then
    // no timer runs. The host is kept until the timer is killed, so it must
    // outlive the slideshow.
    bool StartSlideshow(ISlideshowHost& host);
    // One timer tick; other identifiers (0 included) are ignored.
    void Tick(plat::UINT timerId);
    // Kills a running timer.
    void Stop();

    int Count() const { return m_count; }
    plat::POINT Position() const { return m_position; }
    int SlidingDuration() const { return m_sliding; }
    int RemainDuration() const { return m_remain; }
    bool Replay() const { return m_replay; }
    int PictureHeight() const { return m_pictureHeight; }
    const CRasterImage& Strip() const { return *m_strip; }
    const CSlideEffect& Effect() const { return *m_effect; }
    int FromIndex() const { return m_from; }
    int ToIndex() const { return m_to; }
    int Ticks() const { return int(m_ticks); }
    plat::UINT TimerId() const { return m_timerId; }

private:
    friend std::unique_ptr<CSlideshow> BuildSlideshow(const CScriptReader& reader);
    CSlideshow() = default;

    int m_count = 0;
    plat::POINT m_position;
    int m_sliding = 0;
    int m_remain = 0;
    bool m_replay = false;
    int m_pictureHeight = 0;
    std::unique_ptr<CRasterImage> m_strip;
    std::unique_ptr<CSlideEffect> m_effect;
    int m_from = 0;
    int m_to = 0;
    int64_t m_ticks = 0;
    plat::UINT m_timerId = 0;
    bool m_composing = false;
    ISlideshowHost* m_host = nullptr;
};

// From section "Sliding Bitmaps"; null when the section, a key or a picture
// is missing or invalid. Nothing is reported here beyond what loading a
// picture reports.
std::unique_ptr<CSlideshow> BuildSlideshow(const CScriptReader& reader);
