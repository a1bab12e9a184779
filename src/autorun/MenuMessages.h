// The menu window's private messages and the player notifications it
// answers.
#pragma once

#include "platform/window/Messages.h"

// lParam: the frame (CMenuFrame*), posted by whoever built it.
constexpr plat::UINT WM_FRAME_READY = plat::WM_USER + 1;
// lParam: the sound file's path (const char*), sent by a pressed button.
constexpr plat::UINT WM_PLAY_CLICK_SOUND = plat::WM_USER + 2;
// wParam: the replay flag, lParam: the music file's path (const char*).
constexpr plat::UINT WM_PLAY_MUSIC = plat::WM_USER + 3;
// lParam: the video file's path (const char*).
constexpr plat::UINT WM_PLAY_VIDEO = plat::WM_USER + 4;

// Player notifications, lParam the player.
constexpr plat::UINT WM_MEDIA_POSITION = 0x80AA;
constexpr plat::UINT WM_MEDIA_PAUSED = 0x80AB;
constexpr plat::UINT WM_MEDIA_PLAYING = 0x80AD;
constexpr plat::UINT WM_MEDIA_ENDED = 0x80AF;
constexpr plat::UINT WM_MEDIA_FIRST = 0x80AA;
constexpr plat::UINT WM_MEDIA_LAST = 0x80AF;
