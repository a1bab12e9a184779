/*
 * Paints an animated skinned progress bar from a worker thread. Start launches Run. Every
 * FRAME_MS, Run composes the background, one of four circle pictures, the thumb pieces and the
 * percentage text off-screen, then copies the result onto the main window through a mask at the
 * rounded ends. The percentage comes either from the chip library's transfer callback or, with
 * auto-advance, from the thread adding one per frame. Stop sets the flag under the wake mutex,
 * notifies and joins. All bars share one static picture array.
 */
#include "device/ProgressBar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "files/SkinArchive.h"
#include "image/DibImage.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Font.h"
#include "platform/window/Window.h"

namespace {

// These are indices into PICTURE_NAMES and the picture array. CIRCLE_01 to CIRCLE_04 must stay
// consecutive, because PaintFrame picks CIRCLE_01 + phase.
enum Picture {
    BK_MASK,
    BK,
    CIRCLE_01,
    CIRCLE_02,
    CIRCLE_03,
    CIRCLE_04,
    LEFT_THUMB_MASK,
    LEFT_THUMB,
    MID_THUMB,
    RIGHT_THUMB_MASK,
    RIGHT_THUMB,
    PICTURE_COUNT,
};

// Loaded in this order; loading stops at the first one missing.
constexpr const char* PICTURE_NAMES[PICTURE_COUNT] = {
    "Interface\\ProgressBarBkMask.png",         "Interface\\ProgressBarBk.png",
    "Interface\\ProgressBarCircle01.png",       "Interface\\ProgressBarCircle02.png",
    "Interface\\ProgressBarCircle03.png",       "Interface\\ProgressBarCircle04.png",
    "Interface\\ProgressBarLeftThumbMask.png",  "Interface\\ProgressBarLeftThumb.png",
    "Interface\\ProgressBarMidThumb.png",       "Interface\\ProgressBarRightThumbMask.png",
    "Interface\\ProgressBarRightThumb.png",
};

constexpr int PHASES = 4;
constexpr int THUMB_Y = 10;
constexpr int LEFT_THUMB_X = 39;
constexpr int MID_THUMB_X = 45;
constexpr int RIGHT_THUMB_X = 44;
constexpr int THUMB_STEP = 3;
constexpr int RIGHT_THUMB_W = 6;
constexpr int RIGHT_THUMB_H = 12;
constexpr int TEXT_X = 352;
constexpr int TEXT_Y = 8;
constexpr plat::COLORREF TEXT_COLOR = plat::RGB(80, 0, 110);
constexpr int CAP_W = 10;

// One static array shared by every bar and filled by LoadPictures. Pictures that are not loaded
// stay as constructed.
CDibImage* Pictures() {
    static CDibImage pictures[PICTURE_COUNT];
    return pictures;
}

plat::Font BarFont() {
    plat::LOGFONT lf;
    lf.lfHeight = 16;
    lf.lfWeight = plat::FW_NORMAL;
    lf.lfCharSet = 0;
    lf.lfOutPrecision = 5;
    lf.lfClipPrecision = 1;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 50;
    std::strncpy(lf.lfFaceName, "Arial", sizeof lf.lfFaceName - 1);
    return plat::Font(lf);
}

// One frame: the bar put together in `picture` (with `mask` as scratch for
// the masks) and combined onto the window through the outline's mask.
void PaintFrame(plat::Dc& picture, plat::Dc& mask, plat::Dc& window, int percentage, int phase) {
    CDibImage* pics = Pictures();
    percentage = std::clamp(percentage, 0, 100);
    pics[BK].Draw(&picture, 0, 0);
    pics[CIRCLE_01 + phase].Draw(&picture, 4, 0);
    pics[LEFT_THUMB].Draw(&picture, LEFT_THUMB_X, THUMB_Y);
    // One middle piece is drawn per percent from 4 upward, each THUMB_STEP pixels right of the
    // last. At 10%, k runs from 0 to 6: seven pieces, the last at 45 + 18 = 63.
    for (int k = 0; k <= percentage - 4; ++k) pics[MID_THUMB].Draw(&picture, MID_THUMB_X + THUMB_STEP * k, THUMB_Y);

    // The right end follows the percentage: at 10%, x = 44 + 3 * 7 = 65. At 3% or below it stays
    // at 44.
    const int x = RIGHT_THUMB_X + THUMB_STEP * std::max(0, percentage - 3);
    // The right thumb's mask is ANDed in to clear its area, then its picture is ORed into the
    // cleared pixels. The mask DC is scratch space and is redrawn each time.
    pics[RIGHT_THUMB_MASK].Draw(&mask, 0, 0);
    picture.BitBlt(x, THUMB_Y, RIGHT_THUMB_W, RIGHT_THUMB_H, &mask, 0, 0, plat::SRCAND);
    pics[RIGHT_THUMB].Draw(&mask, 0, 0);
    picture.BitBlt(x, THUMB_Y, RIGHT_THUMB_W, RIGHT_THUMB_H, &mask, 0, 0, plat::SRCPAINT);

    char text[8];
    // "%3d%%" right-aligns the number in three places: 5 prints "  5%" and 100 prints "100%".
    // Eight bytes hold the four characters and the terminator.
    std::snprintf(text, sizeof text, "%3d%%", percentage);
    picture.SetBkMode(plat::TRANSPARENT);
    picture.SetTextColor(TEXT_COLOR);
    picture.TextOut(TEXT_X, TEXT_Y, text);

    // The rounded caps go through the mask so the window shows around them.
    using P = CProgressBar;
    // BK_MASK overwrites the right thumb in the scratch bitmap before the caps use it.
    pics[BK_MASK].Draw(&mask, 0, 0);
    const int right = P::WIDTH - CAP_W;
    // With WIDTH 400, right is 390. Each 10-pixel cap is ANDed with the mask and ORed with the
    // picture, so the window shows through where the mask keeps it. The middle 380 pixels from x
    // 10 are copied straight.
    window.BitBlt(P::LEFT, P::TOP, CAP_W, P::HEIGHT, &mask, 0, 0, plat::SRCAND);
    window.BitBlt(P::LEFT, P::TOP, CAP_W, P::HEIGHT, &picture, 0, 0, plat::SRCPAINT);
    window.BitBlt(P::LEFT + right, P::TOP, CAP_W, P::HEIGHT, &mask, right, 0, plat::SRCAND);
    window.BitBlt(P::LEFT + right, P::TOP, CAP_W, P::HEIGHT, &picture, right, 0, plat::SRCPAINT);
    window.BitBlt(P::LEFT + CAP_W, P::TOP, right - CAP_W, P::HEIGHT, &picture, CAP_W, 0, plat::SRCCOPY);
}

}  // namespace

