// The skin chooser on real files: the SKIN folder, preview, Apply, Load picture, Default and Delete,
// and pictures that cannot be loaded.
#include "platform/programfolder.h"
#include "tests/player_fixture.h"
#include "ui/twips.h"

#include <QDir>
#include <QFile>

namespace {

// A face of `size` whose corner colour (magenta) lies outside its shape.
QImage face(QSize size, QRgb body)
{
    // Magenta fills the whole picture first, and only the inside 10 pixels in from each edge is
    // then painted with `body`, so the corners stay magenta. For 640 x 480, the body covers x
    // 10..629 and y 10..469. A side of 20 pixels or less runs no loop and leaves the picture all
    // magenta.
    QImage pic(size, QImage::Format_RGB32);
    pic.fill(Qt::magenta);
    for (int y = 10; y < size.height() - 10; ++y)
        for (int x = 10; x < size.width() - 10; ++x)
            pic.setPixel(x, y, body);
    return pic;
}

}  // namespace

// Every test reaches the skin chooser from the compact window of a fresh environment, and the
// windows are released after each one, so the next test starts with new instances.
class SkinsTest : public QObject {
    Q_OBJECT
    PlayerFixture fx;

    // The "vitrif" setting stored as True is what makes Apply cut the window to the picture's
    // shape (see applyShapesOnlyWithTheOption). "/J" starts the player in compact mode, and
    // Label14_Click of that window brings up the chooser that is returned.
    Skins& open(bool shaped = true)
    {
        fx.freshEnv();
        if (shaped)
            SettingsStore::SaveSetting("vitrif", "True");
        Module1::Main("/J");
        pellum::instance().Label14_Click();
        return Skins::instance();
    }
    // The parent folder is made first because "pics/..." does not exist yet. QImage picks the file
    // format from the suffix, so the ".bmp" names give bitmaps.
    QString picture(const QString& name, QSize size, QRgb body = qRgb(20, 40, 60))
    {
        const QString path = fx.env->path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        face(size, body).save(path);
        return path;
    }
    // Refresh first, so that a file written after the chooser opened is listed. A name that is not
    // listed gives index -1.
    void select(Skins& s, const QString& name)
    {
        s.File1->Refresh();
        s.File1->setListIndex(int(s.File1->items().indexOf(name)));
    }

private slots:
    // Qt Test calls cleanup after each test function and after each data row.
    void cleanup() { releaseWindows(); }

    void firstUseMakesTheSkinFolder()
    {
        Skins& s = open();
        QVERIFY(QFileInfo(ProgramFolder::file("SKIN")).isDir());
        QCOMPARE(s.SkinFolder, ProgramFolder::file("SKIN"));
        QCOMPARE(s.File1->ListCount(), 0);
        QCOMPARE(s.Label1->text(), QStringLiteral("Current Skin : "));
        QCOMPARE(s.Command1->text(), QStringLiteral("Apply"));
        QCOMPARE(s.Command3->text(), QStringLiteral("Load picture"));
        s.Command1_Click();  // nothing clicked, nothing loaded: nothing happens
        // 591 x 443 is the built-in face. Apply with nothing selected leaves it, and leaves the
        // "skin" setting empty.
        QCOMPARE(pellum::instance().size(), QSize(591, 443));
        QCOMPARE(SettingsStore::GetSetting("skin"), QString());
    }

    void applyShapesOnlyWithTheOption_data()
    {
        QTest::addColumn<bool>("shaped");
        QTest::newRow("shaped") << true;
        QTest::newRow("rectangular") << false;
    }
    // The same 640 x 480 face is applied with and without the shape option. Only the shaped run
    // gets a mask: one that leaves out the magenta corner and keeps the body.
    void applyShapesOnlyWithTheOption()
    {
        QFETCH(bool, shaped);
        Skins& s = open(shaped);
        picture("home/SKIN/round.bmp", QSize(640, 480));
        select(s, "round.bmp");
        QCOMPARE(s.SelectedSkin, ProgramFolder::file("SKIN") + "/round.bmp");
        QVERIFY(!s.Image1->pixmap().isNull());  // preview
        s.Command1_Click();
        pellum& p = pellum::instance();
        QCOMPARE(p.size(), QSize(640, 480));
        QCOMPARE(p.Picture1->geometry(), QRect(0, 0, 640, 480));
        QCOMPARE(p.mask().isEmpty(), !shaped);
        if (shaped) {
            // (3, 3) lies in the 10-pixel magenta border, and (320, 240) lies in the body.
            QVERIFY(!p.mask().contains(QPoint(3, 3)));
            QVERIFY(p.mask().contains(QPoint(320, 240)));
        }
        QCOMPARE(SettingsStore::GetSetting("skin"), s.SelectedSkin);
        QVERIFY(!loadk::isLoaded() || !loadk::instance().isVisible());
    }

