/*
 * The compact mode's frameless video window has a red caption strip that drags the window, the
 * media player mk filling the rest, and an About link with restore and close buttons at the right
 * end of the strip. Form_Resize lays all of them out again from the window's size on every resize
 * and state change. When a clip ends, mk_EndOfStream records it in the settings slots f0 to f15
 * and moves the play list window's CurrentIndex on. It wraps to the first row only when the main
 * window's en option is checked, and otherwise has pellum show or hide this window and restart its
 * title.
 */
#include "player/compact/form5.h"

#include "platform/media/mediaplayer.h"
#include "platform/settings.h"
#include "player/compact/form6.h"
#include "player/compact/glyphs.h"
#include "player/compact/pellum.h"
#include "player/form1.h"
#include "player/frmabout.h"
#include "player/she.h"
#include "ui/twips.h"
#include "ui/windowdrag.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QWindow>

namespace {

// A fully transparent back turns automatic filling off, so the parent's background shows through
// the label or frame.
void colours(QWidget* w, const QColor& text, const QColor& back)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Window, back);
    w->setPalette(pal);
    w->setAutoFillBackground(back.alpha() != 0);
}

QPushButton* glyphButton(QWidget* parent, const char* name, Glyphs::Kind kind)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    // This sets only a size, 300 by 240 twips; Form_Resize gives the button its place.
    Twips::place(b, QRect(0, 0, 300, 240));
    b->setIcon(QIcon(Glyphs::draw(kind, Qt::black, QSize(14, 14))));
    b->setIconSize(QSize(14, 14));
    return b;
}

}  // namespace

