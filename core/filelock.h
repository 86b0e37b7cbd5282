#pragma once
// Exclusive use of a file between processes. On this platform files have no share modes, so
// an exclusive advisory lock (flock) stands for "opened with all sharing denied": every copy
// of this program, and the table engine, takes the same lock before using a file exclusively.

#include <QByteArray>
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

// The temporary files and folders that the program's writers make beside what they write
// carry one name pattern: ".velmora-tmp-" + what they are for + "." + six random characters.
// Each is locked while its writer works, so a leftover of a writer that was killed is known
// by a lock nobody holds, and is removed at the next run of a writer in the same folder.
inline const QString kLeftoverPrefix = QStringLiteral(".velmora-tmp-");
// The template for mkstemp/mkdtemp (or QTemporaryFile/QTemporaryDir): ends in "XXXXXX".
QByteArray LeftoverTemplate(const QString& folder, const QString& what);
// Locks a temporary file through its descriptor for as long as that stays open. False when
// the system refuses (the file then counts as a leftover at once).
bool LockLeftover(int fd);
// Holds the lock of a temporary folder for its lifetime.
class LeftoverFolderLock {
public:
    explicit LeftoverFolderLock(const QString& folder);
    ~LeftoverFolderLock();
    LeftoverFolderLock(const LeftoverFolderLock&) = delete;
    LeftoverFolderLock& operator=(const LeftoverFolderLock&) = delete;

private:
    int m_fd = -1;
};
// Removes the leftovers in a folder that no writer holds; returns how many went.
int RemoveLeftovers(const QString& folder);

} // namespace velmora::core