    // A picture picked from outside the skin folder is copied over the same-named face.bmp there
    // (100 x 100 becomes 620 x 460), then selected and applied.
    void loadPictureReplacesAndApplies()
    {
        Skins& s = open();
        picture("home/SKIN/face.bmp", QSize(100, 100));
        const QString picked = picture("pics/face.bmp", QSize(620, 460), qRgb(200, 10, 10));
        Dialogs::answer(picked);
        s.Command3_Click();
        QCOMPARE(Dialogs::shown().last().text, QStringLiteral("Images|*.jpg;*.bmp;*.gif"));
        const QString inFolder = ProgramFolder::file("SKIN") + "/face.bmp";
        QCOMPARE(s.SelectedSkin, inFolder);
        QCOMPARE(QImage(inFolder).size(), QSize(620, 460));
        QCOMPARE(s.File1->items(), QStringList{"face.bmp"});
        // No ".part" file may remain beside the copy once Load picture is done.
        QVERIFY(!QFile::exists(inFolder + ".part"));
        QCOMPARE(pellum::instance().size(), QSize(620, 460));
        QCOMPARE(SettingsStore::GetSetting("skin"), inFolder);
        // A picture picked from the skin folder itself stays there.
        Dialogs::answer(inFolder);
        s.Command3_Click();
        // Picking the folder's own file again leaves it unchanged and keeps the window at 620 x
        // 460.
        QCOMPARE(QImage(inFolder).size(), QSize(620, 460));
        QCOMPARE(pellum::instance().size(), QSize(620, 460));
    }

    void loadPictureCancelledAppliesTheSelection()
    {
        Skins& s = open();
        picture("home/SKIN/a.bmp", QSize(600, 450));
        select(s, "a.bmp");
        // An empty answer stands for a cancelled file dialog. The selected a.bmp is still applied.
        Dialogs::answer(QString());
        s.Command3_Click();
        QCOMPARE(pellum::instance().size(), QSize(600, 450));
    }

