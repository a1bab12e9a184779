/*
 * Writes a file under a temporary name in the target's folder, syncs and closes it, renames it
 * over the target and finally syncs the folder. A writer moves from IDLE through WRITING and
 * SYNCED to DONE; Fail removes the temporary file and records the code, so a later Write or Commit
 * returns the same failure. Every file call goes through CurrentFileAccess, and WriteWholeFile
 * chains Open, Write and Commit for bytes held in memory.
 */
#include "platform/os/WholeFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "platform/os/FileAccess.h"

namespace plat::os {

namespace {

// Room left for the temporary name's additions within a 255-byte name.
constexpr size_t TEMPORARY_BASE_MAX = 200;
// Each try takes a fresh counter value, so only EEXIST from a leftover name leads to another try;
// any other error ends them.
constexpr int TEMPORARY_NAME_TRIES = 100;

// Shared by all writers in the process, so two writers for one target in the same process still
// get different names.
std::atomic<unsigned> g_temporaryCounter{0};

std::string BaseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "dir/a" gives "dir", "/a" gives "/", and "a" gives "."; Commit compares these texts as they are.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool NamesAFile(const std::string& path) {
    std::string base = BaseOf(path);
    // A path ending in "/" has an empty base and so names no file.
    return !base.empty() && base != "." && base != "..";
}

}  // namespace

WholeFileWriter::WholeFileWriter(std::string path, CommitMode mode)
    : m_path(std::move(path)), m_mode(mode), m_folder(FolderOf(m_path)) {}

WholeFileWriter::~WholeFileWriter() {
    // After a successful commit the state is DONE; after WHOLE_FILE_EXISTS it stays SYNCED, so the
    // kept temporary file is removed here unless a later Commit succeeds.
    if (m_state == State::WRITING || m_state == State::SYNCED) RemoveTemporary();
}

int WholeFileWriter::Fail(int code, int error) {
    RemoveTemporary();
    m_state = State::DONE;
    m_result = code;
    m_error = error;
    return code;
}

void WholeFileWriter::RemoveTemporary() {
    IFileAccess& fs = CurrentFileAccess();
    if (m_fd >= 0) fs.Close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty()) fs.Unlink(m_temporary.c_str());
    m_temporary.clear();
}

int WholeFileWriter::Open() {
    if (m_state != State::IDLE) return WHOLE_FILE_NOT_OPEN;
    if (!NamesAFile(m_path)) return Fail(WHOLE_FILE_CREATE_FAILED, EISDIR);
    // A hidden name beside the target: the rename must not cross file systems.
    const std::string prefix = m_path.substr(0, m_path.size() - BaseOf(m_path).size()) + "." +
                               BaseOf(m_path).substr(0, TEMPORARY_BASE_MAX) + "." + std::to_string(getpid()) + "-";
    IFileAccess& fs = CurrentFileAccess();
    int error = EEXIST;
    for (int attempt = 0; attempt < TEMPORARY_NAME_TRIES && error == EEXIST; ++attempt) {
        std::string name = prefix + std::to_string(++g_temporaryCounter) + ".tmp";
        // O_EXCL never opens a file that already exists, so another writer's temporary file is
        // never reused.
        int fd = fs.Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = std::move(name);
            m_state = State::WRITING;
            return WHOLE_FILE_OK;
        }
        error = errno;
    }
    return Fail(WHOLE_FILE_CREATE_FAILED, error);
}

int WholeFileWriter::Write(const void* data, size_t size) {
    if (m_state == State::DONE && m_result != WHOLE_FILE_OK) return m_result;
    if (m_state != State::WRITING) return WHOLE_FILE_NOT_OPEN;
    IFileAccess& fs = CurrentFileAccess();
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t written = fs.Write(m_fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        // A write that takes nothing would never end the loop.
        if (written <= 0) return Fail(WHOLE_FILE_DATA_FAILED, written < 0 ? errno : EIO);
        bytes += written;
        size -= size_t(written);
    }
    return WHOLE_FILE_OK;
}

int WholeFileWriter::Commit() { return Commit(m_path); }

