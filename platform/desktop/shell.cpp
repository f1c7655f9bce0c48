/*
 * Opens documents, addresses and folders and starts helper programs through a replaceable
 * Launcher: the built-in one uses QProcess::startDetached, QDesktopServices and xdg-open, and
 * setLauncher puts another in its place for every later call. openDocument decides between an
 * address and a path, and turns a path into a file address before handing it on. startMixer,
 * startTextEditor and openFileManager look up known programs on the PATH in a fixed order and
 * start the first one found. Showing a folder through xdg-open runs a QProcess owned by the
 * application, so a failure that comes after the call has returned still reaches the caller's
 * callback.
 */
#include "platform/desktop/shell.h"

#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace Shell {
namespace {

// Null means the built-in desktop launcher; a launcher that is set is not owned here and must
// outlive its use.
Launcher* chosen = nullptr;

Launcher& launcher()
{
    static Launcher desktop;
    return chosen ? *chosen : desktop;
}

// Empty when the program is not on the PATH; callers treat empty as not installed.
QString find(const QString& name) { return QStandardPaths::findExecutable(name); }

// An address has a scheme of two or more letters ("http:", "mailto:"); everything else is a path.
bool looksLikeAddress(const QString& s)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // The scheme needs at least two characters, so "c:/music" is a path, and a name like "http:x"
    // that exists as a file is a path too.
    return scheme.match(s).hasMatch() && !QFileInfo::exists(s);
}

// The address of a local file or folder; a name in other bytes than UTF-8 goes in it as those bytes,
// percent-encoded.
QUrl localUrl(const QString& path)
{
    // When these bytes differ from the name's UTF-8 form, the address is built from the bytes,
    // with '/' left unescaped so that the folder levels stay apart.
    const QByteArray bytes = TextFile::nativePath(path);
    if (bytes != path.toUtf8())
        return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
    return QUrl::fromLocalFile(path);
}

// Runs the desktop's opener on `url`, telling `failed` when it ends with a failure. The opener is owned
// by the application, so one still running at the end is ended with it (what it started stays).
bool runOpener(const QString& opener, const QUrl& url, const QString& failure, const FailedLater& failed)
{
    // Parented to the application so that it outlives this call; it is deleted either when it
    // finishes or when it fails to start.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Standard output is thrown away; standard error stays separate so that its last line can be
    // read when the opener fails.
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, failure, failed](int code, QProcess::ExitStatus status) {
        // deleteLater lets the standard error still be read below in this slot.
        process->deleteLater();
        if (status == QProcess::NormalExit && code == 0)
            return;
        // The opener's own words, such as "no method available", end the message.
        const QString said = QString::fromLocal8Bit(process->readAllStandardError()).trimmed().section(QLatin1Char('\n'), -1).left(400);
        qWarning("Shell: the opener ended with a failure (%d)", code);
        if (failed)
            failed(said.isEmpty() ? failure : failure + QLatin1Char('\n') + said);
    });
    // Qt emits no finished signal when a process fails to start, so this is the only place where
    // such a process is deleted.
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    // The address goes in fully encoded as one argument, with no shell in between.
    process->start(opener, {url.toString(QUrl::FullyEncoded)});
    // True means only that the opener started; whether it showed the folder is known later,
    // through `failed`.
    if (process->waitForStarted(5000))
        return true;
    qWarning("Shell: could not start %s", qPrintable(opener));
    return false;
}

bool openUrl(const QUrl& url)
{
    if (launcher().openUrl(url))
        return true;
    qWarning("Shell: could not open %s", qPrintable(url.toDisplayString()));
    return false;
}

}  // namespace

bool Launcher::start(const QString& program, const QStringList& args) { return QProcess::startDetached(program, args); }
bool Launcher::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }
bool Launcher::hasOpener() const { return !find(QStringLiteral("xdg-open")).isEmpty(); }
bool Launcher::openFolder(const QUrl& url, const QString& failure, const FailedLater& failed)
{
    // Goes through runOpener rather than QDesktopServices so that the opener's failure and its own
    // words reach the caller.
    return runOpener(find(QStringLiteral("xdg-open")), url, failure, failed);
}
void setLauncher(Launcher* launcher) { chosen = launcher; }

bool start(const QString& program, const QStringList& args)
{
    if (launcher().start(program, args))
        return true;
    qWarning("Shell: could not start %s", qPrintable(program));
    return false;
}

