// Names shown as they are written: a row, a file name, a language file's text that looks like markup
// is shown character for character in every label, status line, tooltip and marquee, and the picture
// the markup names is never read from disk.
#include "tests/player_fixture.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

namespace {

// The picture the markup names: one colour that nothing else in the windows shows.
const QRgb kPictureColour = qRgb(255, 0, 255);

// The markup, naming the picture at `src`.
QString markup(const QString& src)
{
    return QStringLiteral("<img src=\"%1\" width=\"600\" height=\"300\">").arg(src);
}

int pictureDots(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += (rgb.pixel(x, y) & 0xFFFFFF) == (kPictureColour & 0xFFFFFF);
    return n;
}

QLabel* shownTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}

}  // namespace

class PlainNamesTest : public QObject {
    Q_OBJECT
    PlayerFixture fx;
    QString picture_;   // its full path
    QString oldFolder_;

    // What a label paints: its text as it is, with no picture.
    static void paintsAsWritten(QLabel* l, const QString& literal)
    {
        QVERIFY2(l->text().contains(literal), qPrintable(l->objectName() + ": " + l->text()));
        const QImage shown = l->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(pictureDots(shown), 0);
        // The same label made to print its text as plain text paints the same pixels.
        const Qt::TextFormat was = l->textFormat();
        l->setTextFormat(Qt::PlainText);
        const QImage plain = l->grab().toImage().convertToFormat(QImage::Format_RGB32);
        l->setTextFormat(was);
        QVERIFY2(shown == plain, qPrintable(l->objectName() + QStringLiteral(" does not show its text as written")));
    }

