// Writing a whole data file (state, colour settings, captured pictures, unit
// data) so that a failure never costs the file that was there: the bytes go
// to a temporary file in the target's folder, which is synced and then takes
// the target's name in one rename; the folder is synced last. On any failure
// the temporary file is removed and the target is as it was.
//
// The file calls go through CurrentFileAccess() (FileAccess.h), which tests
// replace to make any call fail.
#pragma once

#include <cstddef>
#include <string>

namespace plat::os {

// Result codes. On every failure Error() (or the `error` output) holds the
// errno of the call that failed.
// Done: the target holds the new bytes and the folder was synced.
constexpr int WHOLE_FILE_OK = 0;
// The temporary file could not be created (missing folder, no permission,
// read-only file system). Nothing was changed.
constexpr int WHOLE_FILE_CREATE_FAILED = 1;
// Writing, syncing or closing the temporary file failed (disc full, I/O
// error). It is removed; the target is unchanged.
constexpr int WHOLE_FILE_DATA_FAILED = 2;
// The temporary file could not take the target's name. It is removed; the
// target is unchanged.
constexpr int WHOLE_FILE_COMMIT_FAILED = 3;
// No-replace commit: the target exists and is unchanged. The complete
// temporary file is kept, so Commit to another name may follow.
constexpr int WHOLE_FILE_EXISTS = 4;
// The target holds the new bytes, but the folder could not be synced (or
// closed after it): the new name may not survive a crash.
constexpr int WHOLE_FILE_FOLDER_SYNC_FAILED = 5;
// Write or Commit without a successful Open, or after the writer finished.
constexpr int WHOLE_FILE_NOT_OPEN = 6;

enum class CommitMode {
    REPLACE,     // the new file replaces an existing target
    NO_REPLACE,  // an existing target is never replaced (WHOLE_FILE_EXISTS)
};

// One file written in pieces: Open, Write as often as needed, Commit. A
// writer destroyed before a successful commit removes its temporary file.
class WholeFileWriter {
public:
    explicit WholeFileWriter(std::string path, CommitMode mode = CommitMode::REPLACE);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Creates the temporary file beside the target.
    int Open();
    // Appends all of the bytes (short writes are continued). After a
    // failure every later call returns that failure again.
    int Write(const void* data, size_t size);
    // Syncs and closes the temporary file and gives it the target's name.
    int Commit();
    // The same into another name in the target's folder (the next free
    // capture name after WHOLE_FILE_EXISTS); another folder fails with EXDEV.
    int Commit(const std::string& path);

    const std::string& Path() const { return m_path; }
    // errno of the first failure, 0 without one.
    int Error() const { return m_error; }

private:
    enum class State { IDLE, WRITING, SYNCED, DONE };

    int Fail(int code, int error);
    void RemoveTemporary();
    int Rename(const std::string& target);

    std::string m_path;
    CommitMode m_mode;
    std::string m_folder;     // the target's folder, for the folder sync
    std::string m_temporary;  // its name while being written
    State m_state = State::IDLE;
    int m_fd = -1;
    int m_result = WHOLE_FILE_OK;
    int m_error = 0;
};

// The whole sequence for bytes held in memory. `error`, when given, receives
// the errno of a failure (0 on success).
int WriteWholeFile(const std::string& path, const void* data, size_t size,
                   CommitMode mode = CommitMode::REPLACE, int* error = nullptr);

}  // namespace plat::os
