// Message boxes on a real display: each shows the icon of the style it is given (none, critical,
// question, exclamation, information) and the buttons of that style, answered by a real key; the
// Folder Info totals stand in one column under each other.
#include "player/compact/find.h"
#include "tests/player_fixture.h"
#include "tests/xlane/xsession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

QMessageBox* shownBox()
{
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// What the X server shows of a widget.
QImage onScreen(QWidget* w)
{
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where each line of text in a picture of a label starts its last column: the first inked pixel
// after a gap wider than the spaces between words.
QList<int> lastColumnStarts(const QImage& img)
{
    const QRgb paper = img.pixel(0, 0);
    auto inked = [&](int x, int y) { return qGray(img.pixel(x, y)) < qGray(paper) - 60; };
    QList<int> starts;
    int y = 0;
    while (y < img.height()) {
        auto rowInked = [&](int row) {
            for (int x = 0; x < img.width(); ++x)
                if (inked(x, row))
                    return true;
            return false;
        };
        if (!rowInked(y)) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < img.height() && rowInked(y))
            ++y;
        int start = -1, gap = 0;
        for (int x = 0; x < img.width(); ++x) {
            bool ink = false;
            for (int r = top; r < y && !ink; ++r)
                ink = inked(x, r);
            if (ink) {
                if (start < 0 || gap > 8)
                    start = x;
                gap = 0;
            } else {
                ++gap;
            }
        }
        starts << start;
    }
    return starts;
}

// The frame the window manager puts round a window (_NET_FRAME_EXTENTS: left, right, top, bottom), as
// the server holds it now; empty when none is set yet.
QList<long> frameExtents(const QWidget* w)
{
    QList<long> out;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return out;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, Window(w->winId()), XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 4 && data)
        for (unsigned long i = 0; i < 4; ++i)
            out << reinterpret_cast<long*>(data)[i];
    if (data)
        XFree(data);
    XCloseDisplay(d);
    return out;
}

// The title bar the window manager draws above a window, as the screen shows it: the frame's top above
// where the X server has the window's inside.
QImage titleBar(const QWidget* w)
{
    const QRect inside = XSession::windowGeometry(w->winId());
    const QList<long> frame = frameExtents(w);
    if (inside.isEmpty() || frame.size() != 4 || frame[2] <= 0)
        return QImage();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, inside.x() - int(frame[0]), inside.y() - int(frame[2]), inside.width() + int(frame[0] + frame[1]),
                     int(frame[2]))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The title bar once the window manager has drawn it: the same in two looks a moment apart, and
// other than `before` where that is given.
QImage settledTitleBar(const QWidget* w, const QImage& before = QImage())
{
    QImage last;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        XInput::settle(100);
        const QImage now = titleBar(w);
        // A bar of one colour is the screen behind a window not yet drawn there.
        QSet<QRgb> colours;
        for (int y = 0; y < now.height() && colours.size() < 3; ++y)
            for (int x = 0; x < now.width() && colours.size() < 3; ++x)
                colours.insert(now.pixel(x, y));
        const bool drawn = colours.size() >= 3;
        if (drawn && now == last && now != before)
            return now;
        last = now;
    }
    return last;
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 24 && qAbs(qGreen(a) - qGreen(b)) <= 24 && qAbs(qBlue(a) - qBlue(b)) <= 24;
}

// What the window manager's title bar needs, measured on the screen in a wide window with that title:
// the width of the title as drawn (where the bar differs from the same window's with no title), and the
// width of what else the bar holds (the icon at its left end, the buttons at its right end).
struct TitleNeeds {
    int text = 0;
    int ends = 0;
};
TitleNeeds titleAsDrawn(const QString& title)
{
    QWidget ref;
    ref.resize(1100, 80);
    ref.move(60, 60);
    ref.setWindowTitle(title);
    ref.show();
    if (!QTest::qWaitForWindowExposed(&ref))
        return {};
    ref.activateWindow();
    (void)QTest::qWaitFor([&] { return XSession::activeWindow() == ref.winId(); }, 3000);
    const QImage with = settledTitleBar(&ref);
    ref.setWindowTitle(QStringLiteral(" "));
    const QImage without = settledTitleBar(&ref, with);
    if (with.size() != without.size() || with.height() == 0)
        return {};
    int left = with.width(), right = -1;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (!near(with.pixel(x, y), without.pixel(x, y))) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    // The ends: from the bar's middle, where the plain bar stops on either side.
    const int mid = without.width() / 2;
    auto plain = [&](int x) {
        for (int y = 0; y < without.height(); ++y)
            if (!near(without.pixel(x, y), without.pixel(mid, y)))
                return false;
        return true;
    };
    int iconEnd = mid, buttonsStart = mid;
    while (iconEnd > 0 && plain(iconEnd - 1))
        --iconEnd;
    while (buttonsStart + 1 < without.width() && plain(buttonsStart + 1))
        ++buttonsStart;
    if (right < left)
        return {};
    return {right - left + 1, iconEnd + (without.width() - 1 - buttonsStart)};
}

}  // namespace

