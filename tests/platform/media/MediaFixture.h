// The media tests' common ground: clips made once for the suite, an owner
// window that records the media window's notifications, and bounded waits
// on the message loop.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/media/MciWindow.h"
#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "support/MediaClips.h"
#include "support/RunUntil.h"
#include "support/TempDir.h"

namespace mediatest {

class NotificationRecorder : public plat::Window {
public:
    std::vector<std::pair<plat::UINT, plat::LPARAM>> notes;

    std::vector<plat::LPARAM> Of(plat::UINT message) const {
        std::vector<plat::LPARAM> values;
        for (const auto& [m, v] : notes)
            if (m == message) values.push_back(v);
        return values;
    }

protected:
    plat::LRESULT OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
        if (message >= plat::media::MCIWNDM_NOTIFYMODE && message <= plat::media::MCIWNDM_NOTIFYERROR) {
            notes.emplace_back(message, lParam);
            return 0;
        }
        return Window::OnMessage(message, wParam, lParam);
    }
};

constexpr plat::COLORREF kClipColour = plat::RGB(200, 40, 120);

// The suite's clips, made once.
struct Clips {
    TempDir dir;
    std::string video;    // 10 pictures (0.4 s) of kClipColour, 64 x 48, with sound
    std::string silent;   // the same without sound
    std::string tone;     // 300 ms WAVE
    bool made = false;

    Clips()
        : video(dir.File("clip.avi")), silent(dir.File("silent.avi")), tone(dir.File("tone.wav")) {
        made = mediaclips::SolidClip(video, kClipColour, 10) &&
               mediaclips::SolidClip(silent, kClipColour, 10, 64, 48, false) && mediaclips::Tone(tone, 300);
    }
};

class MediaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_clips = std::make_unique<Clips>(); }
    static void TearDownTestSuite() { s_clips.reset(); }

    void SetUp() override {
        ASSERT_TRUE(s_clips && s_clips->made) << "gst-launch-1.0 could not make the clips";
        plat::test::UseHeadlessDisplay(1280, 1024);
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "owner", plat::WS_POPUP, 0, 0, 10, 10, 0, 0));
        ASSERT_TRUE(m_mci.CreateMci(0, 0x80005F0A));
        m_mci.SetOwner(m_owner.GetSafeHwnd());
        m_mci.SetActiveTimer(100);
    }

    const Clips& C() const { return *s_clips; }

    static inline std::unique_ptr<Clips> s_clips;
    NotificationRecorder m_owner;
    plat::media::MciWindow m_mci;
    TempDir m_dir;
};

}  // namespace mediatest
