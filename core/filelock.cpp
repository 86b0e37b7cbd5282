#include "core/filelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace velmora::core {

namespace {
int OpenLocked(const QString& path, bool create) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

namespace {
// Whether another process's lock keeps this one from being taken now.
bool LockRefused(const QString& path, int lock) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool refused = ::flock(fd, lock | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return refused;
}
} // namespace

bool IsFileInUse(const QString& path) {
    return LockRefused(path, LOCK_EX);
}

bool IsFileWriteLocked(const QString& path) {
    return LockRefused(path, LOCK_SH);
}

FileLock::~FileLock() {
    Release();
}

bool FileLock::Acquire(const QString& path, bool create) {
    Release();
    m_fd = OpenLocked(path, create);
    m_failure = m_fd >= 0 ? 0 : errno;
    return m_fd >= 0;
}

void FileLock::Release() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

QByteArray LeftoverTemplate(const QString& folder, const QString& what) {
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return QFile::encodeName(dir + kLeftoverPrefix + what) + ".XXXXXX";
}

bool LockLeftover(int fd) {
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

LeftoverFolderLock::LeftoverFolderLock(const QString& folder) {
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd >= 0 && !LockLeftover(m_fd)) {
        ::close(m_fd);
        m_fd = -1;
    }
}

LeftoverFolderLock::~LeftoverFolderLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

int RemoveLeftovers(const QString& folder) {
    const QDir dir(folder);
    int removed = 0;
    const QFileInfoList entries =
        dir.entryInfoList({kLeftoverPrefix + QLatin1Char('*')},
                          QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot |
                              QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const QByteArray path = QFile::encodeName(entry.filePath());
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Held by a writer at work (in this program or another): left alone. The lock is kept
        // while the entry goes, so no writer can take it up meanwhile.
        if (LockLeftover(fd)) {
            const bool gone = entry.isDir() ? QDir(entry.filePath()).removeRecursively()
                                            : ::unlink(path.constData()) == 0;
            removed += gone ? 1 : 0;
        }
        ::close(fd);
    }
    return removed;
}

} // namespace velmora::core
