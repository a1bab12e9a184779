/*
 * Builds the skin the tests draw with and the windows they draw in. SetUp moves into the scratch
 * folder and writes an archive there holding one flat single-colour PNG for each entry of
 * Pictures. It then loads that archive, creates the host and the panel, and parks the mouse where
 * no control is. TearDown undoes these steps in reverse, destroying the child before its host and
 * restoring the working directory last. Color reads the same table as the archive, so a pixel
 * sampled from a control can be compared with the colour of the picture expected there.
 */
#include "SkinFixture.h"

#include <unistd.h>

#include <cstdio>

#include "files/AppDirectory.h"
#include "files/SkinArchive.h"
#include "files/SkinArchiveFormat.h"
#include "image/DibImage.h"
#include "image/MemoryStream.h"
#include "platform/controls/ControlDefs.h"
#include "platform/test/TestSeam.h"
#include "platform/window/MessageLoop.h"

using namespace plat;

namespace ui_test {

namespace {

// One flat picture: its name without folder or extension, its size in pixels and its single fill
// colour.
struct TestPicture {
    const char* base;
    int width, height;
    COLORREF color;
};

// Every picture the controls ask for; the pictures of one control differ in colour.
const std::vector<TestPicture>& Pictures() {
    // Built once on first use; SetUp and Color both read this table, so the colour a test expects
    // is the colour written to the archive.
    static const std::vector<TestPicture> pictures = {
        {"Btn", BUTTON_W, BUTTON_H, RGB(200, 0, 0)},
        {"BtnDisable", BUTTON_W, BUTTON_H, RGB(100, 100, 100)},
        {"BtnSelect", BUTTON_W, BUTTON_H, RGB(0, 0, 200)},
        {"BtnHover", BUTTON_W, BUTTON_H, RGB(0, 200, 0)},
        {"TagActive", BUTTON_W, BUTTON_H, RGB(200, 0, 0)},
        {"TagInactive", BUTTON_W, BUTTON_H, RGB(200, 200, 0)},
        {"TagDisable", BUTTON_W, BUTTON_H, RGB(100, 100, 100)},
        {"TagSelect", BUTTON_W, BUTTON_H, RGB(0, 0, 200)},
        {"TagHover", BUTTON_W, BUTTON_H, RGB(0, 200, 0)},
        {"TagInactiveHover", BUTTON_W, BUTTON_H, RGB(0, 200, 200)},
        {"CheckBoxUncheck", 14, 14, RGB(250, 250, 250)},
        {"CheckBoxUncheckDisable", 14, 14, RGB(150, 150, 150)},
        {"CheckBoxChecked", 14, 14, RGB(0, 120, 0)},
        {"CheckBoxCheckedDisable", 14, 14, RGB(80, 120, 80)},
        {"SliderBk", SLIDER_W, SLIDER_H, RGB(180, 180, 255)},
        {"SliderBkDisable", SLIDER_W, SLIDER_H, RGB(170, 170, 170)},
        {"SliderThumb", THUMB_W, SLIDER_H, RGB(255, 128, 0)},
        {"SliderThumbDisable", THUMB_W, SLIDER_H, RGB(120, 120, 120)},
        {"Label", 20, 10, RGB(128, 0, 128)},
        {"LabelDisable", 20, 10, RGB(140, 140, 140)},
        {"Panel1Edit", EDIT_W, EDIT_H, RGB(255, 255, 200)},
        {"Panel1EditDisable", EDIT_W, EDIT_H, RGB(190, 190, 190)},
        {"Combo", COMBO_W, COMBO_H, RGB(200, 255, 255)},
    };
    return pictures;
}

// Pixels are written as blue, green, red bytes, so RGB(200, 0, 0) becomes the bytes 0, 0, 200 in
// every pixel.
std::vector<uint8_t> FlatPng(int width, int height, COLORREF color) {
    CDibImage image;
    image.Create(width, height, 24, IMAGE_TYPE_PNG);
    for (int y = 0; y < height; ++y) {
        // Each row starts GetEffWidth bytes after the previous one rather than at 3 × width, and
        // the product is taken in size_t.
        uint8_t* row = image.GetBits() + size_t(y) * size_t(image.GetEffWidth());
        for (int x = 0; x < width; ++x) {
            row[3 * x] = GetBValue(color);
            row[3 * x + 1] = GetGValue(color);
            row[3 * x + 2] = GetRValue(color);
        }
    }
    CMemoryStream out;
    image.Encode(out, IMAGE_TYPE_PNG);
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

}  // namespace

// Keeps the arrival order and any repeats of the matching messages.
std::vector<Posted> Panel::Of(UINT message) const {
    std::vector<Posted> out;
    for (const Posted& p : received)
        if (p.message == message) out.push_back(p);
    return out;
}

void Panel::OnEnable(bool) {
    Default();
    // A null rectangle invalidates the whole client area, and true asks for the background to be
    // erased, which OnEraseBkgnd answers with PANEL_COLOR.
    InvalidateRect(GetSafeHwnd(), nullptr, true);
}

bool Panel::OnEraseBkgnd(Dc& dc) {
    RECT rc;
    GetClientRect(GetSafeHwnd(), &rc);
    dc.FillSolidRect(rc, PANEL_COLOR);
    return true;
}

LRESULT Panel::OnNotify(int id, NMHDR* header) {
    if (header->code != TTN_NEEDTEXT) return Window::OnNotify(id, header);
    auto* info = reinterpret_cast<NMTTDISPINFO*>(header);
    // The tool tip names the control by idFrom; an id with no entry in tips leaves lpszText
    // unchanged.
    auto it = tips.find(int(header->idFrom));
    // The pointer stays valid only while that map entry is not changed or erased.
    if (it != tips.end()) info->lpszText = it->second.c_str();
    return 0;
}

LRESULT Panel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before the base class runs, so the message is logged whatever its handler does with
    // it.
    if (message == WM_COMMAND || message == WM_USER + 14) received.push_back(Posted{message, wParam, lParam});
    return Window::WindowProc(message, wParam, lParam);
}

void SkinTest::SetUp() {
    test::UseHeadlessDisplay(1024, 768);
    test::ClearMessageBoxes();
    test::ClearBeeps();
    m_previousDir = GetCurrentDir();
    // ASSERT returns from SetUp, so none of the later steps run after a failed one.
    ASSERT_FALSE(m_dir.Path().empty());
    ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    SetAppDirectory(m_dir.Path());
    std::vector<SkinArchiveItem> items;
    for (const TestPicture& p : Pictures()) items.push_back({Name(p.base), FlatPng(p.width, p.height, p.color)});
    std::vector<uint8_t> archive = BuildSkinArchive(items);
    // The relative name lands in the scratch folder, which is the working directory after the
    // chdir above.
    FILE* fp = std::fopen(SKIN_ARCHIVE_FILE, "wb");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(std::fwrite(archive.data(), 1, archive.size(), fp), archive.size());
    std::fclose(fp);
    ASSERT_TRUE(LoadSkinArchive(0));
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 50, 50, 420, 320, 0, 0));
    // The 400 × 300 panel sits at 10, 10 inside the 420 × 320 host, and Away's client point 390,
    // 290 lies inside the panel.
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "Panel", WS_CHILD | WS_VISIBLE, 10, 10, 400, 300, host.GetSafeHwnd(), 132));
    // Starting with the mouse off every control keeps hover pictures out of the first pixels the
    // tests read.
    test::MoveMouse(Away());
    test::RunUntilIdle();
}

