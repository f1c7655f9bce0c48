/*
 * Implements FileWrites by watching the file's folder for files moved into it or closed after
 * writing. Only events naming the file are counted.
 */
#include "tests/support/filewrites.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <sys/inotify.h>
#include <unistd.h>

FileWrites::FileWrites(const QString& path) : name_(QFile::encodeName(QFileInfo(path).fileName()))
{
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return;
    if (inotify_add_watch(fd_, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        close(fd_);
        fd_ = -1;
    }
}

FileWrites::~FileWrites()
{
    if (fd_ >= 0)
        close(fd_);
}

int FileWrites::count()
{
    if (fd_ < 0)
        return count_;
    // Holds up to 64 events with the longest name. Events vary in length, a header plus e->len
    // name bytes, so the walk steps over both.
    alignas(inotify_event) char buf[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t n = read(fd_, buf, sizeof buf);
        // The descriptor is non-blocking, so a read on a drained queue fails and ends the loop.
        // Earlier counts stay in count_.
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->len && name_ == QByteArray(e->name))
                ++count_;
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    return count_;
}
