#include "core/text/textfile.h"

#include "core/filelock.h"

#include "core/error.h"
#include "core/resourcestrings.h"

#include "core/folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/dbf/codepage.h"
#include "core/error.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace velmora::core {

QString DecodeText(const QByteArray& bytes) {
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (dbf::IsValidUtf8(view)) {
        // The byte-order mark, when there is one, is dropped; a U+FEFF after it is text.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    return QString::fromStdString(dbf::ToUtf8(view, dbf::CodePage::Windows1252));
}

QString ReadTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString(), path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(file.errorString(), path);
    return DecodeText(bytes);
}

QStringList ReadTextLines(const QString& path) {
    QString text = ReadTextFile(path);
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString SystemErrorText(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ResStr(rsDiskFull);
    case EACCES:
    case EPERM:
        return ResStr(rsNoPermission);
    case EROFS:
        return ResStr(rsReadOnlyDisk);
    case ENOENT:
    case ENOTDIR:
        return ResStr(rsFolderMissing);
    case EWOULDBLOCK:
        return ResStr(rsFileInUse);
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

namespace {

// The real file a path names: links and ".." resolved; for a file that does not exist yet,
// its resolved folder and its name.
QString RealPath(const QString& path) {
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

QString RealFolder(const QString& folder) {
    const QString real = QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : real;
}

bool NamesADatabaseFile(const QString& name) {
    for (const char* suffix : {".dbf", ".mdx", ".ini", ".lock"})
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

bool SameFile(const struct stat& a, const QString& path) {
    struct stat b {};
    return ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

bool IsProgramFile(const QString& path) {
    if (ProgramDir().isEmpty())
        return false;
    const QString real = RealPath(path);
    const QString data = RealFolder(DataDir());
    const QString lib = RealFolder(LibDir());
    const QFileInfo info(real);
    if (info.absolutePath() == data && NamesADatabaseFile(info.fileName()))
        return true;
    if (real.startsWith(lib + QLatin1Char('/')))
        return true;
    // Another name of one of those files (a hard link) is the same file.
    struct stat target {};
    if (::stat(QFile::encodeName(real).constData(), &target) != 0 || target.st_nlink < 2)
        return false;
    const QDir dataDir(data);
    for (const QString& name : dataDir.entryList(QDir::Files | QDir::Hidden))
        if (NamesADatabaseFile(name) && SameFile(target, dataDir.filePath(name)))
            return true;
    QDirIterator files(lib, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        if (SameFile(target, files.next()))
            return true;
    return false;
}

QString OutputPath(const QString& path) {
    if (path == QLatin1String("-"))
        return path;
    if (IsProgramFile(path))
        throw Error(ResStr(rsOutputIsProgramFile), path);
    const QFileInfo info(path);
    // A dangling link is written through to the file it names, once that has been checked.
    if (info.isSymLink() && !info.exists()) {
        const QString target = info.symLinkTarget();
        if (IsProgramFile(target))
            throw Error(ResStr(rsOutputIsProgramFile), path);
        return target;
    }
    return RealPath(path);
}

bool IsDirectOutput(const QString& outputPath) {
    if (outputPath == QLatin1String("-"))
        return true;
    struct stat st {};
    return ::stat(QFile::encodeName(outputPath).constData(), &st) == 0 && !S_ISREG(st.st_mode) &&
           !S_ISDIR(st.st_mode);
}

namespace {
// Standard output, a device or a pipe: written as it is, with no file to put in place.
void WriteDirectly(const QString& outputPath, const QByteArray& bytes) {
    const bool standardOutput = outputPath == QLatin1String("-");
    if (standardOutput)
        std::fflush(stdout);
    const int fd = standardOutput
                       ? 1
                       : ::open(QFile::encodeName(outputPath).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw Error(SystemErrorText(errno), outputPath);
    const int error = WriteFully(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!standardOutput && ::close(fd) != 0 && error == 0)
        throw Error(SystemErrorText(errno), outputPath);
    if (error != 0)
        throw Error(SystemErrorText(error), outputPath);
}
} // namespace

void WriteFileAtomically(const QString& requested, const QByteArray& bytes, WriteTarget kind) {
    const QString path = kind == WriteTarget::Output ? OutputPath(requested) : requested;
    if (kind == WriteTarget::Output && IsDirectOutput(path)) {
        WriteDirectly(path, bytes);
        return;
    }
    const QByteArray target = QFile::encodeName(path);
    // Beside the target, under the writers' temporary name and lock; what a killed writer
    // left there goes first.
    const QFileInfo info(path);
    RemoveLeftovers(info.absolutePath());
    QByteArray temp = LeftoverTemplate(info.absolutePath(), info.fileName());
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        throw Error(SystemErrorText(errno), path);
    LockLeftover(fd);
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        throw Error(SystemErrorText(error), path);
    };
    // The new file gets the permissions of the old one, or those a new file would get.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(target.constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        fail(errno);
    if (const int error = WriteFully(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())))
        fail(error);
    if (::fsync(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        throw Error(SystemErrorText(error), path);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        throw Error(SystemErrorText(error), path);
    }
}

int WriteFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

void WriteTextLines(const QString& path, const QStringList& lines, WriteTarget target) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    WriteFileAtomically(path, bytes, target);
}

} // namespace velmora::core
