#include "autorun/Slideshow.h"

#include <atomic>
#include <string>
#include <vector>

#include "autorun/ScriptReader.h"

namespace {

std::atomic<plat::UINT> g_lastTimerId{SLIDESHOW_FIRST_TIMER_BASE};

// Copies a picture into the strip, one 24-bit row at a time.
bool CopyIntoStrip(const CRasterImage& picture, CRasterImage& strip, int64_t firstRow) {
    const int w = picture.Width(), h = picture.Height();
    if (firstRow + h > strip.Height()) return false;
    std::vector<uint8_t> row(size_t(w) * 3);
    for (int r = 0; r < h; ++r) {
        if (!picture.GetRowsRgb(0, r, w, 1, row.data())) return false;
        if (!strip.PutRowsRgb(0, int(firstRow) + r, w, 1, row.data())) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<CSlideshow> BuildSlideshow(const CScriptReader& reader) {
    const std::string section = kSectionSlideshow;
    if (!reader.HasSection(section, false)) return nullptr;

    std::unique_ptr<CSlideshow> show(new CSlideshow());
    int32_t count = reader.ReadInt(section, "BitmapNumbers", false);
    int32_t x = reader.ReadInt(section, "BitmapPosX", false);
    int32_t y = reader.ReadInt(section, "BitmapPosY", false);
    int32_t sliding = reader.ReadInt(section, "SlidingDuration", false);
    int32_t remain = reader.ReadInt(section, "RemainSlideDuration", false);
    for (int32_t v : {count, x, y, sliding, remain}) {
        if (v == SCRIPT_NOT_FOUND) return nullptr;
    }
    // A count below one has no picture height to divide into.
    if (count < 1) return nullptr;

    std::string text;
    if (!reader.ReadText(section, "Replay", text, false)) return nullptr;
    if (!reader.ReadText(section, "SlidingEffect", text, false)) return nullptr;
    show->m_effect = CreateSlideEffect(text);
    if (!show->m_effect) return nullptr;
    if (!reader.ReadText(section, "CompactBitmap", text, false)) return nullptr;
    show->m_replay = reader.ReadYesNo(section, "Replay");
    bool compact = reader.ReadYesNo(section, "CompactBitmap");

    if (compact) {
        show->m_strip = reader.LoadBitmap(section, "Bitmap1");
        if (!show->m_strip) return nullptr;
    } else {
        for (int i = 1; i <= count; ++i) {
            std::unique_ptr<CRasterImage> picture = reader.LoadBitmap(section, "Bitmap" + std::to_string(i));
            if (!picture) return nullptr;
            if (i == 1) {
                int64_t stripHeight = int64_t(count) * picture->Height();
                if (stripHeight > INT32_MAX) return nullptr;
                show->m_strip = std::make_unique<CRasterImage>();
                if (!show->m_strip->CreateImage(picture->Width(), int(stripHeight), RI_RGB24) ||
                    !show->m_strip->Allocate()) {
                    return nullptr;
                }
            }
            if (!CopyIntoStrip(*picture, *show->m_strip, int64_t(i - 1) * picture->Height())) return nullptr;
        }
    }

    show->m_count = count;
    show->m_pictureHeight = show->m_strip->Height() / count;
    if (show->m_pictureHeight < 1 || show->m_strip->Width() < 1) return nullptr;
    show->m_position = plat::POINT{x, y};
    show->m_sliding = sliding;
    show->m_remain = remain;
    return show;
}

CSlideshow::~CSlideshow() {
    Stop();
}

bool CSlideshow::StartSlideshow(ISlideshowHost& host) {
    Stop();
    m_host = &host;
    if (!m_effect->CreateImage(m_strip->Width(), m_pictureHeight, RI_RGB24) || !m_effect->Allocate()) return false;
    m_effect->SetSteps(m_sliding);
    // Every step reads the strip as its first picture is read here: a strip
    // that cannot be read (its depth reported once) gets no timer.
    if (!m_effect->Compose(*m_strip, 0, *m_strip, 0, 0)) return false;
    m_from = 0;
    // A single picture slides into itself instead of past the strip's end.
    m_to = m_count > 1 ? 1 : 0;
    m_ticks = 0;
    m_timerId = ++g_lastTimerId;
    if (!host.SetTimer(m_timerId, SLIDESHOW_TICK_MS)) {
        m_timerId = 0;
        return false;
    }
    return true;
}

void CSlideshow::Tick(plat::UINT timerId) {
    // A message box shown while composing runs its own loop, which delivers
    // this timer again: those ticks are dropped, not nested.
    if (timerId == 0 || timerId != m_timerId || m_composing) return;
    ++m_ticks;
    if (m_ticks <= m_remain) return;
    if (m_ticks <= int64_t(m_remain) + m_sliding) {
        int step = int(m_ticks - m_remain);
        m_composing = true;
        bool composed = m_effect->Compose(*m_strip, m_from * m_pictureHeight, *m_strip, m_to * m_pictureHeight, step);
        m_composing = false;
        // What cannot be composed now never can be: the slideshow stops.
        if (!composed) {
            Stop();
            return;
        }
        if (m_host) m_host->DrawEffect(*m_effect, m_position.x, m_position.y);
        return;
    }
    m_ticks = 0;
    ++m_from;
    ++m_to;
    if (m_replay) {
        if (m_from >= m_count) m_from = 0;
        if (m_to >= m_count) m_to = 0;
    } else {
        if (m_to >= m_count) m_to = m_count - 1;
        if (m_from >= m_count) Stop();
    }
}

void CSlideshow::Stop() {
    if (m_timerId != 0 && m_host) m_host->KillTimer(m_timerId);
    m_timerId = 0;
}
