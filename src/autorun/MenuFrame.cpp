/*
 * Builds a menu frame from a script entry and runs it on the menu window: background, description
 * area with its font, colour and blend, background music, numbered buttons and a slideshow. Attach
 * binds the frame to its window, shows the frame's description, asks the window to play the music
 * and starts the slideshow; Detach stops the slideshow and also runs on destruction. Paint layers
 * the background, the slide effect, the blended description and the buttons inside the update
 * rectangle. The mouse methods move hover, press and release between buttons, swapping the
 * description and running a released button's command.
 */
#include "autorun/MenuFrame.h"

#include <algorithm>
#include <cstring>

#include "autorun/FrameLoader.h"
#include "autorun/HistoryEntry.h"
#include "autorun/MenuCommands.h"
#include "autorun/MenuMessages.h"
#include "autorun/WaitCursor.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"
#include "platform/os/ProfileParser.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

namespace {

// The description text is blended with its background in this many steps,
// the transparency being the step.
constexpr int DESCRIPTION_BLEND_STEPS = 255;
// Corners further out cannot be on the window, and their sums must not overflow.
constexpr int MAX_AREA_POSITION = 32767;

// Draws the part of `image` placed at `origin` that lies inside `clip`.
void DrawClipped(plat::Dc& dc, const CRasterImage& image, plat::POINT origin, const plat::RECT& clip) {
    plat::RECT placed{origin.x, origin.y, origin.x + image.Width(), origin.y + image.Height()};
    plat::RECT part = plat::IntersectRect(placed, clip);
    if (part.IsEmpty()) return;
    // Example: a 200 by 100 image at (100, 50) clipped by (150, 0, 400, 80) draws 150 by 30 pixels
    // at (150, 50), taken from (50, 0) in the image.
    image.DrawUnscaled(dc, part.left, part.top, part.Width(), part.Height(), part.left - origin.x,
                       part.top - origin.y);
}

}  // namespace

CMenuFrame::~CMenuFrame() { Detach(); }

std::unique_ptr<CMenuFrame> CMenuFrame::Build(CHistoryEntry& entry) {
    // The wait cursor covers all the picture loading below.
    CWaitCursor wait;
    std::unique_ptr<CMenuFrame> frame(new CMenuFrame());
    const std::string section = kSectionFrame;
    frame->m_background = entry.LoadBitmap(section, "BackgroundBitmap");
    frame->ReadDescriptionArea(entry);
    frame->m_musicPath = entry.ReadExpanded(section, "BackgroundMidi");
    frame->m_replayMusic = entry.ReadYesNo(section, "ReplayMidi");
    frame->ReadFont(entry);
    const int red = entry.ReadInt(section, "DescriptionFontColorRed", false);
    const int green = entry.ReadInt(section, "DescriptionFontColorGreen", false);
    const int blue = entry.ReadInt(section, "DescriptionFontColorBlue", false);
    // Each component keeps only its low byte, so a red of 300 becomes 44.
    frame->m_textColor = plat::RGB(uint8_t(red & 0xFF), uint8_t(green & 0xFF), uint8_t(blue & 0xFF));
    frame->m_description = entry.ReadExpanded(section, kEntryDescription);
    frame->m_transparency = entry.ReadInt(section, "DescriptionFontTransparency", false);

    bool failed = false;
    const int32_t total = entry.ReadInt(section, "TotalButtons", false);
    // Buttons are read as Button1 up to ButtonN in order; a total of 0 or less builds none, and
    // the first button that fails stops the loop.
    for (int32_t n = 1; n <= total; ++n) {
        std::unique_ptr<CMenuButton> button = CMenuButton::Build(entry, "Button" + std::to_string(n));
        if (!button) {
            failed = true;
            break;
        }
        frame->m_buttons.push_back(std::move(button));
        // Stops before ++n could overflow when the total is INT32_MAX.
        if (n == INT32_MAX) break;
    }
    frame->m_slideshow = BuildSlideshow(entry);
    // A frame without a background or with a broken button is discarded as a whole, slideshow
    // included.
    if (!frame->m_background || failed) return nullptr;
    return frame;
}

