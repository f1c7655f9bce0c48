// Texts about twice as long as the English ones (a German language file for the main window, its menus,
// the compact windows and the add-files dialog), on a real display: every label of the main window's
// strip stays on the screen and readable at the normal window size, Exit among them; the compact list
// window's Import and Export buttons read differently, each on two lines; the opening hint shows
// whole where the window gives it room.
#include "tests/player_fixture.h"
#include "tests/xlane/xsession.h"
#include "ui/captionfit.h"
#include "ui/twips.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

namespace {

// As a translator writes them: about twice the English length.
const QByteArray German =
    "[language]\r\n"
    "file=Datei und Listen\r\nactions=Aktionen zum Abspielen\r\noptions=Einstellungen\r\n"
    "capture=Bild aufnehmen\r\nvolume=Lautstärkeregler\r\nmenu=Menü ausblenden\r\n"
    "about=Über das Programm\r\nexit=Programm beenden\r\n"
    "open=Datei öffnen\r\nopenurl=Adresse öffnen\r\nplay=Abspielen\r\nplayvcd=Video-CD abspielen\r\n"
    "playdvd=DVD abspielen\r\nadditems=Einträge hinzufügen\r\nclearitems=Liste leeren\r\n"
    "list=Wiedergabeliste\r\nimportlist=Wiedergabeliste importieren\r\n"
    "exportlist=Wiedergabeliste exportieren\r\nrecentfiles=Zuletzt geöffnete Dateien\r\n"
    "pause=Anhalten\r\nstop=Beenden der Wiedergabe\r\nmagnify=Vergrößern\r\nprevioussong=Vorheriges Stück\r\n"
    "nextsong=Nächstes Stück\r\nshuffle=Zufällige Reihenfolge\r\nrepeatall=Alle wiederholen\r\n"
    "clearlist=Liste vorher leeren\r\nshowlist=Leiste anzeigen\r\nfullscreen=Vollbild\r\n"
    "language=Sprachen\r\nreadme=Liesmich\r\nhome=Startseite\r\n"
    "label1=Klicken Sie auf „Datei öffnen“ oder „Einträge hinzufügen“, um eine Mediendatei zu öffnen\r\n"
    "text1=Willkommen beim besten Pellumplayer, den es gibt\r\n"
    "ok=OK\r\ncancel=Abbrechen\r\nadd=Hinzufügen\r\nopenfolder=Ordner öffnen\r\n"
    "createshortcut=Verknüpfung erstellen\r\ndeleteshortcut=Verknüpfung löschen\r\n"
    "form2label1=Ausgewählte Einträge werden hinzugefügt, ohne Auswahl alle Einträge.\r\n";

// What the screen shows where `w` stands.
QImage onScreen(const QWidget* w, const QRect& area)
{
    const QPoint at = w->mapToGlobal(area.topLeft());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Where the white text of a label lies in a picture of it.
QRect whiteInk(const QImage& image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200)
                r |= QRect(x, y, 1, 1);
        }
    return r;
}

// Where two pictures of one place differ.
QRect changed(const QImage& a, const QImage& b)
{
    QRect r;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y)
        for (int x = 0; x < qMin(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 40 || qAbs(qGreen(p) - qGreen(q)) > 40 || qAbs(qBlue(p) - qBlue(q)) > 40)
                r |= QRect(x, y, 1, 1);
        }
    return r;
}

// The ink of `text` printed alone in `font`, black on white.
QRect inkOf(const QString& text, const QFont& font)
{
    QImage image(1600, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(20, 50), text);
    p.end();
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 215)
                r |= QRect(x, y, 1, 1);
    return r;
}

// Where the dark ink of a button's caption lies (the button's border lines two pixels round left out).
QRect darkInk(const QImage& image)
{
    QRect r;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                r |= QRect(x, y, 1, 1);
    return r;
}

QWidget* tipWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmToolTip") && w->isVisible())
            return w;
    return nullptr;
}

}  // namespace

class TestXLongTexts : public QObject {
    Q_OBJECT
    PlayerFixture fx;

    // The main window shown, with the German texts chosen in the language chooser, as a user does.
    Form1& german()
    {
        Form1& f = fx.fresh();
        f.show();
        if (!QTest::qWaitForWindowExposed(&f))
            qWarning("the main window was not exposed");
        fx.env->writeFile("home/deutsch.ini", German);
        Form7& chooser = Form7::instance();
        chooser.File1->setListIndex(0);
        chooser.Command1_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        XInput::moveTo(f.frameGeometry().bottomRight() + QPoint(60, 60));
        XInput::settle(300);
        return f;
    }

private slots:
    void cleanup() { releaseWindows(); }

