#pragma once
// The user's folders for settings, data and run-time files, by the freedesktop rules: $XDG_CONFIG_HOME,
// $XDG_DATA_HOME and $XDG_RUNTIME_DIR where they name a folder from the root; an empty or relative value
// is ignored, as if it were not set. One reading for every part that looks there (the settings store,
// the component registry, the program folder, the single-instance socket), so that they never disagree.
//
// Header only and of Qt alone: the flat-button library reads the component registry's place with it, the
// player's platform layer the others.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace UserFolders {

// The folder `variable` names when its value is a path from the root, else `belowHome` in the user's home
// folder. Trailing slashes are cut.
inline QString base(const char* variable, const char* belowHome)
{
    QString folder = qEnvironmentVariable(variable);
    if (folder.isEmpty() || !folder.startsWith(QLatin1Char('/')))
        folder = QDir::homePath() + QLatin1Char('/') + QLatin1String(belowHome);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// Settings: $XDG_CONFIG_HOME, else ~/.config.
inline QString config() { return base("XDG_CONFIG_HOME", ".config"); }

// Data: $XDG_DATA_HOME, else ~/.local/share.
inline QString data() { return base("XDG_DATA_HOME", ".local/share"); }

// Run-time files (sockets, locks): a folder that only this user may enter. $XDG_RUNTIME_DIR when it names
// a folder from the root that is this user's; else a folder "pellumplayer-<user id>" of the user's own in
// the temporary folder, made (or closed to others) here. Empty, with the reason in `error`, when neither
// can be had.
inline QString runtime(QString* error = nullptr)
{
    const uid_t me = ::getuid();
    struct stat st {};
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (xdg.startsWith('/') && ::stat(xdg.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == me)
        return QFile::decodeName(xdg);
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    const auto words = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/pellumplayer-" + QByteArray::number(me);
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QStringLiteral("%1 cannot be made: %2").arg(QFile::decodeName(own), words()));
    // Made by someone else, or a link to elsewhere: not a place for this user's files.
    if (::lstat(own.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me)
        return fail(QStringLiteral("%1 is not a folder of this user's own").arg(QFile::decodeName(own)));
    if ((st.st_mode & 077) != 0 && ::chmod(own.constData(), 0700) != 0)
        return fail(QStringLiteral("%1 cannot be closed to others: %2").arg(QFile::decodeName(own), words()));
    return QFile::decodeName(own);
}

}  // namespace UserFolders
