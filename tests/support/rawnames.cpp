/*
 * Writes and removes files by raw byte paths through POSIX calls, so names need not be valid in
 * any encoding.
 */
#include "tests/support/rawnames.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

bool writeRaw(const QByteArray& path, const QByteArray& contents)
{
    // Creates each parent folder, starting past a leading slash. Errors such as the folder already
    // existing are ignored.
    for (qsizetype at = path.indexOf('/', 1); at > 0; at = path.indexOf('/', at + 1))
        ::mkdir(path.left(at).constData(), 0755);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, contents.constData(), size_t(contents.size())) == ssize_t(contents.size());
    // The descriptor is closed even after a short write; success needs both the full write and the
    // close.
    return ::close(fd) == 0 && ok;
}

// Deletes everything under root depth-first without following links. Root itself, at level 0, is
// kept.
void removeBelow(const QByteArray& root)
{
    ::nftw(
        root.constData(),
        [](const char* path, const struct stat*, int, struct FTW* at) { return at->level > 0 ? ::remove(path) : 0; },
        16, FTW_DEPTH | FTW_PHYS);
}