Form5::Form5()
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("PellumPlayer"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    colours(this, Qt::white, Qt::black);
    // The window is 7000 by 7000 twips, the same size pellum's soh gives it.
    resize(Twips::toPx(7000), Twips::toPx(7000));

    const QFont times(QStringLiteral("Times New Roman"), 9);
    // Design pieces that lie under the player.
    Label2 = new QLabel(QStringLiteral("PellumPlayer@Just for you"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(times);
    colours(Label2, Qt::white, Qt::transparent);
    Twips::place(Label2, QRect(240, 600, 3000, 255));
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    colours(Shape1, Qt::white, Qt::transparent);
    Twips::place(Shape1, QRect(180, 420, 3300, 1200));
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(QPixmap(QStringLiteral(":/compact/video.png")));
    Twips::place(Picture1, QRect(2400, 900, 960, 960));

    mk = new MediaPlayer(this);
    mk->setObjectName(QStringLiteral("mk"));

    Label1 = new SkinLabel(QStringLiteral(" PellumPlayer"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(times);
    colours(Label1, QColor(255, 192, 192), QColor(192, 0, 0));  // &HC0C0FF on &HC0
    // The caption strip also serves as the handle that drags the frameless window.
    WindowDrag::attach(Label1);
    Label3 = new SkinLabel(QStringLiteral("About"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(times);
    colours(Label3, Qt::white, Qt::transparent);
    Label3->setCursor(Qt::PointingHandCursor);
    // The about window is modal: it opens once the press has been handled.
    Label3->pressed = [](const QPoint&) {
        QMetaObject::invokeMethod(qApp, [] { frmAbout::instance().showModal(); }, Qt::QueuedConnection);
    };
    Command1 = glyphButton(this, "Command1", Glyphs::Close);
    Command2 = glyphButton(this, "Command2", Glyphs::Restore);
    Command1->setToolTip(QStringLiteral("Close"));
    connect(Command1, &QPushButton::clicked, this, &Form5::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form5::Command2_Click);
    connect(mk, &MediaPlayer::EndOfStream, this, &Form5::mk_EndOfStream);
    // This lays the children out once for the first size; later sizes come through resizeEvent and
    // changeEvent.
    Form_Resize();
}

void Form5::Form_Load()
{
    // Reading the main window's icon creates it, hidden, when the compact mode starts first.
    setWindowIcon(Form1::instance().windowIcon());
    // The caption spans the full width as soon as the window loads, before any resize event
    // reaches Form_Resize.
    Label1->resize(width(), Label1->height());
}

void Form5::Form_Resize()
{
    const int w = Twips::fromPx(width()), h = Twips::fromPx(height());
    Twips::place(Label1, QRect(0, 0, w, 240));
    // The player starts under the 240-twip caption and overhangs the left edge by 30 twips and the
    // right edge by 70. It is as tall as the whole window, so its bottom 240 twips lie below the
    // window's edge.
    Twips::place(mk, QRect(-30, 240, w + 100, h));
    if (windowState() & Qt::WindowMaximized)
        mk->setDisplaySize(MediaPlayer::DisplayFullScreen);
    // Worked for w = 7000, restore takes 6300 to 6600, close 6620 to 6920 and About 5500 to 6200.
    // They are raised below so that mk, placed over them, does not cover them.
    Twips::place(Command2, QRect(w - 700, 0, 300, 240));
    Twips::place(Command1, QRect(w - 700 + 300 + 20, 0, 300, 240));
    Twips::place(Label3, QRect(w - 1500, 0, 700, 240));
    Label3->raise();
    Command1->raise();
    Command2->raise();
}

void Form5::resizeEvent(QResizeEvent* e)
{
    VbForm::resizeEvent(e);
    Form_Resize();
}

void Form5::changeEvent(QEvent* e)
{
    VbForm::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void Form5::closeEvent(QCloseEvent* e)
{
    // Closed by the window manager, the window only hides, as its own close button does.
    e->ignore();
    Command1_Click();
}

void Form5::Command1_Click()
{
    // The state is cleared before hiding, so the window comes back at its normal size the next
    // time it is shown.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    hide();
}

void Form5::Command2_Click()
{
    // Any of the three enlarged or minimized states goes back to normal with the picture fitted.
    // From normal the window maximizes, and Form_Resize then switches the picture to full screen.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
        showNormal();
        mk->setDisplaySize(MediaPlayer::DisplayFit);
    } else {
        showMaximized();
    }
}

void Form5::mk_EndOfStream()
{
    Addrecent();
    Form6& list = Form6::instance();
    // From -1, when nothing has played yet, the step lands on row 0.
    ++list.CurrentIndex;
    const int n = list.List1->ListCount();
    // Rows removed under the current index count as the end of the list.
    if (list.CurrentIndex >= n) {
        // Without the option the list stops at its end: the index stays past the last row and
        // nothing more plays.
        if (!Form1::instance().en->Checked())
            return;
        list.CurrentIndex = 0;
        // A wrap only sets the selection; soh and marquee are not called from here.
        if (n > 0)
            list.List1->setListIndex(0);
        return;
    }
    if (list.CurrentIndex >= 0)
        list.List1->setListIndex(list.CurrentIndex);
    pellum& compact = pellum::instance();
    compact.soh();
    compact.marquee();
}

void Form5::Addrecent()
{
    const Form6& list = Form6::instance();
    // The check reads the name of the list's selected row, while the slot written below gets mk's
    // file name. Names whose first five letters are avseq or music, in any case, are not recorded.
    const QString head = SHE::FileNameOf(list.List1->List(list.List1->ListIndex())).left(5).toLower();
    if (head == QLatin1String("avseq") || head == QLatin1String("music"))
        return;
    QStringList old;
    // Slots f0 to f14 are all read before any is written, because the new order overwrites them.
    for (int i = 0; i < 15; ++i)
        old << SettingsStore::GetSetting(QStringLiteral("f") + QString::number(i));
    // One write of the settings file for all the slots: the end of an item is no wait for the disk.
    QList<QPair<QString, QString>> recent{{QStringLiteral("f0"), mk->FileName()}};
    // Each old slot i is written to slot i + 1, from f0 to f1 up to f14 to f15, so the previous
    // f15 drops out. An old slot that is empty is not written.
    for (int i = 1; i <= 15; ++i)
        if (!old.at(i - 1).isEmpty())
            recent.append({QStringLiteral("f") + QString::number(i), old.at(i - 1)});
    SettingsStore::SaveSettings(recent);
}
