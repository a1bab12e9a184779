/*
 * Implements the shared fixture of the application tests. SetUp makes the test's private directory
 * the working directory, empties it, links the runtime data files into it, points the application
 * directory at it, clears recorded message boxes and resets the virtual camera; only after that
 * can a test call Start. TearDown calls Exit and puts the process-wide flags, view options, tick
 * source and camera back, so the next test starts from the same state. The file helpers all work
 * on names relative to that directory. ReadSkinArchiveItems parses an archive held in memory
 * without touching the disk.
 */
#include "AppFixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "camchip/emulator/VirtualCamera.h"
#include "capture/ViewOptions.h"
#include "device/CameraConnection.h"
#include "files/AppDirectory.h"
#include "files/DataStores.h"
#include "platform/controls/MessageBox.h"
#include "platform/res/Language.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "support/TestHome.h"

namespace fs = std::filesystem;

// Counts exact matches only, so "KeyDown 27" does not match a call recorded as "KeyDown 270".
int TestFrame::Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

// A function-local static, built on the first call and shared by every test afterwards.
const std::vector<std::string>& AppTest::RuntimeFiles() {
    static const std::vector<std::string> files = {"Interface.trn", "Interface_tw.trn", "Interface_jp.trn",
                                                   "Interface_tool.trn", "SysWb.trn",       "Model.trn",
                                                   "measureI.trn",       "USB_CAM.INI"};
    return files;
}

// The working directory changes first, so relative file names used by the application resolve
// inside the test home.
void AppTest::SetUp() {
    m_home = TestHome();
    ASSERT_FALSE(m_home.empty());
    ASSERT_EQ(chdir(m_home.c_str()), 0);
    std::error_code ec;
    // The error_code overload makes a leftover that cannot be removed skip silently instead of
    // throwing.
    for (const fs::directory_entry& e : fs::directory_iterator(m_home)) fs::remove_all(e.path(), ec);
    // The data files are symbolic links to the runtime directory, so reads see the shipped files
    // without copying them.
    for (const std::string& name : RuntimeFiles())
        fs::create_symlink(std::string(ZX_RUNTIME_DIR) + "/" + name, Path(name));
    SetAppDirectory(m_home);
    plat::test::ClearMessageBoxes();
    plat::test::ClearMessageBoxAnswers();
    // The virtual camera is a process-wide singleton, so an Unplug from an earlier test would
    // otherwise still apply.
    camchip::emu::VirtualCamera::Instance().Reset();
}

void AppTest::TearDown() {
    // Exit runs even when the test already closed the main window, and RunUntilIdle then drains
    // whatever the shutdown posted.
    Exit(m_app);
    // The tick source, flags and options below are globals that tests set directly; each is put
    // back to its start-up value here.
    CMainFrame::SetTickSource(nullptr);
    CameraConnectedFlag() = false;
    GetViewOptions() = ViewOptions();
    StampFlags() = 0;
    FpsOverlayFlag() = false;
    UnitFileOverride() = false;
    camchip::emu::VirtualCamera::Instance().Reset();
    plat::test::RunUntilIdle();
    ASSERT_EQ(chdir(m_home.c_str()), 0);
}

// argv keeps c_str pointers into args, which stay valid because args outlives the InitInstance
// call; RunUntilIdle lets the messages posted during start-up run before the result is returned.
bool AppTest::Start(TestApp& app, const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"zephyrix"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    const bool started = app.InitInstance(int(argv.size()), argv.data());
    plat::test::RunUntilIdle();
    return started;
}

void AppTest::Exit(TestApp& app) {
    app.ExitInstance();
    plat::test::RunUntilIdle();
}

bool AppTest::Exists(const std::string& name) const { return fs::exists(Path(name)); }

std::vector<uint8_t> AppTest::ReadFile(const std::string& path) const {
    // A path starting with '/' is used as is, anything else is taken relative to the home; a
    // missing file yields an empty vector because the stream simply fails.
    std::ifstream in(path[0] == '/' ? path : Path(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AppTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    // The name may be a link into the runtime directory, and removing a link removes only the
    // link, so the write creates a new file in the home instead of overwriting the shipped
    // original.
    Remove(name);
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void AppTest::Remove(const std::string& name) const {
    std::error_code ec;
    // A missing file is not an error here.
    fs::remove(Path(name), ec);
}

std::vector<std::string> AppTest::TakeMessages() {
    std::vector<std::string> texts;
    for (const plat::test::MessageBoxRecord& box : plat::test::MessageBoxes())
        texts.push_back((box.icon == plat::MB_ICONERROR ? "!" : "") + box.text);
    // Clearing afterwards means the next call reports only boxes shown after this one.
    plat::test::ClearMessageBoxes();
    return texts;
}

plat::POINT AppTest::Screen(int x, int y) const {
    plat::POINT p{x, y};
    plat::ClientToScreen(MainWindow(), &p);
    return p;
}

// Reads the header, then entries of fixed size one after another; a short archive gives no items,
// and parsing stops at the first entry lying past the data or with a negative or out-of-range
// offset or size, keeping the items found before it.
std::vector<SkinArchiveItem> ReadSkinArchiveItems(const std::vector<uint8_t>& archive) {
    std::vector<SkinArchiveItem> items;
    SKINARCHIVEHEADER header;
    if (archive.size() < sizeof header) return items;
    std::memcpy(&header, archive.data(), sizeof header);
    for (int i = 0; i < header.count; ++i) {
        SKINARCHIVEENTRY entry;
        const size_t at = sizeof header + size_t(i) * sizeof entry;
        if (at + sizeof entry > archive.size()) break;
        std::memcpy(&entry, archive.data() + at, sizeof entry);
        if (entry.offset < 0 || entry.size < 0 || size_t(entry.offset) + size_t(entry.size) > archive.size()) break;
        // strnlen bounds the name by its field, so a name filling the whole field without a NUL is
        // still read correctly.
        items.push_back({std::string(entry.name, strnlen(entry.name, sizeof entry.name)),
                         std::vector<uint8_t>(archive.begin() + entry.offset,
                                              archive.begin() + entry.offset + entry.size)});
    }
    return items;
}