class TestXMessageBox : public QObject {
    Q_OBJECT
    PlayerFixture fx;

private slots:
    void cleanup() { releaseWindows(); }

    void iconOfTheStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");  // a QStyle::StandardPixmap, or -1 for none
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK only, no icon") << 0 << -1 << int(QMessageBox::Ok) << "Return" << int(Dialogs::OK);
        QTest::newRow("critical") << 16 << int(QStyle::SP_MessageBoxCritical) << int(QMessageBox::Ok) << "Return" << int(Dialogs::OK);
        QTest::newRow("question, yes and no") << 36 << int(QStyle::SP_MessageBoxQuestion)
                                              << int(QMessageBox::Yes | QMessageBox::No) << "n" << int(Dialogs::No);
        QTest::newRow("exclamation, OK and Cancel") << 49 << int(QStyle::SP_MessageBoxWarning)
                                                    << int(QMessageBox::Ok | QMessageBox::Cancel) << "Escape" << int(Dialogs::Cancel);
        QTest::newRow("information") << 64 << int(QStyle::SP_MessageBoxInformation) << int(QMessageBox::Ok) << "Return"
                                     << int(Dialogs::OK);
    }
    void iconOfTheStyle()
    {
        QFETCH(int, style);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(QString, keyName);
        QFETCH(int, answer);
        fx.freshEnv();
        int result = -1;
        QImage iconShown, expected;
        QImage inkOnScreen;
        bool iconVisible = false;
        int shownButtons = 0;
        whileModal([&] { result = Dialogs::MsgBox("Something to tell", style, "Title"); },
                   [&] {
                       QMessageBox* box = shownBox();
                       if (!box || !QTest::qWaitForWindowExposed(box))
                           return;
                       XInput::settle(300);
                       shownButtons = int(box->standardButtons());
                       auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
                       iconVisible = label && label->isVisible() && !label->pixmap().isNull();
                       if (iconVisible && icon >= 0) {
                           const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
                           expected = box->style()
                                          ->standardIcon(QStyle::StandardPixmap(icon), nullptr, box)
                                          .pixmap(QSize(size, size), box->devicePixelRatio())
                                          .toImage();
                           iconShown = label->pixmap().toImage();
                           inkOnScreen = onScreen(label);
                       }
                       XInput::key(keyName);
                   });
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(shownButtons, buttons);
        QCOMPARE(result, answer);
        QCOMPARE(iconVisible, icon >= 0);
        if (icon >= 0) {
            // The style's own picture for that icon, and the server shows it where the icon stands:
            // the picture laid on the box's background, within the rounding of the display's colours.
            QCOMPARE(iconShown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
            QCOMPARE(inkOnScreen.size(), expected.size());
            QImage laid(expected.size(), QImage::Format_RGB32);
            laid.fill(inkOnScreen.pixel(0, 0));
            QPainter(&laid).drawImage(0, 0, expected);
            int off = 0, inked = 0;
            for (int y = 0; y < laid.height(); ++y)
                for (int x = 0; x < laid.width(); ++x) {
                    const QRgb a = laid.pixel(x, y), b = inkOnScreen.pixel(x, y);
                    if (qAbs(qRed(a) - qRed(b)) > 12 || qAbs(qGreen(a) - qGreen(b)) > 12 || qAbs(qBlue(a) - qBlue(b)) > 12)
                        ++off;
                    if (b != inkOnScreen.pixel(0, 0))
                        ++inked;
                }
            QVERIFY2(off == 0, qPrintable(QString("%1 pixels differ from the icon").arg(off)));
            QVERIFY(inked > laid.width() * laid.height() / 4);
        }
    }

    // A box is wide enough for its whole title: the title bar shows the title as the window manager
    // draws it in a window with room to spare, not cut short.
    void titleShownWhole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("path is invalid") << "Path is invalid" << "/nowhere";
        QTest::newRow("folder info of a long path")
            << "Folder Info for: /home/somebody/Music/Collected works/Disc 2 of 3 (remastered)" << "Total folders: 1";
        QTest::newRow("wider text than title") << "Note" << "A prompt that is much wider than the title of its box";
    }
    void titleShownWhole()
    {
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        fx.freshEnv();
        const TitleNeeds needs = titleAsDrawn(title);
        QVERIFY(needs.text > 0 && needs.ends > 0);
        int frameWidth = 0;
        whileModal([&] { Dialogs::MsgBox(prompt, Dialogs::Critical, title); },
                   [&] {
                       QMessageBox* box = shownBox();
                       if (!box || !QTest::qWaitForWindowExposed(box))
                           return;
                       (void)QTest::qWaitFor([&] { return frameExtents(box).size() == 4; }, 3000);
                       XInput::settle(200);
                       const QList<long> frame = frameExtents(box);
                       if (frame.size() == 4)
                           frameWidth = XSession::windowGeometry(box->winId()).width() + int(frame[0] + frame[1]);
                       XInput::key("Return");
                   });
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The bar's ends, the title, and a little room on either side of it (the bar's own spacing).
        const int needed = needs.ends + needs.text + 8;
        QVERIFY2(frameWidth >= needed,
                 qPrintable(QString("the box's frame is %1 pixels wide; its title bar needs %2 (the title takes %3)")
                                .arg(frameWidth)
                                .arg(needed)
                                .arg(needs.text)));
    }

    // A name in a prompt or a title is shown as written, in a message box and in an input box.
    void namesShowAsWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("message box") << "msgbox";
        QTest::newRow("message box in columns") << "columns";
        QTest::newRow("input box") << "input";
    }
    void namesShowAsWritten()
    {
        QFETCH(QString, kind);
        fx.freshEnv();
        QImage pm(60, 30, QImage::Format_RGB32);
        pm.fill(qRgb(255, 0, 255));
        const QString picture = fx.env->path("picture.png");
        QVERIFY(pm.save(picture));
        const QString name = QStringLiteral("/nowhere/<img src=\"%1\" width=\"600\" height=\"300\">x.mp3").arg(picture);
        QString shownText;
        int pictureDots = -1;
        whileModal(
            [&] {
                if (kind == "input")
                    Dialogs::InputBox("Rename " + name, "Rename");
                else
                    Dialogs::MsgBox(kind == "columns" ? "File:\t" + name : "File not found: " + name, 0, name);
            },
            [&] {
                QWidget* box = QApplication::activeModalWidget();
                if (!box || !QTest::qWaitForWindowExposed(box))
                    return;
                XInput::settle(300);
                const QImage shot = QGuiApplication::primaryScreen()
                                        ->grabWindow(0, box->x(), box->y(), box->frameGeometry().width(),
                                                     box->frameGeometry().height())
                                        .toImage()
                                        .convertToFormat(QImage::Format_RGB32);
                pictureDots = 0;
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x)
                        pictureDots += (shot.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
                for (QLabel* l : box->findChildren<QLabel*>())
                    if (l->isVisible() && !l->text().isEmpty()) {
                        QTextDocument doc;
                        if (l->textFormat() == Qt::PlainText ||
                            (l->textFormat() == Qt::AutoText && !Qt::mightBeRichText(l->text())))
                            doc.setPlainText(l->text());
                        else
                            doc.setHtml(l->text());
                        shownText += doc.toPlainText();
                    }
                XInput::key("Escape");
            });
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(pictureDots, 0);
        QVERIFY2(shownText.contains(name), qPrintable(shownText));
    }

    // Folder Info: the counts start in one column, whatever the labels' widths.
    void folderInfoTotalsLineUp()
    {
        Form1& f = fx.fresh();
        (void)f;
        const QString root = fx.env->path("tree");
        for (const char* d : {"a", "b", "a/c", "a/c/d"})
            QVERIFY(QDir().mkpath(root + "/" + QString::fromLatin1(d)));
        for (int i = 0; i < 12; ++i)
            fx.env->writeFile(QString("tree/a/f%1.txt").arg(i), "x");
        find& w = find::instance();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Dialogs::answer(root);
        QList<int> starts;
        QString text;
        whileModal([&] { w.mnuFolderInfo->trigger(); },
                   [&] {
                       QMessageBox* box = shownBox();
                       if (!box || !QTest::qWaitForWindowExposed(box))
                           return;
                       XInput::settle(300);
                       auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                       if (label) {
                           starts = lastColumnStarts(onScreen(label));
                           text = label->text();
                       }
                       XInput::key("Return");
                   });
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY2(text.contains("Total folders: ") && text.contains("Total files: "), qPrintable(text));
        QCOMPARE(Dialogs::shown().last().text, QStringLiteral("Total folders: \t4\r\nTotal files: \t12"));
        QCOMPARE(starts.size(), 2);
        QVERIFY2(starts[0] > 0 && qAbs(starts[0] - starts[1]) <= 1,
                 qPrintable(QString("the counts start at %1 and %2").arg(starts[0]).arg(starts[1])));
    }
};

PELLUM_XLANE_MAIN(TestXMessageBox)

#include "test_xmessagebox.moc"
