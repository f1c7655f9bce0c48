#include "platform/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace Dialogs {
namespace {

Service* chosen = nullptr;

Service& service()
{
    static Service desktop;
    return chosen ? *chosen : desktop;
}

QString desktopFileDialog(bool save, const QString& filter, int flags, QWidget* parent, const QString& folder)
{
    const QString qf = qtFilter(filter);
    if (save) {
        QFileDialog::Options opts;
        if (!(flags & OverwritePrompt))
            opts |= QFileDialog::DontConfirmOverwrite;
        return QFileDialog::getSaveFileName(parent, QString(), folder, qf, nullptr, opts);
    }
    if (flags & AllowMultiSelect)
        return chosenFiles(QFileDialog::getOpenFileNames(parent, QString(), folder, qf));
    return QFileDialog::getOpenFileName(parent, QString(), folder, qf);
}

// How wide a window must be for a title bar to show `title` whole: the title in the window manager's
// bold caption font (taken as the program's font in bold, a tenth wider for a desktop whose caption
// font is larger) and room for the icon and buttons at the title bar's ends.
int widthForTitle(const QString& title, const QWidget* box)
{
    QFont font = box->font();
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(title) * 11 / 10;
    const int bar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
    return text + 5 * qMax(bar, QFontMetrics(font).height() + 6);
}

// A message box that is at least as wide as its title needs. The toolkit sizes a box to its text (and
// reserves for the title only what a title bar of its own would take) when it is shown and again when
// its contents change; each time, the box is widened again.
class TitledBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    int titleWidth = 0;

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        widen();
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QMessageBox::resizeEvent(e);
        if (isVisible())
            widen();
    }

private:
    void widen()
    {
        if (width() >= titleWidth)
            return;
        const int grow = titleWidth - width();
        const int h = layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(titleWidth) : height();
        QRect r(pos() - QPoint(grow / 2, 0), QSize(titleWidth, qMax(h, minimumSizeHint().height())));
        // Widened about its centre, and kept on the screen.
        if (const QScreen* s = screen()) {
            const QRect room = s->availableGeometry();
            r.moveLeft(qBound(room.left(), r.left(), qMax(room.left(), room.right() + 1 - r.width())));
        }
        setFixedSize(r.size());
        move(r.topLeft());
    }
};

// The prompt as a table: a row a line, a column for each part between tabs, so that the parts line up.
QString columns(const QString& prompt)
{
    QStringList lines = prompt.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    qsizetype widest = 1;
    for (const QString& line : lines)
        widest = std::max(widest, line.count(QLatin1Char('\t')) + 1);
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\">");
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        html += QStringLiteral("<tr>");
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const qsizetype span = i + 1 == parts.size() ? widest - i : 1;
            html += QStringLiteral("<td style=\"white-space: pre; padding-right: 8px\"%1>%2</td>")
                        .arg(span > 1 ? QStringLiteral(" colspan=\"%1\"").arg(span) : QString(), parts[i].toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

}  // namespace

QString chosenFiles(QStringList files)
{
    if (files.size() <= 1)
        return files.value(0);
    for (QString& f : files)
        f = QFileInfo(f).absoluteFilePath();
    QString folder = QFileInfo(files.first()).absolutePath();
    const auto holds = [&folder](const QString& file) {
        return folder == QLatin1String("/") || file.startsWith(folder + QLatin1Char('/'));
    };
    for (const QString& f : files) {
        while (!holds(f))
            folder = QFileInfo(folder).absolutePath();
    }
    const qsizetype cut = folder == QLatin1String("/") ? 1 : folder.size() + 1;
    QStringList parts{folder};
    for (const QString& f : files)
        parts << f.mid(cut);
    return parts.join(QChar(0));
}

QString qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // Qt shows its own pattern list after the description; drop one the description already carries.
        QString desc = parts[i];
        desc.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)\\s*$")));
        out << QStringLiteral("%1 (%2)").arg(desc, patterns);
    }
    return out.join(QStringLiteral(";;"));
}

int Service::msgBox(const QString& prompt, int style, const QString& title, QWidget* parent)
{
    const int buttons = style & 0x07;
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    if (buttons == OKCancel)
        set = QMessageBox::Ok | QMessageBox::Cancel;
    else if (buttons == YesNoCancel)
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    else if (buttons == YesNo)
        set = QMessageBox::Yes | QMessageBox::No;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (style & 0x70) {
    case Critical: icon = QMessageBox::Critical; break;
    case Question: icon = QMessageBox::Question; break;
    case Exclamation: icon = QMessageBox::Warning; break;
    case Information: icon = QMessageBox::Information; break;
    default: break;
    }
    const QString caption = title.isEmpty() ? QStringLiteral("PellumPlayer") : title;
    TitledBox box(icon, caption, QString(), set, parent);
    // Every box is wide enough for its whole title, up to the screen's width; a title wider than that
    // is told again above the text, so that what it says is read whole.
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() : 1024;
    box.titleWidth = qMin(widthForTitle(caption, &box), room);
    const QString text = widthForTitle(caption, &box) > room ? caption + QStringLiteral("\n\n") + prompt : prompt;
    if (text.contains(QLatin1Char('\t'))) {
        box.setTextFormat(Qt::RichText);
        box.setText(columns(text));
    } else {
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return OK;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    default: return Cancel;
    }
}

QString Service::textBox(bool password, const QString& prompt, const QString& title, const QString& defaultText,
                         QWidget* parent)
{
    QInputDialog box(parent);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("PellumPlayer") : title);
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(prompt);
    box.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    box.setTextValue(defaultText);
    // The prompt may carry a name or a language file's text: shown as written, never as markup.
    for (QLabel* l : box.findChildren<QLabel*>())
        l->setTextFormat(Qt::PlainText);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

QString Service::fileDialog(bool save, const QString& filter, int flags, QWidget* parent, const QString& folder)
{
    return desktopFileDialog(save, filter, flags, parent, folder);
}

void setService(Service* service) { chosen = service; }

int MsgBox(const QString& prompt, int style, const QString& title, QWidget* parent)
{
    return service().msgBox(prompt, style, title, parent);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, QWidget* parent)
{
    return service().textBox(false, prompt, title, defaultText, parent);
}

QString PasswordBox(const QString& prompt, const QString& title, QWidget* parent)
{
    return service().textBox(true, prompt, title, QString(), parent);
}

QString ShowOpen(const QString& filter, int flags, QWidget* parent, const QString& folder)
{
    return service().fileDialog(false, filter, flags, parent, folder);
}

QString ShowSave(const QString& filter, int flags, QWidget* parent, const QString& folder)
{
    return service().fileDialog(true, filter, flags, parent, folder);
}

}  // namespace Dialogs
