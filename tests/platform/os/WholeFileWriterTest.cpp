// The whole-file writer: a failure of any file call at any point leaves the
// old file as it was (or, past the rename, the new one complete) and is
// reported; short writes are continued; a no-replace commit never replaces.
#include "platform/os/WholeFileWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/FailingFileAccess.h"
#include "support/TempDir.h"

namespace {

using namespace plat::os;
using testing_support::FailingFileAccess;

class WholeFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.empty()); }

    std::string Path(const std::string& name) const { return m_temp.File(name); }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // Every name in the folder: a temporary file left behind shows here.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Forwards the commit mode and the optional error out-parameter to WriteWholeFile.
    int Write(const std::string& name, const std::string& bytes, CommitMode mode = CommitMode::REPLACE,
              int* error = nullptr) const {
        return WriteWholeFile(Path(name), bytes.data(), bytes.size(), mode, error);
    }

    TempDir m_temp;
    // m_dir refers into m_temp; this works only because m_temp is declared first and is therefore
    // constructed first.
    const std::string& m_dir = m_temp.Path();
};

const std::string OLD_BYTES = "the settings saved last time";
// At 5000 bytes, the 700-byte write limit splits the data over several writes.
const std::string NEW_BYTES(5000, 'n');

TEST_F(WholeFileWriterTest, WritesANewFileAndReplacesAnOldOne) {
    // error starts at -1, so reading 0 after success shows that the writer set it.
    int error = -1;
    EXPECT_EQ(Write("a.sav", "first", CommitMode::REPLACE, &error), WHOLE_FILE_OK);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Read("a.sav"), "first");
    EXPECT_EQ(Write("a.sav", NEW_BYTES), WHOLE_FILE_OK);
    EXPECT_EQ(Read("a.sav"), NEW_BYTES);
    EXPECT_EQ(Write("empty.sav", ""), WHOLE_FILE_OK);
    EXPECT_EQ(Read("empty.sav"), "");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.sav", "empty.sav"}));
}

// Every call the writer makes is failed in turn, with writes whole and cut
// short: each time the old file is intact or the new one complete, the
// failure and its errno are reported, and no temporary file stays.
TEST_F(WholeFileWriterTest, AFailureAtAnyCallKeepsTheOldFileAndIsReported) {
    // Calls 1, 2, 3 and so on are failed one per run until a run in which nothing was failed,
    // meaning the numbered call was never reached; that run must succeed with the new bytes, and
    // the cap of 100 bounds the search.
    for (size_t writeLimit : {size_t(0), size_t(700)}) {
        for (int error : {ENOSPC, EIO}) {
            bool finished = false;
            for (int call = 1; !finished && call < 100; ++call) {
                // Each run starts again from the old file.
                Put("a.sav", OLD_BYTES);
                FailingFileAccess access;
                access.LimitWrites(writeLimit);
                access.FailCall(call, error);
                int reported = 0;
                const int result = Write("a.sav", NEW_BYTES, CommitMode::REPLACE, &reported);
                const std::string now = Read("a.sav");
                SCOPED_TRACE("call " + std::to_string(call) + " limit " + std::to_string(writeLimit));
                // Whatever failed, only a.sav remains, so no temporary file is left behind.
                EXPECT_EQ(Names(), std::set<std::string>{"a.sav"});
                if (!access.Failed()) {
                    EXPECT_EQ(result, WHOLE_FILE_OK);
                    EXPECT_EQ(now, NEW_BYTES);
                    finished = true;
                    continue;
                }
                EXPECT_NE(result, WHOLE_FILE_OK) << access.Calls().back();
                EXPECT_EQ(reported, error);
                // A failed folder sync comes after the rename, so the new bytes are already in
                // place.
                if (result == WHOLE_FILE_FOLDER_SYNC_FAILED) {
                    EXPECT_EQ(now, NEW_BYTES);
                } else {
                    EXPECT_EQ(now, OLD_BYTES) << access.Calls().back();
                }
            }
            EXPECT_TRUE(finished);
        }
    }
}

// With at most 3 bytes per write, 5000 bytes need at least 1667 writes, well over the 1000
// checked.
TEST_F(WholeFileWriterTest, ShortWritesAreContinued) {
    FailingFileAccess access;
    access.LimitWrites(3);
    EXPECT_EQ(Write("a.sav", NEW_BYTES), WHOLE_FILE_OK);
    EXPECT_EQ(Read("a.sav"), NEW_BYTES);
    EXPECT_GT(std::count(access.Calls().begin(), access.Calls().end(), "write"), 1000);
}

