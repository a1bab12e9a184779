// One page of the menu: a background picture over the whole window, a
// description area showing the text of the frame or of the button under
// the pointer, bitmap buttons and an optional slideshow. Built from a menu
// script in whatever thread loads it; from then on used by the menu
// window's thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "autorun/MenuButton.h"
#include "autorun/RasterImage.h"
#include "autorun/SlideEffect.h"
#include "autorun/Slideshow.h"
#include "platform/Types.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/GfxDefs.h"

class CHistoryEntry;
namespace plat {
class Dc;
}

// A description area with a longer side is taken as absent.
constexpr int MAX_DESCRIPTION_SIDE = 4096;

class CMenuFrame {
public:
    ~CMenuFrame();
    CMenuFrame(const CMenuFrame&) = delete;
    CMenuFrame& operator=(const CMenuFrame&) = delete;

    // From section "Frame" of the entry's script and its buttons; null when
    // the background or a button fails (reported by the reader).
    static std::unique_ptr<CMenuFrame> Build(CHistoryEntry& entry);

    // The frame goes onto the window: owners set, the frame's description
    // shown, its music asked for, its slideshow started on `host`, which
    // must outlive the slideshow's timer.
    void Attach(plat::HWND owner, ISlideshowHost& host);
    // Stops the slideshow's timer; the frame is leaving the window.
    void Detach();

    // Draws what lies under `update` (client coordinates; empty: the whole
    // client area): background, slideshow, description, buttons in order.
    void Paint(plat::Dc& dc, const plat::RECT& update) const;
    void MouseDown(plat::POINT pt);
    // Every pressed button becomes normal and runs its command, wherever
    // the pointer is. Commands may show boxes and so let other messages
    // run: the window must not destroy the frame meanwhile.
    void MouseUp(plat::POINT pt);
    void MouseMove(plat::POINT pt);
    void Tick(plat::UINT timerId);
    // Replaces the description picture with `text` over the background and
    // invalidates the area; nothing without an area or a text.
    void ShowDescription(const std::string& text);

    const CRasterImage& Background() const { return *m_background; }
    const std::vector<std::unique_ptr<CMenuButton>>& Buttons() const { return m_buttons; }
    const CMenuButton* HoveredButton() const { return m_hovered; }
    bool HasDescriptionArea() const { return m_hasArea; }
    const plat::RECT& DescriptionArea() const { return m_area; }
    const std::string& Description() const { return m_description; }
    const plat::LOGFONT& DescriptionFont() const { return m_logFont; }
    plat::COLORREF TextColor() const { return m_textColor; }
    int Transparency() const { return m_transparency; }
    const std::string& MusicPath() const { return m_musicPath; }
    bool ReplayMusic() const { return m_replayMusic; }
    const CSlideshow* Slideshow() const { return m_slideshow.get(); }
    // The current description picture; null when none could be built.
    const CRasterImage* DescriptionPicture() const { return m_descriptionPicture.get(); }
    plat::HWND Owner() const { return m_owner; }

private:
    CMenuFrame() = default;
    void ReadDescriptionArea(const CHistoryEntry& entry);
    void ReadFont(const CHistoryEntry& entry);
    // The background under the description area, drawn into a display
    // bitmap and read back as a 24-bit image; `text` drawn over it first
    // when given.
    std::unique_ptr<CRasterImage> PictureOfArea(const std::string* text) const;
    void SetHandCursor();
    void SetArrowCursor();

    std::unique_ptr<CRasterImage> m_background;
    std::vector<std::unique_ptr<CMenuButton>> m_buttons;
    std::string m_musicPath;
    bool m_replayMusic = false;
    std::string m_description;
    plat::LOGFONT m_logFont;
    std::unique_ptr<plat::Font> m_font;
    plat::COLORREF m_textColor = 0;
    int m_transparency = 0;
    bool m_hasArea = false;
    plat::RECT m_area;
    std::unique_ptr<CRasterImage> m_snapshot;
    std::unique_ptr<CSlideEffect> m_descriptionPicture;
    CMenuButton* m_hovered = nullptr;
    plat::HWND m_owner = 0;
    std::unique_ptr<CSlideshow> m_slideshow;
};
