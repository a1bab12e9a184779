// Capture names: a same-second capture takes "_2", "_3" ... before the
// extension and never replaces a file, for files written whole (pictures)
// and files created in place (recordings).
#include "platform/os/CaptureName.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "support/FailingFileAccess.h"
#include "support/TempDir.h"

namespace {

using namespace plat::os;

// Reads the whole file in binary; a missing file gives an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Only file names are collected, so the sets do not depend on the temporary folder's path.
std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST(CaptureNameTest, VariantsGoBeforeTheExtensionOfTheFileName) {
    struct Case {
        const char* path;
        int n;
        const char* name;
    };
    // The number goes before the last dot of the file name only: a dot in a folder name or a
    // leading dot is no extension, and n of 1 keeps the name unchanged.
    const Case cases[] = {
        {"090307-140509.JPG", 1, "090307-140509.JPG"},
        {"090307-140509.JPG", 2, "090307-140509_2.JPG"},
        {"090307-140509.BMP", 3, "090307-140509_3.BMP"},
        {"/media/pictures/090307-140509.AVI", 12, "/media/pictures/090307-140509_12.AVI"},
        {"a.b/picture", 2, "a.b/picture_2"},
        {"folder/.hidden", 2, "folder/.hidden_2"},
        {"two.dots.jpg", 2, "two.dots_2.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(CaptureNameVariant(c.path, c.n), c.name);
}

TEST(CaptureNameTest, SameSecondPicturesTakeTheNextFreeName) {
    TempDir dir;
    const std::string path = dir.File("090307-140509.JPG");
    std::string taken;
    // Each write takes the first free name, so three writes give the plain name, then _2, then _3.
    for (const std::string bytes : {"first", "second", "third"}) {
        ASSERT_EQ(WriteCaptureFile(path, bytes.data(), bytes.size(), &taken), WHOLE_FILE_OK);
        EXPECT_EQ(Read(taken), bytes);
    }
    EXPECT_EQ(taken, dir.File("090307-140509_3.JPG"));
    EXPECT_EQ(Read(path), "first");
    EXPECT_EQ(Read(dir.File("090307-140509_2.JPG")), "second");
    // A gap is filled before later names are tried.
    std::filesystem::remove(dir.File("090307-140509_2.JPG"));
    // With _2 removed, the search starts again from the plain name and takes the gap rather than
    // the name after _3.
    ASSERT_EQ(WriteCaptureFile(path, "again", 5, &taken), WHOLE_FILE_OK);
    EXPECT_EQ(taken, dir.File("090307-140509_2.JPG"));
    EXPECT_EQ(Names(dir.Path()).size(), 3u);  // no temporary file left
}

TEST(CaptureNameTest, AFailedWriteLeavesNoFileAndNoTemporary) {
    TempDir dir;
    const std::string path = dir.File("090307-140509.JPG");
    std::string taken = "stale";
    int error = 0;
    {
        testing_support::FailingFileAccess fs;
        // While fs is in scope, writes fail with ENOSPC; the call must report the failure, clear
        // the stale name and leave nothing in the folder.
        fs.FailKind("write", ENOSPC);
        EXPECT_EQ(WriteCaptureFile(path, "bytes", 5, &taken, &error), WHOLE_FILE_DATA_FAILED);
    }
    EXPECT_EQ(error, ENOSPC);
    EXPECT_TRUE(taken.empty());
    EXPECT_TRUE(Names(dir.Path()).empty());

    // Where the kernel refuses the no-replace rename, a link takes the name.
    ASSERT_EQ(WriteCaptureFile(path, "first", 5, &taken), WHOLE_FILE_OK);
    {
        testing_support::FailingFileAccess fs;
        // With the no-replace rename refused by EINVAL, the write still succeeds under _2 and the
        // earlier file stays untouched.
        fs.FailKind("rename-noreplace", EINVAL);
        ASSERT_EQ(WriteCaptureFile(path, "other", 5, &taken), WHOLE_FILE_OK);
    }
    EXPECT_EQ(taken, dir.File("090307-140509_2.JPG"));
    EXPECT_EQ(Read(path), "first");
    EXPECT_EQ(Read(taken), "other");
    EXPECT_EQ(Names(dir.Path()).size(), 2u);
}

TEST(CaptureNameTest, RecordingsAreCreatedUnderTheFirstFreeName) {
    TempDir dir;
    const std::string path = dir.File("090307-140509.AVI");
    // An existing file under the plain name pushes the recording to _2.
    std::ofstream(path) << "an earlier recording";
    std::string taken;
    const int fd = CreateCaptureFile(path, &taken);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(taken, dir.File("090307-140509_2.AVI"));
    EXPECT_EQ(write(fd, "x", 1), 1);
    close(fd);
    EXPECT_EQ(Read(path), "an earlier recording");

    // A folder that cannot take files: the first failure is reported.
    EXPECT_EQ(CreateCaptureFile(dir.File("missing/090307-140509.AVI"), &taken), -1);
    // errno keeps the first failure, ENOENT for the missing folder, and the taken name is cleared.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(taken.empty());
}

}  // namespace
