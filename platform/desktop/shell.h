#pragma once
// Opening documents and addresses, and starting the desktop's mixer, text editor and file manager.
// Programs are started with an argument list, never through a shell.
#include <QString>
#include <QStringList>

class QUrl;

namespace Shell {

// Opens a file or folder with the desktop's default program, or an address with a scheme
// (http:, https:, mailto:, ...) with the program for that scheme.
bool openDocument(const QString& pathOrAddress);

// Starts the desktop's volume mixer: the first found of pavucontrol, gnome-control-center (sound page),
// pavucontrol-qt, kmix, xfce4-mixer; else alsamixer in a terminal. On failure `why` says, for the user,
// what is missing or could not be started.
bool startMixer(QString* why = nullptr);

// Opens `file` in the first found of the usual desktop text editors; else with the default program for
// the file. Editors offer no common way to open maximised, so `maximised` leaves the window state to the
// editor.
bool startTextEditor(const QString& file, bool maximised = false);

// Shows `folder` in the desktop's file manager: through the desktop's opener (xdg-open), else the first
// found of the usual file managers. On failure `why` says, for the user, what is missing. The opener
// finds the file manager only once it runs: when it ends with a failure (no program for folders, say),
// `failedLater` is given the reason, for the user, on the application's thread.
using FailedLater = std::function<void(const QString& why)>;
bool openFileManager(const QString& folder, QString* why = nullptr, const FailedLater& failedLater = {});

// Starts `program` with `args`, detached. Returns whether it started; a failure is logged.
bool start(const QString& program, const QStringList& args);

// What starts programs and opens addresses for the calls above: this class, through QProcess::startDetached
// and the desktop's opener (QDesktopServices). The suites put in a launcher of their own.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool start(const QString& program, const QStringList& args);
    virtual bool openUrl(const QUrl& url);
    // Whether the desktop has an opener for addresses and folders (xdg-open).
    virtual bool hasOpener() const;
    // Shows a folder through the opener; `failed` hears `failure`, with the opener's own words, when the
    // opener ends with a failure.
    virtual bool openFolder(const QUrl& url, const QString& failure, const FailedLater& failed);
};
// Every start and address from now on goes to `launcher`; nullptr brings back this class.
void setLauncher(Launcher* launcher);

}  // namespace Shell