    // Every label of the strip at the normal window size: inside the strip and the window, apart from
    // the others, its text on the screen as its font prints it, readable, and told whole in its tooltip
    // where it is shortened. No two read the same.
    void everyStripLabelOnScreen()
    {
        Form1& f = german();
        QVERIFY(!(f.windowState() & Qt::WindowMaximized));
        QCOMPARE(f.size(), QSize(Twips::toPx(10185), Twips::toPx(7440)));
        const QStringList whole{"Datei und Listen", "Aktionen zum Abspielen", "Einstellungen", "Bild aufnehmen",
                                "Lautstärkeregler", "Menü ausblenden", "Über das Programm", "Programm beenden"};
        const QRect strip = f.Frame2->rect();
        const QRect window = f.rect();
        QStringList shown;
        int lastRight = -1;
        for (int i = 0; i < f.Label1.size(); ++i) {
            QLabel* l = f.Label1[i];
            const QString where = QStringLiteral("label %1 \"%2\": ").arg(i).arg(whole[i]);
            QVERIFY2(l->isVisible(), qPrintable(where + "not shown"));
            QVERIFY2(strip.contains(l->geometry()),
                     qPrintable(where + QStringLiteral("stands at %1..%2 of a strip %3 wide")
                                            .arg(l->x())
                                            .arg(l->geometry().right())
                                            .arg(strip.width())));
            const QRect inWindow(l->mapTo(&f, QPoint(0, 0)), l->size());
            QVERIFY2(window.contains(inWindow), qPrintable(where + "runs out of the window"));
            QVERIFY2(l->x() > lastRight, qPrintable(where + "lies over the label before it"));
            lastRight = l->geometry().right();
            QVERIFY2(l->font().pointSizeF() >= CaptionFit::MinimumPoints - 1e-6, qPrintable(where + "too small to read"));
            // What it shows: the whole text, or a shortened one that its tooltip tells whole.
            const QString text = l->text();
            if (text != whole[i]) {
                QVERIFY2(text.endsWith(QChar(0x2026)) || text.startsWith(QChar(0x2026)),
                         qPrintable(where + text));
                QCOMPARE(l->toolTip(), whole[i]);
            }
            QVERIFY2(!shown.contains(text), qPrintable(where + "reads as another label: " + text));
            shown << text;
            // The screen shows that text in the label's place, as its font prints it: where the screen
            // changes when the label is hidden, as wide and high as the text's ink.
            const QImage with = onScreen(l, l->rect());
            l->hide();
            XInput::settle(200);
            const QImage without = onScreen(l, l->rect());
            l->show();
            XInput::settle(200);
            const QRect seen = changed(with, without);
            const QRect expected = inkOf(text, l->font());
            QVERIFY2(qAbs(seen.width() - expected.width()) <= 2 && qAbs(seen.height() - expected.height()) <= 2,
                     qPrintable(where + QStringLiteral("the screen shows %1 by %2 pixels of text, \"%3\" takes %4 by %5")
                                            .arg(seen.width())
                                            .arg(seen.height())
                                            .arg(text)
                                            .arg(expected.width())
                                            .arg(expected.height())));
        }
        QVERIFY(f.Label1.last()->text().startsWith(QStringLiteral("Programm")) ||
                f.Label1.last()->text().startsWith(QChar(0x2026)));

        // Maximised, the strip has room again: the labels show whole.
        f.showMaximized();
        QVERIFY(QTest::qWaitFor([&] { return f.Frame2->width() > strip.width() + 200; }, 5000));
        XInput::settle(300);
        for (int i = 0; i < f.Label1.size(); ++i)
            QCOMPARE(f.Label1[i]->text(), whole[i]);
    }

    // The compact list window's Import and Export buttons: each caption on two lines (its first word
    // alone is wider than the button), and the two read differently on the screen.
    void importAndExportReadDifferently()
    {
        german();
        Form6& w = Form6::instance();
        w.show();
        w.raise();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        XInput::settle(300);
        QCOMPARE(w.Command1->property("Caption").toString(), QStringLiteral("Wiedergabeliste importieren"));
        QCOMPARE(w.Command2->property("Caption").toString(), QStringLiteral("Wiedergabeliste exportieren"));
        const QImage import = onScreen(w.Command1, w.Command1->rect());
        const QImage exportButton = onScreen(w.Command2, w.Command2->rect());
        QVERIFY2(import != exportButton, "the two buttons look the same");
        for (QWidget* b : {w.Command1, w.Command2}) {
            // Two lines: the caption's ink reaches down half as far again as one line's in the
            // largest font it could have.
            const QRect ink = darkInk(onScreen(b, b->rect()));
            const int oneLine = inkOf(b->property("Caption").toString(), b->font()).height();
            QVERIFY2(ink.height() * 2 >= oneLine * 3,
                     qPrintable(QStringLiteral("%1: %2 pixels of ink down, one line takes %3")
                                    .arg(b->objectName())
                                    .arg(ink.height())
                                    .arg(oneLine)));
            // Resting on it: a caption cut short tells itself whole in the tip.
            XInput::moveTo(b->mapToGlobal(b->rect().center()) + QPoint(1, 1));
            XInput::moveTo(b->mapToGlobal(b->rect().center()));
            XInput::settle(1200);
            if (QWidget* tip = tipWindow())
                QCOMPARE(tip->findChild<QLabel*>(QStringLiteral("lblTip"))->text().trimmed(),
                         b->property("Caption").toString());
            XInput::moveTo(w.frameGeometry().bottomRight() + QPoint(60, 60));
            XInput::settle(200);
        }
    }

    // The opening hint with the window maximised: whole, not cut, at the label's own size.
    void openingHintWholeWithRoom()
    {
        Form1& f = german();
        f.showMaximized();
        QVERIFY(QTest::qWaitFor([&] { return f.windowState() & Qt::WindowMaximized; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return f.width() > Twips::toPx(10185) + 200; }, 5000));
        XInput::settle(500);
        QLabel* hint = f.Label4;
        const QString text = hint->text();
        QVERIFY2(text.startsWith(QStringLiteral("●Klicken Sie")), qPrintable(text));
        const QRect seen = whiteInk(onScreen(hint, hint->rect()));
        const QRect expected = inkOf(text, hint->font());
        QVERIFY2(qAbs(seen.width() - expected.width()) <= 2,
                 qPrintable(QStringLiteral("the screen shows %1 pixels of the hint, whole it takes %2 (the label is %3 wide)")
                                .arg(seen.width())
                                .arg(expected.width())
                                .arg(hint->width())));
        QVERIFY(hint->toolTip().isEmpty());
    }
};

PELLUM_XLANE_MAIN(TestXLongTexts)
#include "test_xlongtexts.moc"