TEST_F(WholeFileWriterTest, FailuresBeforeAnyWriteAndMisuse) {
    int error = 0;
    // The ENOENT from the missing folder is passed out through error.
    EXPECT_EQ(Write("no_such_folder/a.sav", "x", CommitMode::REPLACE, &error), WHOLE_FILE_CREATE_FAILED);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(Write("", "x", CommitMode::REPLACE, &error), WHOLE_FILE_CREATE_FAILED);
    // A path ending in "/" names no file.
    EXPECT_EQ(WriteWholeFile(m_dir + "/", "x", 1), WHOLE_FILE_CREATE_FAILED);

    // Write and Commit before Open both give not-open.
    WholeFileWriter unopened(Path("a.sav"));
    EXPECT_EQ(unopened.Write("x", 1), WHOLE_FILE_NOT_OPEN);
    EXPECT_EQ(unopened.Commit(), WHOLE_FILE_NOT_OPEN);

    WholeFileWriter failed(Path("b.sav"));
    ASSERT_EQ(failed.Open(), WHOLE_FILE_OK);
    {
        FailingFileAccess access;
        // Writes fail only while access is alive; once it is gone, the writer keeps reporting its
        // first failure and its errno.
        access.FailKind("write", ENOSPC);
        EXPECT_EQ(failed.Write("abc", 3), WHOLE_FILE_DATA_FAILED);
    }
    EXPECT_EQ(failed.Write("abc", 3), WHOLE_FILE_DATA_FAILED) << "a failure stays";
    EXPECT_EQ(failed.Commit(), WHOLE_FILE_DATA_FAILED);
    EXPECT_EQ(failed.Error(), ENOSPC);

    {
        WholeFileWriter abandoned(Path("c.sav"));
        ASSERT_EQ(abandoned.Open(), WHOLE_FILE_OK);
        ASSERT_EQ(abandoned.Write("abc", 3), WHOLE_FILE_OK);
        // The single name is the temporary file; c.sav itself does not exist yet.
        EXPECT_EQ(Names().size(), 1u) << "the temporary file while writing";
    }
    EXPECT_TRUE(Names().empty()) << "a writer that never committed leaves nothing";
}

TEST_F(WholeFileWriterTest, NoReplaceKeepsAnExistingFileAndCommitsToAFreeName) {
    Put("pic.jpg", OLD_BYTES);
    WholeFileWriter writer(Path("pic.jpg"), CommitMode::NO_REPLACE);
    ASSERT_EQ(writer.Open(), WHOLE_FILE_OK);
    ASSERT_EQ(writer.Write(NEW_BYTES.data(), NEW_BYTES.size()), WHOLE_FILE_OK);
    // In NO_REPLACE mode an existing target gives exists with EEXIST, and the writer can still
    // commit again to another name.
    EXPECT_EQ(writer.Commit(), WHOLE_FILE_EXISTS);
    EXPECT_EQ(writer.Error(), EEXIST);
    EXPECT_EQ(Read("pic.jpg"), OLD_BYTES);
    // A name outside the folder fails with EXDEV, and afterwards only pic.jpg is left in the
    // folder.
    EXPECT_EQ(writer.Commit(m_dir + "/../pic_2.jpg"), WHOLE_FILE_COMMIT_FAILED) << "only within the folder";
    EXPECT_EQ(writer.Error(), EXDEV);
    EXPECT_EQ(Names(), std::set<std::string>{"pic.jpg"});

    WholeFileWriter second(Path("pic.jpg"), CommitMode::NO_REPLACE);
    ASSERT_EQ(second.Open(), WHOLE_FILE_OK);
    ASSERT_EQ(second.Write(NEW_BYTES.data(), NEW_BYTES.size()), WHOLE_FILE_OK);
    ASSERT_EQ(second.Commit(), WHOLE_FILE_EXISTS);
    // Path() then reports the name the writer actually committed to.
    EXPECT_EQ(second.Commit(Path("pic_2.jpg")), WHOLE_FILE_OK);
    EXPECT_EQ(second.Path(), Path("pic_2.jpg"));
    EXPECT_EQ(Read("pic_2.jpg"), NEW_BYTES);
    EXPECT_EQ(Read("pic.jpg"), OLD_BYTES);
    EXPECT_EQ(Names(), (std::set<std::string>{"pic.jpg", "pic_2.jpg"}));
}

// Where the file system cannot rename without replacing, a hard link takes
// the name only when it is free.
TEST_F(WholeFileWriterTest, NoReplaceFallsBackToALink) {
    Put("pic.jpg", OLD_BYTES);
    FailingFileAccess access;
    // Failing the no-replace rename with EINVAL makes the writer fall back to a link, which fails
    // on the taken name and succeeds on a free one.
    access.FailKind("rename-noreplace", EINVAL);
    EXPECT_EQ(Write("pic.jpg", NEW_BYTES, CommitMode::NO_REPLACE), WHOLE_FILE_EXISTS);
    EXPECT_EQ(Read("pic.jpg"), OLD_BYTES);
    EXPECT_EQ(Write("pic_2.jpg", NEW_BYTES, CommitMode::NO_REPLACE), WHOLE_FILE_OK);
    EXPECT_EQ(Read("pic_2.jpg"), NEW_BYTES);
    EXPECT_EQ(Names(), (std::set<std::string>{"pic.jpg", "pic_2.jpg"}));
    // Confirms that the link call was actually made.
    EXPECT_NE(std::find(access.Calls().begin(), access.Calls().end(), "link"), access.Calls().end());
}

}  // namespace
