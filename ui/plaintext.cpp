#include "ui/plaintext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QToolTip>

namespace {

// Sees each tooltip request before the widget does. The toolkit shows a tooltip as rich text when its
// text might be markup; such a text is shown here through its escaped form instead.
class TipFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        auto* help = static_cast<QHelpEvent*>(event);
        QString text = w->toolTip();
        QRect area;
        auto* view = w->parentWidget() ? qobject_cast<QAbstractItemView*>(w->parentWidget()) : nullptr;
        if (view && view->viewport() == w) {
            const QModelIndex index = view->indexAt(help->pos());
            text = index.data(Qt::ToolTipRole).toString();
            area = view->visualRect(index);
        }
        if (text.isEmpty() || !Qt::mightBeRichText(text))
            return false;  // the toolkit shows it as it is
        QToolTip::showText(help->globalPos(), PlainText::asRich(text), w, area, w->toolTipDuration());
        return true;
    }
};

}  // namespace

namespace PlainText {

void labelsOf(QWidget* window)
{
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->textFormat() == Qt::AutoText)
            l->setTextFormat(Qt::PlainText);
}

QString asRich(const QString& text)
{
    QString lines = text.toHtmlEscaped();
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return QStringLiteral("<p style=\"white-space:pre\">") + lines + QStringLiteral("</p>");
}

void ensureTips()
{
    static QPointer<TipFilter> filter;
    if (filter || !qApp)
        return;
    filter = new TipFilter(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace PlainText