void CMenuFrame::ReadDescriptionArea(const CHistoryEntry& entry) {
    const std::string section = kSectionFrame;
    const int32_t x = entry.ReadInt(section, "DescriptionAreaPosX", false);
    const int32_t y = entry.ReadInt(section, "DescriptionAreaPosY", false);
    const int32_t w = entry.ReadInt(section, "DescriptionAreaWidth", false);
    const int32_t h = entry.ReadInt(section, "DescriptionAreaHeight", false);
    auto position = [](int32_t v) { return v >= -MAX_AREA_POSITION && v <= MAX_AREA_POSITION; };
    auto side = [](int32_t v) { return v > 0 && v <= MAX_DESCRIPTION_SIDE; };
    // A missing value is the not-found marker, which no position passes.
    m_hasArea = position(x) && position(y) && side(w) && side(h);
    // Example: position (10, 400) with size 300 by 60 gives the rectangle (10, 400, 310, 460); any
    // failing value leaves an empty area and no description.
    m_area = m_hasArea ? plat::RECT{x, y, x + w, y + h} : plat::RECT{};
}

void CMenuFrame::ReadFont(const CHistoryEntry& entry) {
    const std::string section = kSectionFrame;
    plat::LOGFONT& lf = m_logFont;
    lf = plat::LOGFONT{};
    lf.lfHeight = entry.ReadInt(section, "DescriptionFontSize", false);
    std::string style;
    entry.ReadText(section, "DescriptionFontStyle", style, false);
    // The style matches in any case; other values leave the default weight and no italics.
    style = plat::os::AsciiUpper(style);
    if (style == "BOLD") {
        lf.lfWeight = plat::FW_BOLD;
    } else if (style == "ITALIC") {
        lf.lfWeight = plat::FW_NORMAL;
        lf.lfItalic = 1;
    } else if (style == "BOTH") {
        lf.lfWeight = plat::FW_BOLD;
        lf.lfItalic = 1;
    }
    lf.lfCharSet = 1;
    lf.lfOutPrecision = 2;
    lf.lfClipPrecision = 1;
    lf.lfQuality = 2;
    lf.lfPitchAndFamily = 0x50;
    std::string face = entry.ReadFaceName(section, "DescriptionFontFace");
    // The copy includes the terminating zero.
    std::memcpy(lf.lfFaceName, face.c_str(), face.size() + 1);
    // Only the description is drawn with it.
    if (m_hasArea) m_font = std::make_unique<plat::Font>(lf);
}

void CMenuFrame::Attach(plat::HWND owner, ISlideshowHost& host) {
    m_owner = owner;
    for (auto& button : m_buttons) button->SetOwner(owner);
    // The frame's own description is shown first, and hovering over a button replaces it.
    ShowDescription(m_description);
    if (!m_musicPath.empty()) {
        // Sent, so the path stays valid until the window has handled it; a wParam of 1 asks for
        // replay.
        plat::SendMessage(owner, WM_PLAY_MUSIC, m_replayMusic ? 1 : 0, plat::LPARAM(m_musicPath.c_str()));
    }
    if (m_slideshow) m_slideshow->StartSlideshow(host);
}

void CMenuFrame::Detach() {
    if (m_slideshow) m_slideshow->Stop();
}

std::unique_ptr<CRasterImage> CMenuFrame::PictureOfArea(const std::string* text) const {
    // Renders the background under the description area, optionally with the text word-wrapped
    // over it in the frame's colour and font, and captures the result as a 24-bit picture; it
    // returns null when any step fails.
    const int w = m_area.Width(), h = m_area.Height();
    plat::Bitmap bitmap;
    if (!bitmap.Create(w, h)) return nullptr;
    plat::Dc dc;
    dc.SelectObject(&bitmap);
    // The source offset m_area.left, m_area.top copies exactly the part of the background that the
    // area covers.
    m_background->DrawUnscaled(dc, 0, 0, w, h, m_area.left, m_area.top);
    if (text) {
        dc.SetBkMode(plat::TRANSPARENT);
        dc.SetTextColor(m_textColor);
        if (m_font) dc.SelectObject(*m_font);
        plat::RECT box{0, 0, w, h};
        dc.DrawText(*text, &box, plat::DT_WORDBREAK | plat::DT_NOPREFIX);
    }
    auto picture = std::make_unique<CRasterImage>();
    if (!picture->CreateImage(w, h, RI_RGB24) || !picture->CaptureFromDc(dc, 0, 0, w, h)) return nullptr;
    return picture;
}

