#pragma once
// Counts how often a file is written, as the file system reports it: each time a whole new file is put
// in its place (the atomic writer renames one over it) or the file is closed after a write. Watches the
// file's folder through inotify from the moment it is made; count() reads what happened since.
#include <QByteArray>
#include <QString>

class FileWrites {
public:
    explicit FileWrites(const QString& path);
    ~FileWrites();
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    // Whether the folder is watched (false: inotify is not available, count() stays 0).
    bool watching() const { return fd_ >= 0; }
    // The writes of the file since the watch began.
    int count();

private:
    QByteArray name_;
    int fd_ = -1;
    int count_ = 0;
};
