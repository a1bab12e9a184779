/*
 * Helpers for skinned controls: loading pictures from the skin archive, deciding whether to draw a
 * control as enabled, and repainting either now or when idle.
 */
#include "ui/SkinControl.h"

#include "files/SkinArchive.h"
#include "image/DibImage.h"
#include "platform/window/Window.h"

bool LoadSkinPictures(std::initializer_list<std::pair<const char*, CDibImage*>> pictures) {
    for (const auto& [name, image] : pictures)
        if (!name || !GetSkinPicture(name, *image)) return false;
    return true;
}

bool IsShownEnabled(plat::HWND hwnd) {
    if (!plat::IsWindowEnabled(hwnd)) return false;
    plat::HWND parent = plat::GetParent(hwnd);
    // A window without a parent depends on its own state alone.
    return !parent || plat::IsWindowEnabled(parent);
}

void RedrawNow(plat::HWND hwnd) {
    plat::RedrawWindow(hwnd, nullptr, nullptr, plat::RDW_INVALIDATE | plat::RDW_ERASE | plat::RDW_UPDATENOW);
}

void InvalidateControl(plat::HWND hwnd) { plat::InvalidateRect(hwnd, nullptr, true); }
