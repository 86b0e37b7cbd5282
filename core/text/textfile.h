#pragma once
// Text files of the program: read as UTF-8 when the bytes are valid UTF-8, otherwise as
// Windows-1252 (files written by older versions); written as UTF-8 with CR LF line ends,
// through a temporary file renamed over the old one, so a failed write never destroys the
// file that was there.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>

namespace velmora::core {

QString DecodeText(const QByteArray& bytes);

// Reads the whole file. Throws Error when it cannot be read.
QString ReadTextFile(const QString& path);
// The file's lines without their line ends (CR LF, LF or CR).
QStringList ReadTextLines(const QString& path);

// Whose file a write lands on. An output is a file the user names (an export, a list, a
// table, a picture, a layout, a filter, dot settings, a KML file): it is never written onto
// one of the program's own files (IsProgramFile). The program's own files (its settings, a
// database's settings file, the search list's additional list, the shipped-files manifest)
// are written by the code that owns them, as ProgramFile.
enum class WriteTarget { Output, ProgramFile };

// True when the path names one of the program's own files, compared by the real file (links
// and ".." resolved, hard links by their inode): a file of a database in DataDir() (its
// tables and index files in any letter case, its settings file), VLX.ini, the run lock, or
// any file in LibDir() and below.
bool IsProgramFile(const QString& path);

// Where an output for `path` really goes: a symbolic link is followed to the file it names;
// "-" stays "-" (standard output). Throws Error (rsOutputIsProgramFile) when that file is one
// of the program's own.
QString OutputPath(const QString& path);

// True for an output written straight into its target rather than through a new file
// renamed over it: "-" (standard output) and an existing file that is no regular file (a
// device, a pipe).
bool IsDirectOutput(const QString& outputPath);

// Writes the bytes into a new file beside `path`, flushes it to disk and renames it over
// `path`: readers see the old or the new file, never a part. Every write is checked, so a
// full disk or a refused write throws Error (the file name and the reason in plain words) and
// leaves the previous file as it was. The file keeps the permissions of the one it replaces,
// or gets those of the user's umask. As an Output the path goes through OutputPath first (a
// link is written through, one of the program's own files refused), and a direct output
// (IsDirectOutput) is written straight into its target.
void WriteFileAtomically(const QString& path, const QByteArray& bytes,
                         WriteTarget target = WriteTarget::Output);

// Writes all `size` bytes to the descriptor, going on after interrupted and short writes.
// Returns 0, or the errno of the write that failed (ENOSPC when the system wrote nothing).
int WriteFully(int fd, const char* data, std::size_t size);

// The reason for a failed system call (an errno value) in the interface language.
QString SystemErrorText(int error);

// Writes the lines, each ended by CR LF. Throws Error (with the file name and the system's
// reason) when the file cannot be written; the previous file then stays as it was.
void WriteTextLines(const QString& path, const QStringList& lines,
                    WriteTarget target = WriteTarget::Output);

} // namespace velmora::core