int WholeFileWriter::Commit(const std::string& path) {
    if (m_state == State::DONE && m_result != WHOLE_FILE_OK) return m_result;
    if (m_state != State::WRITING && m_state != State::SYNCED) return WHOLE_FILE_NOT_OPEN;
    // Example: a writer for "dir/a" may commit to "dir/b", but "other/b" fails with EXDEV, since
    // only the folder's sync and the rename rule are known for "dir".
    if (!NamesAFile(path) || FolderOf(path) != m_folder) return Fail(WHOLE_FILE_COMMIT_FAILED, EXDEV);
    IFileAccess& fs = CurrentFileAccess();
    if (m_state == State::WRITING) {
        // m_fd is cleared first so that Fail's RemoveTemporary does not close the descriptor a
        // second time.
        int fd = m_fd;
        m_fd = -1;
        if (fs.Fsync(fd) != 0) {
            int error = errno;
            fs.Close(fd);
            return Fail(WHOLE_FILE_DATA_FAILED, error);
        }
        // Some file systems report a failed write-back only here.
        if (fs.Close(fd) != 0) return Fail(WHOLE_FILE_DATA_FAILED, errno);
        // SYNCED lets a repeated Commit after WHOLE_FILE_EXISTS skip the sync and go straight to
        // the rename.
        m_state = State::SYNCED;
    }

    int code = Rename(path);
    // Not through Fail: the temporary file, its state and m_result stay as they are, so Commit to
    // another name can follow.
    if (code == WHOLE_FILE_EXISTS) {
        m_error = EEXIST;
        return code;
    }
    if (code != WHOLE_FILE_OK) return Fail(code, m_error);
    // The temporary name is cleared so the destructor does not unlink what is now the target.
    m_temporary.clear();
    m_path = path;
    m_state = State::DONE;

    // The folder is synced so the renamed entry survives a crash; a failure here is reported, yet
    // the target already holds the new bytes.
    int folder = fs.Open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    int syncError = 0;
    if (folder < 0) {
        syncError = errno;
    } else {
        if (fs.Fsync(folder) != 0) syncError = errno;
        if (fs.Close(folder) != 0 && !syncError) syncError = errno;
    }
    m_result = syncError ? WHOLE_FILE_FOLDER_SYNC_FAILED : WHOLE_FILE_OK;
    m_error = syncError;
    return m_result;
}

int WholeFileWriter::Rename(const std::string& target) {
    IFileAccess& fs = CurrentFileAccess();
    const char* from = m_temporary.c_str();
    const char* to = target.c_str();
    if (m_mode == CommitMode::REPLACE) {
        if (fs.Rename(from, to) == 0) return WHOLE_FILE_OK;
        m_error = errno;
        return WHOLE_FILE_COMMIT_FAILED;
    }
    if (fs.RenameNoReplace(from, to) == 0) return WHOLE_FILE_OK;
    m_error = errno;
    if (m_error == EEXIST) return WHOLE_FILE_EXISTS;
    // EINVAL or ENOSYS means the no-replace rename is not supported here; any other error fails
    // the commit.
    if (m_error != EINVAL && m_error != ENOSYS) return WHOLE_FILE_COMMIT_FAILED;
    // Without an atomic no-replace rename, a hard link takes the name only
    // when it is free; the temporary name is then a second link to drop.
    if (fs.Link(from, to) != 0) {
        m_error = errno;
        return m_error == EEXIST ? WHOLE_FILE_EXISTS : WHOLE_FILE_COMMIT_FAILED;
    }
    m_error = 0;
    // A failure leaves only a stray hidden name: the target holds the data.
    fs.Unlink(from);
    return WHOLE_FILE_OK;
}

int WriteWholeFile(const std::string& path, const void* data, size_t size, CommitMode mode, int* error) {
    WholeFileWriter writer(path, mode);
    int code = writer.Open();
    // Each step runs only after the one before it succeeded; on failure the writer's destructor
    // removes any temporary file.
    if (code == WHOLE_FILE_OK) code = writer.Write(data, size);
    if (code == WHOLE_FILE_OK) code = writer.Commit();
    if (error) *error = writer.Error();
    return code;
}

}  // namespace plat::os