CProgressBar::~CProgressBar() { Stop(); }

CProgressBar& CProgressBar::Instance() {
    static CProgressBar bar;
    return bar;
}

bool CProgressBar::LoadPictures() {
    CDibImage* pics = Pictures();
    for (int i = 0; i < PICTURE_COUNT; ++i)
        if (!GetSkinPicture(PICTURE_NAMES[i], pics[i])) return false;
    return true;
}

void CProgressBar::ReleasePictures() {
    CDibImage* pics = Pictures();
    for (int i = 0; i < PICTURE_COUNT; ++i) pics[i].Destroy();
}

void CProgressBar::Start(bool autoAdvance) {
    Stop();
    // Stop runs first so the old thread is joined before the shared fields are reset. Assigning to
    // a joinable std::thread would terminate the program.
    m_autoAdvance.store(autoAdvance);
    m_percentage.store(0);
    m_stop.store(false);
    m_transferProgress.store(false);
    m_thread = std::thread(&CProgressBar::Run, this);
}

void CProgressBar::Stop() {
    {
        std::lock_guard lock(m_wakeMutex);
        // Setting the flag under the wake mutex stops Run from checking the flag, missing the
        // notify and then waiting a full frame.
        m_stop.store(true);
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

int CProgressBar::TransferCallback(uint32_t done, uint32_t total, uint32_t) {
    Instance().ReportTransfer(done, total);
    return 0;
}

void CProgressBar::ReportTransfer(uint32_t done, uint32_t total) {
    if (!m_transferProgress.load() || total == 0) return;
    // The 64-bit product keeps done * 100 from overflowing. For example, 3000 of 12000 gives 25. A
    // done beyond total wraps: 12120 of 12000 gives 101 % 101 = 0.
    m_percentage.store(int(uint64_t(done) * 100 / total % 101));
}

void CProgressBar::Run() {
    // The window is read once per run, so a later SetWindow takes effect at the next Start. The DC
    // is kept until the thread ends.
    const plat::HWND window = m_window.load();
    plat::DcPtr windowDc = window ? plat::GetDC(window) : plat::DcPtr();
    plat::Bitmap picture(WIDTH, HEIGHT);
    plat::Bitmap mask(WIDTH, HEIGHT);
    plat::Dc pictureDc;
    plat::Dc maskDc;
    pictureDc.SelectObject(&picture);
    maskDc.SelectObject(&mask);
    pictureDc.SelectObject(BarFont());

    int phase = 0;
    std::unique_lock lock(m_wakeMutex);
    while (!m_stop.load()) {
        lock.unlock();
        // Without a DC, or when RefreshDC fails, the frame is not painted, but the phase and the
        // auto-advance still move on.
        if (windowDc && plat::RefreshDC(window, windowDc.get())) {
            PaintFrame(pictureDc, maskDc, *windowDc, m_percentage.load(), phase);
            m_framesPainted.fetch_add(1);
        }
        // The camera gives no progress while it takes the picture; the bar
        // creeps on by itself then, up to full.
        if (m_autoAdvance.load()) {
            int p = m_percentage.load();
            // A compare-exchange loop guards against a concurrent write to the percentage. A
            // failed exchange reloads p, and the loop stops once p reaches 100.
            while (p < 100 && !m_percentage.compare_exchange_weak(p, p + 1)) {
            }
        }
        phase = (phase + 1) % PHASES;
        lock.lock();
        // The wait ends early on Stop's notify. The predicate also catches a stop set before the
        // wait and ignores spurious wakeups.
        m_wake.wait_for(lock, std::chrono::milliseconds(FRAME_MS), [this] { return m_stop.load(); });
    }
    lock.unlock();
    // Clearing the flag on exit stops the transfer callback from moving the percentage after the
    // bar has ended.
    m_transferProgress.store(false);
    // The bitmaps are deselected from their DCs before both are destroyed at the end of the scope.
    pictureDc.SelectObject(static_cast<plat::Bitmap*>(nullptr));
    maskDc.SelectObject(static_cast<plat::Bitmap*>(nullptr));
}
