#pragma once
// Exclusive use of a file between processes. On this platform files have no share modes, so
// an exclusive advisory lock (flock) stands for "opened with all sharing denied": every copy
// of this program, and the table engine, takes the same lock before using a file exclusively.

#include <QString>

namespace velmora::core {

// True when the file exists and another process holds a lock on it (shared or exclusive):
// it cannot be opened exclusively now. A file that cannot be opened at all (a read-only
// medium, missing rights) is not "in use": the open that follows names the real cause.
bool IsFileInUse(const QString& path);
// True when another process holds the file exclusively (it is being written): a reader
// cannot share it now.
bool IsFileWriteLocked(const QString& path);

// Holds an exclusive lock on a file for its own lifetime.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock; false when the file cannot be opened (or, with create, made) or
    // another holder has it.
    bool Acquire(const QString& path, bool create = false);
    void Release();
    bool Held() const { return m_fd >= 0; }
    // Why the last Acquire failed: EWOULDBLOCK when another holder has the lock, else the
    // system's reason for the failed open (EROFS on a read-only medium, say); 0 after success.
    int Failure() const { return m_failure; }

private:
    int m_fd = -1;
    int m_failure = 0;
};

} // namespace velmora::core