    // A selection that cannot be loaded as a picture is named in a message; the window and the setting
    // stay as they were.
    void unloadablePicture_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("deleted by Delete") << "deleted";
        QTest::newRow("not a picture") << "garbage";
        QTest::newRow("not a picture, Load picture") << "load";
    }
    void unloadablePicture()
    {
        QFETCH(QString, how);
        Skins& s = open();
        // good.bmp is applied first, so that there is a face and a setting for the failure to
        // leave alone.
        picture("home/SKIN/good.bmp", QSize(600, 450));
        select(s, "good.bmp");
        s.Command1_Click();
        if (how == "deleted") {
            picture("home/SKIN/bad.bmp", QSize(50, 50));
            select(s, "bad.bmp");
            // Delete removes the file and its list row but keeps SelectedSkin, so the Apply below
            // names a missing file.
            s.Command5_Click();
            QVERIFY(!QFile::exists(s.SelectedSkin));
            QCOMPARE(s.File1->items(), QStringList{"good.bmp"});
            QCOMPARE(s.SelectedSkin, ProgramFolder::file("SKIN") + "/bad.bmp");  // kept
        } else if (how == "garbage") {
            fx.env->writeFile("home/SKIN/bad.gif", "GIF89a but nothing more");
            select(s, "bad.gif");
        }
        // `named` is the path the message must contain: the selection for the two Apply cases, or
        // the picked file for Load picture.
        QString named = s.SelectedSkin;
        if (how == "load") {
            named = fx.env->writeFile("pics/bad.gif", "GIF89a but nothing more");
            // Two answers are queued: the file dialog takes the path, and the message box takes
            // OK.
            Dialogs::answer(named);
            Dialogs::answer(Dialogs::OK);
            s.Command3_Click();
            // Refused, it is neither copied into the skin folder nor listed, and the selection stays.
            QVERIFY(!QFile::exists(ProgramFolder::file("SKIN") + "/bad.gif"));
            QCOMPARE(s.File1->items(), QStringList{"good.bmp"});
            QCOMPARE(s.SelectedSkin, ProgramFolder::file("SKIN") + "/good.bmp");
        } else {
            Dialogs::answer(Dialogs::OK);
            s.Command1_Click();
        }
        QCOMPARE(Dialogs::shown().last().kind, QStringLiteral("msgbox"));
        QVERIFY(Dialogs::shown().last().text.contains(named));
        QCOMPARE(pellum::instance().size(), QSize(600, 450));
        QCOMPARE(SettingsStore::GetSetting("skin"), ProgramFolder::file("SKIN") + "/good.bmp");
    }

    // A face smaller than the place of the compact window's controls would leave "●Power", "Byebye" and
    // "Skins" outside the window: such a picture is refused with a message and the current skin stays.
    void pictureTooSmallForTheControls_data()
    {
        QTest::addColumn<QString>("how");     // "apply" or "load"
        QTest::addColumn<QSize>("size");      // absolute, or added to the controls' extent when relative
        QTest::addColumn<bool>("relative");
        QTest::addColumn<bool>("refused");
        QTest::newRow("300 x 200, Apply") << "apply" << QSize(300, 200) << false << true;
        QTest::newRow("300 x 200, Load picture") << "load" << QSize(300, 200) << false << true;
        QTest::newRow("one pixel too narrow") << "apply" << QSize(-1, 0) << true << true;
        QTest::newRow("one pixel too short, Load picture") << "load" << QSize(0, -1) << true << true;
        QTest::newRow("just large enough") << "apply" << QSize(0, 0) << true << false;
        QTest::newRow("just large enough, Load picture") << "load" << QSize(0, 0) << true << false;
    }
    // The smallest face the controls allow is measured from the window itself. Each direct child
    // except Picture1 adds its geometry to `extent`, since Picture1 is made the size of the face.
    // QRect's right() and bottom() are the last pixel inside, hence the +1. For a control extent
    // ending at x 499 and y 399, a relative (-1, 0) gives 499 x 400: one pixel too narrow.
    void pictureTooSmallForTheControls()
    {
        QFETCH(QString, how);
        QFETCH(QSize, size);
        QFETCH(bool, relative);
        QFETCH(bool, refused);
        Skins& s = open();
        pellum& p = pellum::instance();
        const QList<QWidget*> controls = p.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QRect extent;
        for (const QWidget* c : controls)
            if (c != p.Picture1)
                extent |= c->geometry();
        if (relative)
            size += QSize(extent.right() + 1, extent.bottom() + 1);
        // A 640 x 480 face is applied first, as the skin that a refusal must keep.
        picture("home/SKIN/good.bmp", QSize(640, 480));
        select(s, "good.bmp");
        s.Command1_Click();
        const QString good = s.SelectedSkin;
        QCOMPARE(p.size(), QSize(640, 480));

        Dialogs::clearScript();
        QString path;
        if (how == "apply") {
            path = picture("home/SKIN/small.bmp", size);
            select(s, "small.bmp");
            // OK answers the refusal message. When the picture is taken, no message comes and the
            // answer is left unused.
            Dialogs::answer(Dialogs::OK);
            s.Command1_Click();
        } else {
            path = picture("pics/small.bmp", size);
            Dialogs::answer(path);
            Dialogs::answer(Dialogs::OK);
            s.Command3_Click();
            const QString copy = ProgramFolder::file("SKIN") + "/small.bmp";
            // A refused picture is neither copied into the skin folder nor listed; a face taken stays.
            QCOMPARE(QFile::exists(copy), !refused);
            QCOMPARE(s.File1->items().contains("small.bmp"), !refused);
            // When the picture is taken, the copy in the skin folder becomes the path expected in
            // the setting.
            if (!refused)
                path = copy;
            QCOMPARE(s.SelectedSkin, refused ? good : copy);
        }
        QList<Dialogs::Shown> messages;
        for (const Dialogs::Shown& d : Dialogs::shown())
            if (d.kind == "msgbox")
                messages << d;
        if (refused) {
            QCOMPARE(messages.size(), 1);
            QVERIFY(messages[0].text.contains(path));
            QVERIFY(messages[0].text.contains(QStringLiteral("too small")));
            // The message gives the picture's own size, for instance "300 x 200".
            QVERIFY(messages[0].text.contains(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
            QCOMPARE(p.size(), QSize(640, 480));
            QCOMPARE(p.SkinPicture().size(), QSize(640, 480));
            QCOMPARE(SettingsStore::GetSetting("skin"), good);
        } else {
            QCOMPARE(messages.size(), 0);
            QCOMPARE(p.size(), size);
            QCOMPARE(SettingsStore::GetSetting("skin"), path);
        }
        // Whether the picture was taken or refused, every control still lies inside the window.
        for (const QWidget* c : controls)
            QVERIFY2(p.rect().contains(c->geometry()), qPrintable(c->objectName()));
        // The next start shows the same face.
        releaseWindows();
        Module1::Main("/J");
        QCOMPARE(pellum::instance().size(), refused ? QSize(640, 480) : size);
    }

    void defaultReloadsTheCompactWindow()
    {
        Skins& s = open();
        picture("home/SKIN/good.bmp", QSize(600, 450));
        select(s, "good.bmp");
        s.Command1_Click();
        pellum* before = &pellum::instance();
        // Twips::toPx turns the 4500 x 3000 twip place into pixels. The settings below store the
        // place in twips.
        before->move(Twips::toPx(4500), Twips::toPx(3000));
        Form6::instance().List1->AddItem("/m/a.wav");
        // Default clears the "skin" setting and runs the compact window's unload, which stores its
        // place. It then loads a new window at the built-in 591 x 443 in that same place, while
        // the list window and its rows stay.
        s.Command4_Click();
        QCOMPARE(SettingsStore::GetSetting("skin"), QString());
        QCOMPARE(SettingsStore::GetSetting("pellumleft"), QStringLiteral("4500"));  // the unload step ran
        QCOMPARE(SettingsStore::GetSetting("pellumtop"), QStringLiteral("3000"));
        pellum& after = pellum::instance();
        QVERIFY(&after != before);
        QVERIFY(after.isVisible());
        QCOMPARE(after.size(), QSize(591, 443));
        QCOMPARE(after.pos(), QPoint(Twips::toPx(4500), Twips::toPx(3000)));
        QCOMPARE(Form6::instance().List1->items(), QStringList{"/m/a.wav"});  // the list window stays
        // Exit unloads the chooser.
        s.Command2_Click();  // Exit
        QVERIFY(!Skins::isLoaded());
    }

    // Deleting the face in use changes nothing until the next load. The next start falls back to
    // the built-in 591 x 443, yet the chooser still names good.bmp as the current skin.
    void skinDeletedWhileInUseGivesTheBuiltInFaceNextTime()
    {
        Skins& s = open();
        picture("home/SKIN/good.bmp", QSize(600, 450));
        select(s, "good.bmp");
        s.Command1_Click();
        s.Command5_Click();
        QCOMPARE(pellum::instance().size(), QSize(600, 450));  // the face stays until the next load
        releaseWindows();
        Module1::Main("/J");
        QCOMPARE(pellum::instance().size(), QSize(591, 443));
        pellum::instance().Label14_Click();
        QCOMPARE(Skins::instance().Label1->text(), QStringLiteral("Current Skin : good.bmp"));
    }
};

// QTEST_MAIN gives the program a main that makes the application object and runs every private
// slot of SkinsTest.
QTEST_MAIN(SkinsTest)
#include "test_skins.moc"
