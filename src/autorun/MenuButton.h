// A bitmap button of a menu frame: four state pictures (or one compact
// stack of them), an optional shape mask, a click sound, a description and
// the command it runs when released.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "autorun/RasterImage.h"
#include "platform/Types.h"

class CHistoryEntry;
namespace plat {
class Dc;
}

// Button positions are kept within this before sizes are added.
constexpr int MAX_BUTTON_POSITION = 32767;

class CMenuButton {
public:
    enum State { NORMAL = 0, CLICK = 1, DISABLE = 2, HILIGHT = 3 };

    // From the section named `section`; null (missing items reported) when
    // the section, the normal picture, "Description" or "Run" is missing.
    static std::unique_ptr<CMenuButton> Build(CHistoryEntry& entry, const std::string& section);

    void SetOwner(plat::HWND owner) { m_owner = owner; }
    // The picture of the current state, unscaled at the button's position.
    void Paint(plat::Dc& dc) const;
    // Inside the rectangle, right and bottom edges included, and not in a
    // hole of the mask (a mask pixel that is not black); never when disabled.
    bool HitTest(plat::POINT pt) const;

    // State changes; each repaints the button when the state changed. A
    // pressed button stays pressed until it is released, wherever the
    // pointer goes meanwhile.
    void Press() { SetState(CLICK); }
    void Release() { SetState(NORMAL); }
    void Highlight() {
        if (m_state != CLICK) SetState(HILIGHT);
    }
    void Normal() {
        if (m_state != CLICK) SetState(NORMAL);
    }
    void SetState(State state);

    State GetState() const { return m_state; }
    const plat::RECT& Rect() const { return m_rect; }
    bool IsCompact() const { return m_compact; }
    const std::string& ClickSound() const { return m_clickSound; }
    const std::string& Description() const { return m_description; }
    const std::string& RunCommandText() const { return m_run; }
    CHistoryEntry& Entry() const { return *m_entry; }

private:
    CMenuButton() = default;
    // Which points of the rectangle the mask cuts out, read once.
    void ReadMask(const CRasterImage& mask);

    State m_state = NORMAL;
    plat::RECT m_rect;
    bool m_compact = false;
    std::unique_ptr<CRasterImage> m_pictures[4];
    // One byte per point of the rectangle (edges included) the mask covers,
    // 1 for a hole; points beyond the mask are not holes.
    std::vector<uint8_t> m_holes;
    int m_holesWidth = 0;
    int m_holesHeight = 0;
    std::string m_clickSound;
    std::string m_description;
    std::string m_run;
    plat::HWND m_owner = 0;
    CHistoryEntry* m_entry = nullptr;
};