    // The tooltip that a rest of the pointer at `at` in `w` shows: the whole text as it is.
    static void tipAsWritten(QWidget* w, const QPoint& at, const QString& whole)
    {
        QToolTip::hideText();
        QTRY_VERIFY(!shownTip());
        QHelpEvent e(QEvent::ToolTip, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &e);
        QLabel* tip = nullptr;
        QTRY_VERIFY((tip = shownTip()) != nullptr);
        QTextDocument doc;
        if (tip->textFormat() == Qt::PlainText || (tip->textFormat() == Qt::AutoText && !Qt::mightBeRichText(tip->text())))
            doc.setPlainText(tip->text());
        else
            doc.setHtml(tip->text());
        QCOMPARE(doc.toPlainText(), whole);
        QCOMPARE(pictureDots(tip->grab().toImage()), 0);
        QToolTip::hideText();
    }

private slots:
    void init()
    {
        fx.freshEnv();
        QImage pm(60, 30, QImage::Format_RGB32);
        pm.fill(kPictureColour);
        picture_ = fx.env->path("picture.png");
        QVERIFY(pm.save(picture_));
        // A name with a relative source names the picture in the working folder.
        oldFolder_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(fx.env->root()));
    }
    void cleanup()
    {
        QToolTip::hideText();
        releaseWindows();
        QDir::setCurrent(oldFolder_);
    }

    // The markup would show the picture: the check sees it, so its passing means something.
    void theFixtureShowsThePictureAsMarkup()
    {
        QLabel l(markup(picture_));
        l.resize(200, 100);
        QVERIFY(pictureDots(l.grab().toImage()) > 1000);
    }

    // A missing row clicked: the "File not found:" line, its tooltip (the line is cut short), the
    // passed-over status line and the window title.
    void missingRowClicked()
    {
        Form1& f = Form1::instance();
        f.show();
        const QString a = QStringLiteral("/nowhere/") + markup(picture_) + QStringLiteral("x.mp3");
        const QString b = QStringLiteral("/nowhere/") + markup(QStringLiteral("picture.png")) + QStringLiteral("y.mp3");
        PlayerFixture::add(f, {a, b});
        f.List2->setListIndex(0);
        QCOMPARE(f.Label4->text(), "File not found: " + a);
        paintsAsWritten(f.Label4, a);
        tipAsWritten(f.Label4, f.Label4->rect().center(), "File not found: " + a);
        QVERIFY(waitFor([&] { return f.Label5->text().contains(b); }));
        paintsAsWritten(f.Label5, b);
        QCOMPARE(f.windowTitle(), "PellumPlayer >> File not found: " + a);
    }

    // A file whose name is markup: the list's tooltip names it as it is.
    void listTooltipOfAFile()
    {
        Form1& f = Form1::instance();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QString name = markup(QStringLiteral("picture.png")) + QStringLiteral("x.wav");
        const QString file = writeWav(fx.env->path(name), 0.5);
        PlayerFixture::add(f, {file});
        f.List2->doItemsLayout();
        const QPoint row(8, f.List2->visualRect(f.List2->model()->index(0, 0)).center().y());
        QMouseEvent move(QEvent::MouseMove, QPointF(row), f.List2->viewport()->mapToGlobal(QPointF(row)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.List2->viewport(), &move);
        QVERIFY2(f.List2->ToolTipText().startsWith(name + " Size:"), qPrintable(f.List2->ToolTipText()));
        tipAsWritten(f.List2->viewport(), row, f.List2->ToolTipText());
    }

    // A language file's values: the label strip, the welcome line, the opening hint and the skin
    // buttons' tooltips.
    void languageTexts()
    {
        const QString value = markup(QStringLiteral("picture.png")) + QStringLiteral("Text");
        Module1::LanguagePath() = fx.env->writeFile("home/lang.ini", "[language]\r\nfile=" + value.toUtf8() +
                                                                           "\r\ntext1=" + value.toUtf8() +
                                                                           "\r\nadditems=" + value.toUtf8() +
                                                                           "\r\nlabel1=" + value.toUtf8() + "\r\n");
        Form1& f = Form1::instance();
        f.show();
        QCOMPARE(f.Label1[0]->text(), value);
        paintsAsWritten(f.Label1[0], value);
        paintsAsWritten(f.Label5, value);
        paintsAsWritten(f.Label4, value);
        tipAsWritten(f.Image5[0], QPoint(2, 2), value + "...");
    }

    // The compact window's marquee and the video window's caption show the row's name.
    void compactMarqueeAndCaption()
    {
        Module1::Main(QStringLiteral("/J"));
        const QString name = markup(QStringLiteral("picture.png")) + QStringLiteral("x.wav");
        const QString file = writeWav(fx.env->path(name), 30.0);
        Form6::instance().List1->AddItems({file});
        Form6::instance().List1->setListIndex(0);
        QVERIFY(waitFor([] { return Form5::instance().mk->PlayState() == 2; }));
        pellum& p = pellum::instance();
        QVERIFY(p.Label7->text().contains(QStringLiteral("<img")));
        paintsAsWritten(p.Label7, p.Label7->text());
        paintsAsWritten(Form5::instance().Label1, name);  // "PellumPlayer >> " and the path, or the name
    }

    // The language chooser names the chosen file.
    void languageChooserNamesTheFile()
    {
        const QString name = markup(QStringLiteral("picture.png")) + QStringLiteral(".ini");
        const QString path = fx.env->writeFile("home/" + name, "[language]\r\n");
        SettingsStore::SaveSetting(QStringLiteral("inifn"), path);
        Form7& w = Form7::instance();
        paintsAsWritten(w.Label1, name);
    }

    // Every label of every window prints its text as plain text, whatever text it is given later.
    void everyWindowsLabelsArePlain()
    {
        Form1::instance();
        QList<QWidget*> windows{&Form1::instance(), &Form2::instance(), &Form6::instance(), &Form5::instance(),
                                &pellum::instance(), &find::instance(),  &Skins::instance(), &Cs::instance(),
                                &ListEdit::instance(), &Form7::instance(), &frmAbout::instance(), &loadk::instance(),
                                &Radio::instance(), &Dabs::instance(), &Form4::instance(), &SCRSET::instance()};
        for (QWidget* w : windows)
            for (QLabel* l : w->findChildren<QLabel*>())
                QVERIFY2(l->textFormat() == Qt::PlainText,
                         qPrintable(w->objectName() + QLatin1Char('.') + l->objectName()));
    }
};

QTEST_MAIN(PlainNamesTest)
#include "test_plainnames.moc"
