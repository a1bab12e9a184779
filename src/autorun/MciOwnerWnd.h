// "CMCI_OWNER_WINDOW": the hidden, disabled child of the menu window that
// gets the media windows' notifications and hands each to the live player
// of that media window. It exists while at least one player does.
#pragma once

#include <vector>

#include "platform/window/Window.h"

class CMediaPlayer;

constexpr const char* kMciOwnerWindowName = "CMCI_OWNER_WINDOW";

class CMciOwnerWnd : public plat::Window {
public:
    // Players register when constructed and leave when destroyed; the
    // window goes with the last one.
    static void Register(CMediaPlayer* player);
    static void Unregister(CMediaPlayer* player);
    // The window, made as a child of `parent` when there is none yet.
    static plat::HWND Ensure(plat::HWND parent);
    static plat::HWND Hwnd();
    static CMediaPlayer* FindPlayer(plat::HWND mci);

protected:
    plat::LRESULT OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
};
