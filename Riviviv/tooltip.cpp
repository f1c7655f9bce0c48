/*
 * Shows one borderless, always-on-top tip window beside the mouse pointer, made on first use and
 * kept per thread behind a guarded pointer, with a flag recording whether it is up. ShowToolTip
 * fits the label to the padded, trimmed text and sizes the window to the label. It then places the
 * window 20 pixels below the pointer, moving it left or above when it would run past the screen's
 * edge.
 */
#include "tooltip.h"

#include "olecolor.h"
#include "vbmath.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace {
constexpr int TwipsPerPixel = 15;
thread_local bool shown = false;
// QPointer turns null once the window is deleted, so ShowToolTip makes a new one.
thread_local QPointer<frmToolTip> window;
}  // namespace

frmToolTip::frmToolTip()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmToolTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // 675 / 15 = 45 and 255 / 15 = 17 pixels.
    resize(675 / TwipsPerPixel, 255 / TwipsPerPixel);
    lblTip = new QLabel(QStringLiteral("ToolTip "), this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setTextFormat(Qt::PlainText);  // a host's tip may carry a name: shown as written
    lblTip->move(0, 0);
    lblTip->resize(615 / TwipsPerPixel, 255 / TwipsPerPixel);
    lblTip->setAutoFillBackground(true);
    QPalette pal = lblTip->palette();
    pal.setColor(QPalette::Window, Brimlet::oleColor(0x80000018));
    pal.setColor(QPalette::WindowText, Brimlet::oleColor(0x80000008));
    lblTip->setPalette(pal);
}

namespace modAPI {

bool ToolTipShown() { return shown; }
void setToolTipShown(bool s) { shown = s; }
frmToolTip* toolTipWindow() { return window.data(); }

void unloadToolTip()
{
    // QPointer nulls itself after the delete; deleting null does nothing.
    delete window.data();
    shown = false;
}

void ShowToolTip(const QString& text)
{
    const QPoint pointer = QCursor::pos();
    // Empty text leaves both the window and the flag as they were.
    if (text.isEmpty())
        return;
    if (shown && window)
        window->hide();
    else if (!window)
        window = new frmToolTip;
    frmToolTip* tip = window.data();
    tip->lblTip->setText(QLatin1Char(' ') + text.trimmed() + QLatin1Char(' '));
    tip->lblTip->adjustSize();
    tip->lblTip->resize(tip->lblTip->width(), tip->lblTip->height() + 1);
    tip->resize(tip->lblTip->size());

    // Screen measures in twips, the pointer in pixels of its screen.
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect g = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const long screenW = long(g.width()) * TwipsPerPixel;
    const long screenH = long(g.height()) * TwipsPerPixel;
    const long x = pointer.x() - g.x();
    const long y = pointer.y() - g.y();
    const long winW = long(tip->width()) * TwipsPerPixel;
    const long winH = long(tip->height()) * TwipsPerPixel;
    // Example: a 100 px tip with the pointer at x 1900 on a 1920 px screen: 28500 + 1500 > 28800,
    // so dx = -100.
    const long dx = TwipsPerPixel * x + winW > screenW ? -Brimlet::roundHalfEven(double(winW) / TwipsPerPixel) : 0;
    const long dy = TwipsPerPixel * (y + 20) + winH > screenH ? -Brimlet::roundHalfEven(double(winH) / TwipsPerPixel) : 20;
    tip->move(int(g.x() + x + dx), int(g.y() + y + dy));
    tip->raise();
    tip->show();
    shown = true;
}

}  // namespace modAPI