void CMenuFrame::ShowDescription(const std::string& text) {
    // Without an area, or with empty text, the current picture stays.
    if (!m_hasArea || text.empty()) return;
    // The background snapshot is taken once and reused for every later description.
    if (!m_snapshot) m_snapshot = PictureOfArea(nullptr);
    // Reset first so that a failed blend below leaves only the background showing in the area.
    m_descriptionPicture.reset();
    std::unique_ptr<CRasterImage> lettering = PictureOfArea(&text);
    std::unique_ptr<CSlideEffect> blended = CreateSlideEffect(SlideVariant::BLEND);
    if (m_snapshot && lettering && blended->CreateImage(m_area.Width(), m_area.Height(), RI_RGB24) &&
        blended->Allocate() && blended->SetSteps(DESCRIPTION_BLEND_STEPS) &&
        blended->Compose(*lettering, 0, *m_snapshot, 0, m_transparency)) {
        m_descriptionPicture = std::move(blended);
    }
    // Only the area is repainted, without erasing.
    if (m_owner) plat::InvalidateRect(m_owner, &m_area, false);
}

void CMenuFrame::Paint(plat::Dc& dc, const plat::RECT& update) const {
    plat::RECT clip = update;
    // An empty update rectangle stands for the whole client area.
    if (clip.IsEmpty() && !plat::GetClientRect(m_owner, &clip)) return;
    // Layers are drawn back to front, so buttons end up over the description and the slide effect.
    DrawClipped(dc, *m_background, plat::POINT{0, 0}, clip);
    if (m_slideshow && m_slideshow->Effect().HasPixels()) DrawClipped(dc, m_slideshow->Effect(), m_slideshow->Position(), clip);
    if (m_descriptionPicture) DrawClipped(dc, *m_descriptionPicture, plat::POINT{m_area.left, m_area.top}, clip);
    for (const auto& button : m_buttons) {
        // Buttons outside the update rectangle are skipped; a button that overlaps it is painted
        // whole.
        if (!plat::IntersectRect(button->Rect(), clip).IsEmpty()) button->Paint(dc);
    }
}

void CMenuFrame::SetHandCursor() {
    // Loaded once for the process; the comparison avoids setting the same cursor on every move.
    static const plat::HCURSOR hand = plat::LoadCursor(plat::IDC_HAND);
    if (plat::GetCursor() != hand) plat::SetCursor(hand);
}

void CMenuFrame::SetArrowCursor() { plat::SetCursor(plat::LoadCursor(plat::IDC_ARROW)); }

void CMenuFrame::MouseMove(plat::POINT pt) {
    // While the pointer is still over the same button, only the cursor is refreshed.
    if (m_hovered && m_hovered->HitTest(pt)) {
        SetHandCursor();
        return;
    }
    const CMenuButton* before = m_hovered;
    // Normal leaves a pressed button pressed.
    if (m_hovered) m_hovered->Normal();
    SetArrowCursor();
    m_hovered = nullptr;
    // Where buttons overlap, the first one in list order wins.
    for (auto& button : m_buttons) {
        if (button->HitTest(pt)) {
            m_hovered = button.get();
            m_hovered->Highlight();
            SetHandCursor();
            break;
        }
    }
    // The description changes only when the hovered button changes; leaving every button restores
    // the frame's own text.
    if (m_hovered != before) ShowDescription(m_hovered ? m_hovered->Description() : m_description);
}

void CMenuFrame::MouseDown(plat::POINT pt) {
    // Every button under the point is pressed, overlapping ones included, and each sends its click
    // sound to the window.
    for (auto& button : m_buttons) {
        if (!button->HitTest(pt)) continue;
        button->Press();
        if (!button->ClickSound().empty() && m_owner) {
            plat::SendMessage(m_owner, WM_PLAY_CLICK_SOUND, 0, plat::LPARAM(button->ClickSound().c_str()));
        }
    }
}

void CMenuFrame::MouseUp(plat::POINT) {
    // Every pressed button is released and runs its command wherever the pointer is, since a press
    // lasts until release.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        CMenuButton& button = *m_buttons[i];
        if (button.GetState() != CMenuButton::CLICK) continue;
        button.Release();
        RunCommand(button.RunCommandText(), button.Entry());
    }
}

void CMenuFrame::Tick(plat::UINT timerId) {
    // The timer id is passed on for the slideshow to match against its own timers.
    if (m_slideshow) m_slideshow->Tick(timerId);
}
