/*
 * Resolves the program folder on the first call and caches it. path() takes PELLUM_HOME, or else
 * the user data folder plus PellumPlayer, then trims trailing slashes, creates the folder and
 * seeds a readme. file() builds paths inside the folder, and reset() empties the cache so that the
 * next call resolves it again.
 */
#include "platform/programfolder.h"

#include "userfiles/userfolders.h"

#include <QDir>
#include <QFile>

namespace ProgramFolder {
namespace {

QString& cached()
{
    static QString p;
    return p;
}

void seed(const QString& folder)
{
    const QString readme = folder + QStringLiteral("/readme.txt");
    // An existing readme is never copied over, so a user's edits to it stay.
    if (!QFile::exists(readme)) {
        QFile::copy(QStringLiteral(":/pellum/readme.txt"), readme);
        QFile::setPermissions(readme, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

}  // namespace

QString path()
{
    QString& p = cached();
    if (p.isEmpty()) {
        QString folder = qEnvironmentVariable("PELLUM_HOME");
        if (folder.isEmpty())
            folder = UserFolders::data() + QStringLiteral("/PellumPlayer");
        // Because the size must stay above 1, a lone "/" is kept, while "/a//" becomes "/a" so
        // that file() never doubles a slash.
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        QDir().mkpath(folder);
        seed(folder);
        p = folder;
    }
    return p;
}

QString file(const QString& name) { return path() + QLatin1Char('/') + name; }

void reset() { cached().clear(); }

}  // namespace ProgramFolder
