// The scripted dialogs, put in before main: every suite links this file (tests/CMakeLists.txt), whether
// or not it names the script.
#include "tests/support/standins.h"

#include "platform/dialogs.h"

#include <QGuiApplication>

namespace Dialogs {
namespace {

// Each dialog call is logged and answered from the front of the queue filled by answer(). With no
// queued answer it goes to the base Service, except on headless platforms.
class Scripted : public Service {
public:
    QList<QVariant> queue;
    QList<Shown> log;

    int msgBox(const QString& prompt, int style, const QString& title, QWidget* parent) override
    {
        QVariant v;
        if (!take({QStringLiteral("msgbox"), prompt, title, style, QString()}, &v))
            return Service::msgBox(prompt, style, title, parent);
        if (v.isValid())
            return v.toInt();
        // An invalid answer maps to the negative button of the style's low three bits: No for
        // YesNo, OK for OKOnly, Cancel for anything else.
        const int buttons = style & 0x07;
        return buttons == YesNo ? No : (buttons == OKOnly ? OK : Cancel);
    }

    QString textBox(bool password, const QString& prompt, const QString& title, const QString& defaultText,
                    QWidget* parent) override
    {
        QVariant v;
        if (!take({password ? QStringLiteral("password") : QStringLiteral("input"), prompt, title, 0, defaultText}, &v))
            return Service::textBox(password, prompt, title, defaultText, parent);
        return v.toString();
    }

    QString fileDialog(bool save, const QString& filter, int flags, QWidget* parent, const QString& folder) override
    {
        QVariant v;
        if (!take({save ? QStringLiteral("save") : QStringLiteral("open"), filter, QString(), flags, QString()}, &v))
            return Service::fileDialog(save, filter, flags, parent, folder);
        // A plain string answer is returned as given. A list goes through chosenFiles only for a
        // multi-select open; otherwise its first entry is used, or empty for an empty list.
        if (v.typeId() != QMetaType::QStringList)
            return v.toString();
        const QStringList files = v.toStringList();
        return !save && (flags & AllowMultiSelect) ? chosenFiles(files) : files.value(0);
    }

private:
    // Logs the dialog just asked for and takes its scripted answer; false leaves it to the desktop.
    bool take(const Shown& what, QVariant* value)
    {
        log.append(what);
        if (!queue.isEmpty()) {
            *value = queue.takeFirst();
            return true;
        }
        const QString platform = QGuiApplication::platformName();
        // Offscreen and minimal platforms have no desktop to answer a real dialog. The call is
        // logged with a warning and answered with an invalid value instead.
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
            qWarning("Dialogs: no answer scripted for %s \"%s\"; taken as cancelled", qPrintable(what.kind),
                     qPrintable(what.text.left(60)));
            *value = QVariant();
            return true;
        }
        return false;
    }
};

Scripted& scripted()
{
    static Scripted s;
    return s;
}

// Runs at static initialisation, so the scripted service is in place before main and before any
// test opens a dialog.
[[maybe_unused]] const bool putIn = [] {
    setService(&scripted());
    return true;
}();

}  // namespace

void answer(const QVariant& value) { scripted().queue.append(value); }
const QList<Shown>& shown() { return scripted().log; }
// Empties both the answers and the log, so nothing left over from one test reaches the next.
void clearScript()
{
    scripted().queue.clear();
    scripted().log.clear();
}

}  // namespace Dialogs
