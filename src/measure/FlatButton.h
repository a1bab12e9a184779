// The tool window's flat owner-drawn button: a face of its own colour with
// an etched edge (EDGE_STYLE_ETCHED), or one that stays pressed while its
// function is active (EDGE_STYLE_LATCH); optionally a picture from the tool
// archive instead of the text.
#pragma once

#include "image/DibImage.h"
#include "platform/controls/Button.h"

class CFlatButton : public plat::Button {
public:
    static constexpr int EDGE_STYLE_ETCHED = 1;
    static constexpr int EDGE_STYLE_LATCH = 2;

    bool Create(const char* text, const plat::RECT& rect, plat::HWND parent, plat::UINT id, int edgeStyle,
                plat::COLORREF face);
    // Takes the tool archive's picture `name`; the button becomes the
    // picture's size plus 5 pixels each way. False (text kept) when the
    // archive has no such picture.
    bool SetPicture(const char* name);
    void SetFace(plat::COLORREF face);
    plat::COLORREF GetFace() const { return m_face; }
    // The latched look of a function that is on.
    void SetLatched(bool latched);
    bool IsLatched() const { return m_latched; }

protected:
    void DrawItem(const plat::DRAWITEMSTRUCT& dis) override;

private:
    int m_edgeStyle = EDGE_STYLE_ETCHED;
    plat::COLORREF m_face = 0;
    bool m_latched = false;
    CDibImage m_picture;
};
