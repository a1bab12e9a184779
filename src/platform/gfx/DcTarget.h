// Internal: access to a DC's pixels for one drawing call. It takes the
// surface lock(s), knows the clip in surface coordinates, writes clipped
// spans and pixels, and reports the changed box to the owner's hook once
// the lock is released.
#pragma once

#include <algorithm>
#include <mutex>

#include "platform/gfx/Dc.h"
#include "platform/gfx/PixelAccess.h"

namespace plat {

class Dc::Target {
public:
    // `extraLock` is a source DC's surface lock; both are taken together.
    explicit Target(const Dc& dc, std::mutex* extraLock = nullptr) : m_dc(dc) {
        std::mutex* a = dc.m_lock;
        std::mutex* b = extraLock == a ? nullptr : extraLock;
        if (a && b) {
            std::lock(*a, *b);
        } else if (a || b) {
            (a ? a : b)->lock();
        }
        m_locks[0] = a;
        m_locks[1] = b;
        m_bitmap = dc.Surface();
        if (m_bitmap && !m_bitmap->IsEmpty()) {
            m_clip = &dc.DeviceClip();
            m_bpp = m_bitmap->BitsPerPixel();
            m_palette = m_bitmap->Palette().data();
            m_paletteCount = int(m_bitmap->Palette().size());
        }
        if (dc.m_windowDc) {
            m_ox = dc.m_origin.x;
            m_oy = dc.m_origin.y;
        }
    }
    ~Target() {
        for (std::mutex* m : m_locks)
            if (m) m->unlock();
        if (!m_damage.IsEmpty() && m_dc.m_hook) m_dc.m_hook(m_damage);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // Runs fn with drawing limited to `clip` (a subset of the DC's clip).
    template <typename Fn>
    void WithClip(const std::vector<RECT>& clip, Fn&& fn) {
        const std::vector<RECT>* saved = m_clip;
        m_clip = &clip;
        fn();
        m_clip = saved;
    }

    bool Ready() const { return m_clip && !m_clip->empty(); }
    Bitmap& Surface() const { return *m_bitmap; }
    const std::vector<RECT>& Clip() const { return *m_clip; }
    int Bpp() const { return m_bpp; }
    // Logical to surface coordinates. Logical ones are limited to 27 bits,
    // as on Windows, so that sums of coordinates cannot overflow.
    static constexpr int LIMIT = 1 << 27;
    int X(int x) const { return std::clamp(x, -LIMIT, LIMIT) + m_ox; }
    int Y(int y) const { return std::clamp(y, -LIMIT, LIMIT) + m_oy; }
    // Rows any drawing can reach: [Top(), Bottom()).
    int Top() const { return Ready() ? m_clip->front().top : 0; }
    int Bottom() const { return Ready() ? m_clip->back().bottom : 0; }

    void AddDamage(const RECT& r) { m_damage = UnionRect(m_damage, r); }

    // Calls fn(x0, x1) for each clipped piece of the span [x0, x1) on row y
    // (surface coordinates).
    template <typename Fn>
    void ForSpan(int y, int x0, int x1, Fn&& fn) {
        if (x0 >= x1 || !m_clip) return;
        const std::vector<RECT>& clip = *m_clip;
        auto it = std::lower_bound(clip.begin(), clip.end(), y,
                                   [](const RECT& r, int yy) { return r.bottom <= yy; });
        for (; it != clip.end() && it->top <= y; ++it) {
            int a = std::max(x0, it->left);
            int b = std::min(x1, it->right);
            if (a < b) {
                fn(a, b);
                AddDamage(RECT{a, y, b, y + 1});
            }
        }
    }

    bool Visible(int x, int y) const {
        if (!m_clip) return false;
        const std::vector<RECT>& clip = *m_clip;
        auto it = std::lower_bound(clip.begin(), clip.end(), y,
                                   [](const RECT& r, int yy) { return r.bottom <= yy; });
        for (; it != clip.end() && it->top <= y; ++it) {
            if (x >= it->left && x < it->right) return true;
        }
        return false;
    }

    uint32_t Read(int x, int y) const {
        return detail::ReadPixel(m_bitmap->Row(y), x, m_bpp, m_palette, m_paletteCount);
    }
    void Write(int x, int y, uint32_t xrgb) {
        detail::WritePixel(m_bitmap->Row(y), x, m_bpp, m_palette, m_paletteCount, xrgb);
    }

    void FillSpan(int y, int x0, int x1, uint32_t xrgb) {
        ForSpan(y, x0, x1, [&](int a, int b) {
            if (m_bpp == 32) {
                auto* row = reinterpret_cast<uint32_t*>(m_bitmap->Row(y));
                std::fill(row + a, row + b, xrgb);
            } else {
                uint8_t* row = m_bitmap->Row(y);
                for (int x = a; x < b; ++x)
                    detail::WritePixel(row, x, m_bpp, m_palette, m_paletteCount, xrgb);
            }
        });
    }
    void FillRect(const RECT& r, uint32_t xrgb) {
        for (int y = std::max(r.top, Top()); y < std::min(r.bottom, Bottom()); ++y)
            FillSpan(y, r.left, r.right, xrgb);
    }
    void Plot(int x, int y, uint32_t xrgb) {
        if (!Visible(x, y)) return;
        Write(x, y, xrgb);
        AddDamage(RECT{x, y, x + 1, y + 1});
    }
    // Mixes xrgb over the pixel with coverage alpha (0..255).
    void Blend(int x, int y, uint32_t xrgb, int alpha) {
        if (alpha <= 0 || !Visible(x, y)) return;
        if (alpha >= 255) {
            Write(x, y, xrgb);
        } else {
            uint32_t d = Read(x, y);
            uint32_t out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                int s = int((xrgb >> shift) & 0xFF);
                int dd = int((d >> shift) & 0xFF);
                out |= uint32_t((dd * (255 - alpha) + s * alpha + 127) / 255) << shift;
            }
            Write(x, y, out);
        }
        AddDamage(RECT{x, y, x + 1, y + 1});
    }

private:
    const Dc& m_dc;
    std::mutex* m_locks[2] = {nullptr, nullptr};
    Bitmap* m_bitmap = nullptr;
    const std::vector<RECT>* m_clip = nullptr;
    int m_bpp = 32;
    const RGBQUAD* m_palette = nullptr;
    int m_paletteCount = 0;
    int m_ox = 0;
    int m_oy = 0;
    RECT m_damage;
};

}  // namespace plat
