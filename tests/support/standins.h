#pragma once
// The suites' stand-ins for what the player asks of the person, the desktop and the drives, each put in
// through its service's seam (Dialogs::setService, Shell::setLauncher, Drives::setSource,
// CdAudio::setDevice, SHE::setOnlooker). What a stand-in is not told to answer goes to the real service.
#include "platform/drives/drives.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace Dialogs {

// Every suite's dialogs go to the scripted stand-in, put in before the suite starts: a queued answer is
// taken by the next dialog, which then shows nothing. With no queued answer and no display (offscreen),
// a dialog answers as if cancelled, so nothing ever waits for a person; on a display it shows.
struct Shown {
    QString kind;  // "msgbox", "input", "password", "open", "save"
    QString text;  // prompt, or the filter of a file dialog
    QString title;
    int flags = 0;
    QString defaultText;  // the text an input box offered
};
// Queue the answer of the next dialog: a Result for a message box, a text for the others. An open dialog
// also takes a list of full paths: the files chosen in it, in that order, answered as the dialog does.
void answer(const QVariant& value);
// Every dialog asked for since the last clearScript(), answered or not.
const QList<Shown>& shown();
void clearScript();

}  // namespace Dialogs

namespace Shell {

// Every start (and every address opened, as the program kOpenUrl with the URL as its one argument) goes
// to `launcher` instead; an empty function brings back the desktop.
using StartFunction = std::function<bool(const QString& program, const QStringList& args)>;
inline constexpr const char* kOpenUrl = "open-url";
void setLauncherForTests(StartFunction launcher);

}  // namespace Shell

namespace Drives {

// The table to use instead of the system's; std::nullopt goes back to the system's.
void setTableForTests(std::optional<QList<Drive>> drives);

}  // namespace Drives

namespace CdAudio {

// Tray movements go to `action` instead of the drive ("eject" or "close", and the device); its result
// is the drive's answer. An empty function brings back the real drive.
using TrayAction = std::function<bool(const QString& action, const QString& device)>;
void setTrayActionForTests(TrayAction action);

// Every command string, as it was sent, goes to `log` first. An empty function ends the log.
using CommandLog = std::function<void(const QString& command)>;
void setCommandLogForTests(CommandLog log);

}  // namespace CdAudio

namespace SHE {

// Called at the start of every step of every effect, with the step's number (0 for the first); an empty
// function takes it away.
void setStepWatcherForTests(std::function<void(qint64 step)> watcher);
// How many steps the last effect watched counted on before its first step (0 when it made none).
qint64 plannedStepsForTests();

}  // namespace SHE