bool openDocument(const QString& pathOrAddress)
{
    if (pathOrAddress.trimmed().isEmpty()) {
        qWarning("Shell: nothing to open");
        return false;
    }
    if (looksLikeAddress(pathOrAddress)) {
        // Tolerant mode accepts common slips such as unescaped spaces.
        const QUrl url(pathOrAddress.trimmed(), QUrl::TolerantMode);
        if (!url.isValid()) {
            qWarning("Shell: not a valid address: %s", qPrintable(pathOrAddress));
            return false;
        }
        return openUrl(url);
    }
    if (!TextFile::exists(pathOrAddress)) {
        qWarning("Shell: %s does not exist", qPrintable(pathOrAddress));
        return false;
    }
    // A relative path is made absolute against the current folder before it becomes a file
    // address.
    return openUrl(localUrl(QFileInfo(pathOrAddress).absoluteFilePath()));
}

bool startMixer(QString* why)
{
    struct Mixer {
        const char* program;
        QStringList args;
    };
    // The order decides which mixer is used when several are installed.
    const Mixer mixers[] = {
        {"pavucontrol", {}},
        {"gnome-control-center", {QStringLiteral("sound")}},
        {"pavucontrol-qt", {}},
        {"kmix", {}},
        {"xfce4-mixer", {}},
    };
    auto started = [why](const QString& exe, const QStringList& args) {
        if (start(exe, args))
            return true;
        if (why)
            *why = QStringLiteral("The volume mixer ") + exe + QStringLiteral(" could not be started.");
        return false;
    };
    for (const Mixer& m : mixers) {
        const QString exe = find(QString::fromLatin1(m.program));
        // Only the first mixer found is tried; if it fails to start, no later one in the list is
        // tried.
        if (!exe.isEmpty())
            return started(exe, m.args);
    }
    const QString terminal = find(QStringLiteral("x-terminal-emulator"));
    const QString alsamixer = find(QStringLiteral("alsamixer"));
    // alsamixer runs in a terminal and needs one, so it is used only when both are found.
    if (!terminal.isEmpty() && !alsamixer.isEmpty())
        return started(terminal, {QStringLiteral("-e"), alsamixer});
    qWarning("Shell: no volume mixer found");
    if (why)
        *why = QStringLiteral("No volume mixer was found (pavucontrol, gnome-control-center, pavucontrol-qt, kmix, "
                              "xfce4-mixer, or alsamixer with a terminal).");
    return false;
}

bool startTextEditor(const QString& file, bool maximised)
{
    Q_UNUSED(maximised);
    if (file.isEmpty()) {
        qWarning("Shell: no file to edit");
        return false;
    }
    // An absolute path never starts with "-", so no editor takes it for an option.
    const QString path = QFileInfo(file).absoluteFilePath();
    for (const char* name : {"gnome-text-editor", "gedit", "kate", "mousepad", "pluma", "xed", "featherpad", "leafpad"}) {
        const QString exe = find(QString::fromLatin1(name));
        if (!exe.isEmpty())
            return start(exe, {path});
    }
    // With no known editor installed, the file goes to the desktop's default program for its type.
    return openDocument(path);
}

bool openFileManager(const QString& folder, QString* why, const FailedLater& failedLater)
{
    auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (folder.isEmpty())
        return fail(QStringLiteral("No folder is chosen to show."));
    if (!TextFile::isFolder(folder))
        return fail(QStringLiteral("The folder ") + folder + QStringLiteral(" is not there."));
    // The desktop's opener shows a folder in the file manager the user chose.
    const QString failure = QStringLiteral("The file manager could not be started to show ") + folder + QLatin1Char('.');
    const QString path = QFileInfo(folder).absoluteFilePath();
    // When xdg-open exists it alone is tried: a failure to start it sets `why`, and a failure
    // after it has started goes to `failedLater`.
    if (launcher().hasOpener())
        return launcher().openFolder(localUrl(path), failure, failedLater) || fail(failure);
    // Without xdg-open, the first file manager found gets the absolute folder as its only
    // argument.
    for (const char* name : {"nautilus", "dolphin", "thunar", "nemo", "caja", "pcmanfm", "pcmanfm-qt"}) {
        const QString exe = find(QString::fromLatin1(name));
        if (!exe.isEmpty())
            return start(exe, {path}) ||
                   fail(QStringLiteral("The file manager ") + exe + QStringLiteral(" could not be started."));
    }
    qWarning("Shell: no file manager found");
    return fail(QStringLiteral("No file manager was found to show ") + folder +
                QStringLiteral(" (xdg-open, nautilus, dolphin, thunar, nemo, caja or pcmanfm)."));
}

}  // namespace Shell
