#include "wholefile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {
namespace {

QString words(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// Why a file of this kind is not read or replaced; empty for a regular file.
QString notRegular(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return QString();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder of that name stands in its place");
    return QStringLiteral("it is not a regular file");
}

int openRetrying(const char* name, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(name, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes all of `size` bytes, however many calls it takes; false with errno set on failure.
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The path a write replaces: a symbolic link's final target, so that the link stays a link.
QByteArray finalName(const QByteArray& name)
{
    struct stat st;
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return name;
    char* real = ::realpath(name.constData(), nullptr);
    if (!real)
        return name;  // a dangling link is replaced by the file
    const QByteArray target(real);
    std::free(real);
    return target;
}

// A name for the new file beside `base` that nobody else uses: "." + the name + a random tail, cut so
// that it stays within the longest name a folder takes.
constexpr char kTailDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kTailLength = 8;
const QByteArray kTailMark(".part-");

QByteArray partName(const QByteArray& folder, const QByteArray& base)
{
    QByteArray tail(kTailMark);
    for (int i = 0; i < kTailLength; ++i)
        tail += kTailDigits[QRandomGenerator::global()->bounded(int(sizeof kTailDigits - 1))];
    return folder + '.' + base.left(NAME_MAX - 1 - tail.size()) + tail;
}

// Whether `name` (no folder) is a new file partName() gives, for the file `base` or, when it is empty,
// for any file.
bool isPartName(const QByteArray& name, const QByteArray& base)
{
    const qsizetype tailAt = name.size() - kTailLength - kTailMark.size();
    if (tailAt < 2 || name.front() != '.' || name.mid(tailAt, kTailMark.size()) != kTailMark)
        return false;
    for (qsizetype i = tailAt + kTailMark.size(); i < name.size(); ++i)
        if (name[i] == '\0' || !std::strchr(kTailDigits, name[i]))
            return false;
    if (base.isEmpty())
        return true;
    return name.mid(1, tailAt - 1) == base.left(NAME_MAX - 1 - kTailMark.size() - kTailLength);
}

bool lockRetrying(int fd, int how)
{
    int rc;
    do
        rc = ::flock(fd, how);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

}  // namespace

bool read(const QString& path, QByteArray* bytes, QString* error)
{
    return readName(QFile::encodeName(path), bytes, error);
}

bool readName(const QByteArray& name, QByteArray* bytes, QString* error)
{
    bytes->clear();
    if (name.isEmpty() || name.contains('\0'))
        return fail(error, QStringLiteral("no file has that name"));
    // Looked at first, so that a device is not even opened (some do things when opened), and again once
    // open: the name may have been given to another file meanwhile. Opened without waiting, so that a
    // named pipe with nobody writing to it cannot hold the caller.
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return fail(error, words(errno));
    if (const QString why = notRegular(st); !why.isEmpty())
        return fail(error, why);
    const int fd = openRetrying(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(error, words(errno));
    QString why;
    if (::fstat(fd, &st) != 0)
        why = words(errno);
    else
        why = notRegular(st);
    QByteArray out;
    if (why.isEmpty()) {
        if (st.st_size > 0 && st.st_size < qint64(INT_MAX))
            out.reserve(qsizetype(st.st_size));
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                why = words(errno);
                break;
            }
            if (n == 0)
                break;
            out.append(chunk, qsizetype(n));
        }
    }
    ::close(fd);
    if (!why.isEmpty())
        return fail(error, why);
    *bytes = std::move(out);
    return true;
}

bool write(const QString& path, const QByteArray& bytes, QString* error, Access access)
{
    return writeName(QFile::encodeName(path), bytes, error, access);
}

bool writeName(const QByteArray& name, const QByteArray& bytes, QString* error, Access access)
{
    if (name.isEmpty() || name.contains('\0'))
        return fail(error, QStringLiteral("no file can have that name"));
    const QByteArray target = finalName(name);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray base = target.mid(slash + 1);
    const QString folderName = folder.isEmpty() ? QStringLiteral(".") : QFile::decodeName(folder);
    if (base.isEmpty())
        return fail(error, QStringLiteral("a folder of that name stands in its place"));

    // What is there now decides the new file's permissions, or refuses the write.
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return fail(error, words(errno));
    mode_t mode = access == Access::OwnerOnly ? 0600 : 0666;
    if (exists) {
        if (const QString why = notRegular(old); !why.isEmpty())
            return fail(error, why);
        if (::access(target.constData(), W_OK) != 0)
            return fail(error, errno == EROFS ? words(errno) : QStringLiteral("the file is read-only"));
        mode = old.st_mode & 07777;
        if (access == Access::OwnerOnly)
            mode &= ~mode_t(077);
    }

    // A new file is made with its own permissions (the creation mask applies); one that replaces a file
    // is made for its owner alone and given the old file's permissions before anything is written.
    // The new file is locked while it is written, until it has its final name: a later start that clears
    // what a killed writer left behind (removeLeftBehind) leaves it alone. Should such a clearing have
    // taken it between its making and its locking, it is made again.
    // The lock is held through a descriptor of its own that only reads, so that the file's one write
    // ends (is closed) before it takes its final name, as watchers of the folder expect of a save.
    QByteArray part;
    int fd = -1;
    int lock = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        part = partName(folder, base);
        fd = openRetrying(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : mode);
        if (fd < 0) {
            if (errno != EEXIST)
                break;
            continue;
        }
        // A file system without locks clears nothing either (see removeLeftBehind), nor can a file be
        // cleared that its writer may not read, so the write goes on without the lock then.
        lock = openRetrying(part.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (lock >= 0)
            (void)lockRetrying(lock, LOCK_EX);
        struct stat made;
        struct stat locked;
        const bool gone = ::fstat(fd, &made) == 0 && made.st_nlink == 0;
        const bool other = lock >= 0 && ::fstat(lock, &locked) == 0
                           && (made.st_ino != locked.st_ino || made.st_dev != locked.st_dev);
        if (gone || other) {
            ::close(fd);
            fd = -1;
            if (lock >= 0)
                ::close(lock);
            lock = -1;
            errno = EEXIST;
        }
    }
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return fail(error, QStringLiteral("its folder %1 does not exist").arg(folderName));
        if (err == EACCES || err == EPERM)
            return fail(error, QStringLiteral("its folder %1 may not be written").arg(folderName));
        return fail(error, words(err));
    }
    // The lock stays with its own descriptor until the new file has its name or is gone.
    auto unlock = [&] {
        if (lock >= 0)
            ::close(lock);
    };
    auto undo = [&](int err) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(part.constData());
        unlock();
        return fail(error, words(err));
    };
    if (exists) {
        if (::fchmod(fd, mode) != 0)
            return undo(errno);
        // Written for another user (by the superuser): the file stays theirs. Where that is not
        // permitted, it becomes the writer's, as any new file does.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)!::fchown(fd, old.st_uid, old.st_gid);
    }
    if (!writeAll(fd, bytes.constData(), size_t(bytes.size())))
        return undo(errno);
    // The bytes are on the disk, not only handed to the system, before the old file goes.
    if (::fsync(fd) != 0)
        return undo(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR)
        return undo(errno);
    if (::rename(part.constData(), target.constData()) != 0)
        return undo(errno);
    unlock();
    // The new name itself is on the disk once the folder is. The new file is whole and in place by now,
    // so a folder that cannot be synced (a file system that does not sync folders) fails nothing.
    const int dir = openRetrying(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        if (::fsync(dir) != 0 && errno != EINVAL && errno != EROFS)
            qWarning("PellumPlayer: the folder of %s could not be synced: %s", target.constData(), std::strerror(errno));
        ::close(dir);
    }
    return true;
}

bool copy(const QString& from, const QString& to, QString* error)
{
    QByteArray bytes;
    if (!read(from, &bytes, error))
        return false;
    return write(to, bytes, error);
}

QStringList removeLeftBehind(const QString& folder, const QString& fileName)
{
    QStringList removed;
    const QByteArray dirName = QFile::encodeName(folder);
    const QByteArray base = QFile::encodeName(fileName);
    DIR* dir = ::opendir(dirName.isEmpty() ? "." : dirName.constData());
    if (!dir)
        return removed;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isPartName(name, base))
            continue;
        // Opened without following a link or waiting on a pipe; only a regular file of this user's own is
        // a writer's, and only one that no writer holds locked is left behind.
        const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held;
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() && held.st_nlink > 0
            && lockRetrying(fd, LOCK_EX | LOCK_NB)) {
            // Still this file under that name (a writer that let go has given it its final name).
            struct stat now;
            if (::fstatat(dirFd, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == held.st_dev
                && now.st_ino == held.st_ino && ::unlinkat(dirFd, name.constData(), 0) == 0)
                removed << QFile::decodeName(name);
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

}  // namespace WholeFile
