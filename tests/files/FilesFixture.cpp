/*
 * Gives each files test a fresh temporary directory that is made current and set as the
 * application directory, then restores the previous current directory and deletes the tree
 * afterwards. The helpers read and write files by name inside it, list what it holds and collect
 * the message boxes shown, clearing them as they go.
 */
#include "FilesFixture.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "files/AppDirectory.h"
#include "image/DibImage.h"
#include "image/MemoryStream.h"
#include "platform/controls/MessageBox.h"
#include "platform/test/TestSeam.h"

void FilesTest::SetUp() {
    m_previousDir = GetCurrentDir();
    std::string pattern = std::filesystem::temp_directory_path().string() + "/zx_files_XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    ASSERT_EQ(chdir(m_dir.c_str()), 0);
    SetAppDirectory(m_dir);
    plat::test::ClearMessageBoxes();
}

void FilesTest::TearDown() {
    // The old directory is made current again before the scratch tree is deleted.
    ASSERT_EQ(chdir(m_previousDir.c_str()), 0);
    std::filesystem::remove_all(m_dir);
}

void FilesTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    FILE* fp = std::fopen(Path(name).c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), fp), bytes.size());
    std::fclose(fp);
}

std::vector<uint8_t> FilesTest::ReadFile(const std::string& name) const {
    std::vector<uint8_t> bytes;
    FILE* fp = std::fopen(Path(name).c_str(), "rb");
    // A missing file yields an empty vector, the same as an empty file.
    if (!fp) return bytes;
    int c;
    while ((c = std::fgetc(fp)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(fp);
    return bytes;
}

std::vector<std::string> FilesTest::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FilesTest::TakeMessages() {
    std::vector<std::string> texts;
    for (const auto& box : plat::test::MessageBoxes())
        texts.push_back((box.icon == plat::MB_ICONERROR ? "!" : "") + box.text);
    // Clearing here means each call returns only the boxes shown since the previous one.
    plat::test::ClearMessageBoxes();
    return texts;
}

std::vector<uint8_t> FilesTest::Png(int width, int height) {
    CDibImage img;
    // An image of the given size is encoded as PNG into memory and returned as bytes.
    img.Create(width, height, 24, IMAGE_TYPE_PNG);
    CMemoryStream out;
    img.Encode(out, IMAGE_TYPE_PNG);
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

FilesTest::FileSizeLimit::FileSizeLimit(size_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    // Without this the first write past the limit would end the process.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    // Only the soft limit is lowered; the destructor restores the saved pair and the previous
    // SIGXFSZ handler.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FilesTest::FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
}
