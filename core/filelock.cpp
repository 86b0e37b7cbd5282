#include "core/filelock.h"

#include <QFile>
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

} // namespace velmora::core
