/*
 * Builds a menu button from one script section and answers its painting and hit tests. Build reads
 * the position and loads either four state pictures or one compact stack. It sizes the rectangle
 * from the normal picture and fails without a description or a command. The optional mask is read
 * once into one byte per point that marks holes. Paint picks the picture, or the band of the
 * stack, for the current state. HitTest combines the rectangle with the hole map, and SetState
 * repaints through the owner window.
 */
#include "autorun/MenuButton.h"

#include <algorithm>

#include "autorun/HistoryEntry.h"
#include "platform/gfx/Dc.h"
#include "platform/window/Window.h"

namespace {

// Keeps a position within plus or minus MAX_BUTTON_POSITION; for example, 100000 becomes 32767.
int32_t ClampPosition(int32_t v) { return std::clamp(v, -MAX_BUTTON_POSITION, MAX_BUTTON_POSITION); }

// Clamps a 64-bit sum into the int32 range instead of letting it wrap.
int32_t Saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Whether pixel x of a row of raw pixels is black, through the palette for
// the palette depths.
bool IsBlack(const uint8_t* row, int x, int bits, const uint8_t* bgrPalette, uint8_t indexMask) {
    const uint8_t* c;
    switch (bits) {
    // At 1 bit there are eight pixels to a byte, the leftmost in the high bit; x = 10 reads bit 5
    // of byte 1.
    case 1: c = bgrPalette + 3 * ((row[x / 8] >> (7 - x % 8)) & 1); break;
    // At 4 bits there are two pixels to a byte, with even x in the high nibble.
    case 4: c = bgrPalette + 3 * ((row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F); break;
    // indexMask keeps an index of a 16-colour palette within its 16 entries.
    case 8: c = bgrPalette + 3 * (row[x] & indexMask); break;
    // Direct-colour pixels are tested in place on their first three bytes; at 32 bits the fourth
    // byte is skipped.
    case 24: c = row + 3 * x; break;
    case 32: c = row + 4 * x; break;
    // Any other depth counts as black, which means no hole.
    default: return true;
    }
    return c[0] == 0 && c[1] == 0 && c[2] == 0;
}

}  // namespace

std::unique_ptr<CMenuButton> CMenuButton::Build(CHistoryEntry& entry, const std::string& section) {
    if (!entry.HasSection(section, true)) return nullptr;
    std::unique_ptr<CMenuButton> button(new CMenuButton());
    button->m_entry = &entry;
    button->m_compact = entry.ReadYesNo(section, "CompactBitmap");
    button->m_clickSound = entry.ReadExpanded(section, "ClickSound");
    int32_t x = 0, y = 0;
    if (entry.HasKey(section, "BitmapPosX", true)) x = entry.ReadInt(section, "BitmapPosX", false);
    if (entry.HasKey(section, "BitmapPosY", true)) y = entry.ReadInt(section, "BitmapPosY", false);
    // A far-off position must not overflow when the picture's size is added.
    x = ClampPosition(x);
    y = ClampPosition(y);
    std::unique_ptr<CRasterImage> mask;
    // The mask is optional, so its absence is checked without a report.
    if (entry.HasKey(section, "ButtonMask", false)) mask = entry.LoadBitmap(section, "ButtonMask");

    static constexpr const char* kStateKeys[4] = {"BitmapNormalMode", "BitmapClickMode", "BitmapDisableMode",
                                                  "BitmapHilightMode"};
    // A compact button loads only the normal key, whose picture holds all four states stacked.
    const int pictures = button->m_compact ? 1 : 4;
    for (int i = 0; i < pictures; ++i) button->m_pictures[i] = entry.LoadBitmap(section, kStateKeys[i]);
    const CRasterImage* normal = button->m_pictures[NORMAL].get();
    if (normal) {
        // In the compact stack each state takes a quarter of the height; a 40 by 120 stack gives a
        // 40 by 30 rectangle.
        int height = button->m_compact ? normal->Height() / 4 : normal->Height();
        button->m_rect = plat::RECT{x, y, Saturate(int64_t(x) + normal->Width()), Saturate(int64_t(y) + height)};
    }

    bool hasDescription = entry.HasKey(section, kEntryDescription, true);
    if (normal && hasDescription) button->m_description = entry.ReadExpanded(section, kEntryDescription);
    bool hasRun = entry.HasKey(section, kEntryRun, true);
    // All three lookups run before this test, so each missing item is reported and not just the
    // first.
    if (!normal || !hasDescription || !hasRun) return nullptr;
    entry.ReadText(section, kEntryRun, button->m_run, false);
    // The mask is read after m_rect is set because the part of it that is kept depends on the
    // rectangle.
    if (mask) button->ReadMask(*mask);
    return button;
}

void CMenuButton::ReadMask(const CRasterImage& mask) {
    const int bits = mask.BitsPerPixel();
    // A mask without pixels, or of another depth, leaves no holes, so the whole rectangle is hit.
    if (!mask.HasPixels() || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) return;
    // Only points of the rectangle, its right and bottom edges included, are ever asked.
    m_holesWidth = int(std::min<int64_t>(mask.Width(), int64_t(m_rect.Width()) + 1));
    m_holesHeight = int(std::min<int64_t>(mask.Height(), int64_t(m_rect.Height()) + 1));
    if (m_holesWidth <= 0 || m_holesHeight <= 0) return;
    // Zeroed so that entries the mask's palette does not fill read as black.
    uint8_t palette[256 * 3] = {};
    mask.GetPaletteBgr(palette, 256);
    const uint8_t indexMask = mask.PaletteSize() == 16 ? 0x0F : 0xFF;
    std::vector<uint8_t> row(size_t(mask.Stride()));
    m_holes.assign(size_t(m_holesWidth) * size_t(m_holesHeight), 0);
    for (int y = 0; y < m_holesHeight; ++y) {
        // A row that cannot be read keeps its zeros, which means no holes.
        if (!mask.ReadRect(0, y, m_holesWidth, 1, row.data(), int(row.size()))) continue;
        for (int x = 0; x < m_holesWidth; ++x)
            m_holes[size_t(y) * size_t(m_holesWidth) + size_t(x)] = !IsBlack(row.data(), x, bits, palette, indexMask);
    }
}

void CMenuButton::Paint(plat::Dc& dc) const {
    if (m_compact) {
        const CRasterImage* stack = m_pictures[NORMAL].get();
        if (!stack) return;
        const int height = m_rect.Height();
        // The state selects the band; the highlighted state of a 30-pixel-high button starts 90
        // pixels down.
        stack->DrawUnscaled(dc, m_rect.left, m_rect.top, stack->Width(), height, 0, int(m_state) * height);
        return;
    }
    if (const CRasterImage* picture = m_pictures[m_state].get())
        picture->DrawUnscaled(dc, m_rect.left, m_rect.top, picture->Width(), picture->Height(), 0, 0);
}

bool CMenuButton::HitTest(plat::POINT pt) const {
    // A disabled button is never hit, whatever the mask says.
    if (m_state == DISABLE) return false;
    if (pt.x < m_rect.left || pt.x > m_rect.right || pt.y < m_rect.top || pt.y > m_rect.bottom) return false;
    const int64_t mx = int64_t(pt.x) - m_rect.left, my = int64_t(pt.y) - m_rect.top;
    // Points beyond the hole map, where the mask is smaller than the rectangle, count as hits.
    if (mx < m_holesWidth && my < m_holesHeight) return !m_holes[size_t(my) * size_t(m_holesWidth) + size_t(mx)];
    return true;
}

void CMenuButton::SetState(State state) {
    if (m_state == state) return;
    m_state = state;
    // Only the button's rectangle is invalidated, without erasing the background.
    if (m_owner) plat::InvalidateRect(m_owner, &m_rect, false);
}
