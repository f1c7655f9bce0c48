#pragma once
// Message box, input box and the open/save file dialogs: one place for every window.
#include <QString>
#include <QStringList>

class QWidget;

namespace Dialogs {

// Button sets and results, by the values the windows use.
enum Buttons { OKOnly = 0, OKCancel = 1, YesNoCancel = 3, YesNo = 4 };
enum Result { OK = 1, Cancel = 2, Yes = 6, No = 7 };

// File dialog flags the windows pass.
enum Flags { OverwritePrompt = 2, AllowMultiSelect = 512, Explorer = 524288 };

// Icons a message box style adds to its buttons: OKCancel | Exclamation is style 49.
constexpr int NoIcon = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64;

// `style` is a button set plus an icon (none when no icon is added). A line of the prompt split by tabs
// shows its parts in columns, lined up with the other lines' parts.
int MsgBox(const QString& prompt, int style = OKOnly, const QString& title = QString(), QWidget* parent = nullptr);
// The text typed, or the empty text when cancelled.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
                 QWidget* parent = nullptr);
// An input box for a password: what is typed is never shown (a dot stands for each character).
QString PasswordBox(const QString& prompt, const QString& title = QString(), QWidget* parent = nullptr);
// `filter` in the "Description|*.a;*.b|Other|*.*" form. Returns the empty text when cancelled, the full
// path for one file, and for several files (AllowMultiSelect) the folder, then each file name, joined
// by NUL characters.
QString ShowOpen(const QString& filter, int flags = 0, QWidget* parent = nullptr, const QString& folder = QString());
QString ShowSave(const QString& filter, int flags = 0, QWidget* parent = nullptr, const QString& folder = QString());

// The answer of an open dialog in which `files` (full paths, in the order chosen) were chosen: none, the
// path of one, or for several the folder that holds them all, then each file's path from that folder on,
// joined by NUL characters. Files of one folder come as bare names after it; files of several folders
// keep the folders below the one they share, so that folder and name join back into each file's own path.
QString chosenFiles(QStringList files);

// The "A|*.a;*.b|B|*.*" filter as Qt writes it: "A (*.a *.b);;B (*)".
QString qtFilter(const QString& filter);

// What shows the dialogs above: this class, as the desktop's own windows. The suites put in a service of
// their own, which answers by script.
class Service {
public:
    virtual ~Service() = default;
    // MsgBox; InputBox and PasswordBox (`password`); ShowOpen and ShowSave (`save`).
    virtual int msgBox(const QString& prompt, int style, const QString& title, QWidget* parent);
    virtual QString textBox(bool password, const QString& prompt, const QString& title, const QString& defaultText,
                            QWidget* parent);
    virtual QString fileDialog(bool save, const QString& filter, int flags, QWidget* parent, const QString& folder);
};
// Every dialog from now on goes to `service`; nullptr brings back this class.
void setService(Service* service);

}  // namespace Dialogs