void SkinTest::TearDown() {
    panel.DestroyWindow();
    host.DestroyWindow();
    // Lets the destruction messages run before the archive is released.
    test::RunUntilIdle();
    ReleaseSkinArchive();
    ASSERT_EQ(chdir(m_previousDir.c_str()), 0);
}

COLORREF SkinTest::Color(const std::string& base) {
    for (const TestPicture& p : Pictures())
        if (base == p.base) return p.color;
    // An unknown name fails the test but still returns CLR_INVALID, so the calling step goes on.
    ADD_FAILURE() << "no test picture " << base;
    return CLR_INVALID;
}

void SkinTest::DispatchThrough(UINT message) {
    MSG msg;
    // A null window takes messages of every window of the thread, in queue order.
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        DispatchMessage(&msg);
        // Returns right after the matching message has been dispatched; if the queue empties
        // before it arrives, the test fails.
        if (msg.message == message) return;
    }
    ADD_FAILURE() << "message " << message << " never came";
}

bool SkinTest::Queued(UINT message) const {
    MSG msg;
    // Equal lower and upper bounds restrict the peek to that one message on the panel, and
    // PM_NOREMOVE leaves it queued.
    return PeekMessage(&msg, panel.GetSafeHwnd(), message, message, PM_NOREMOVE);
}

POINT SkinTest::At(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

}  // namespace ui_test
