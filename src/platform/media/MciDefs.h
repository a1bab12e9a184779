// Numbers of the media window: its creation flags, the notifications it
// sends its owner, the device modes and the seek targets. They keep the
// values the menu's players were written against.
#pragma once

#include "platform/Types.h"
#include "platform/window/Messages.h"

namespace plat::media {

// Creation flags (with a window style in the same word).
constexpr DWORD MCIWNDF_NOPLAYBAR = 0x0002;
constexpr DWORD MCIWNDF_NOMENU = 0x0008;
constexpr DWORD MCIWNDF_NOTIFYMODE = 0x0100;
constexpr DWORD MCIWNDF_NOTIFYPOS = 0x0200;
constexpr DWORD MCIWNDF_NOTIFYSIZE = 0x0400;
constexpr DWORD MCIWNDF_NOTIFYMEDIA = 0x0800;
constexpr DWORD MCIWNDF_NOTIFYERROR = 0x1000;
constexpr DWORD MCIWNDF_NOTIFYALL = 0x1F00;
constexpr DWORD MCIWNDF_NOERRORDLG = 0x4000;

// Sent to the owner, wParam the media window; lParam the mode, the
// position or the error.
constexpr UINT MCIWNDM_NOTIFYMODE = WM_USER + 200;   // 0x04C8
constexpr UINT MCIWNDM_NOTIFYPOS = WM_USER + 201;    // 0x04C9
constexpr UINT MCIWNDM_NOTIFYSIZE = WM_USER + 202;   // 0x04CA
constexpr UINT MCIWNDM_NOTIFYMEDIA = WM_USER + 203;  // 0x04CB
constexpr UINT MCIWNDM_NOTIFYERROR = WM_USER + 205;  // 0x04CD

// Device modes.
constexpr LPARAM MCI_MODE_NOT_READY = 524;  // nothing open, or the device failed
constexpr LPARAM MCI_MODE_STOP = 525;
constexpr LPARAM MCI_MODE_PLAY = 526;
constexpr LPARAM MCI_MODE_PAUSE = 529;

// Seek targets besides a position.
constexpr long MCIWND_START = -1;
constexpr long MCIWND_END = -2;

// Error result of an operation that found no open medium or failed.
constexpr LRESULT MCIERR_DEVICE_NOT_READY = 276;
constexpr LRESULT MCIERR_FILE_NOT_FOUND = 275;
constexpr LRESULT MCIERR_INVALID_FILE = 296;

}  // namespace plat::media
