// A media engine that cannot start (libmpv's mpv_initialize fails, made so by a shim put before the
// library when this suite runs): the user is told once that playback is not available, and no window
// takes that for clips that cannot be played: every row stays, in the windows and in afore.pellum.
#include "platform/programfolder.h"
#include "player/playlistfile.h"
#include "tests/player_fixture.h"

class NoEngineTest : public QObject {
    Q_OBJECT
    PlayerFixture fx;

    static int engineNotices()
    {
        int n = 0;
        for (const Dialogs::Shown& d : Dialogs::shown())
            n += d.kind == "msgbox" && d.text.startsWith("Playback is not available: the media engine (libmpv) "
                                                         "could not be started (error -1");
        return n;
    }

private slots:
    void rowsStayWhenTheEngineCannotStart()
    {
        fx.freshEnv();
        QStringList paths;
        for (int i = 0; i < 5; ++i)
            paths << writeWav(fx.env->path(QStringLiteral("t%1.wav").arg(i)), 1.0);
        paths << fx.env->writeFile("clip.rm", QByteArray(6000, '\x33'));
        QVERIFY(PlayListFile::write(ProgramFolder::file("afore.pellum"), paths));
        const QByteArray saved = fx.env->readFile(ProgramFolder::file("afore.pellum"));

        // The main window: a click on row 1.
        Module1::Main(QString());
        Form1& f = Form1::instance();
        QVERIFY(f.isVisible());
        QTest::mouseClick(f.List2->viewport(), Qt::LeftButton, {},
                          f.List2->visualRect(f.List2->model()->index(1, 0)).center());
        QVERIFY(waitFor([] { return engineNotices() == 1; }));
        // The status timer's ticks drop no row (the drop would come at the next tick).
        QVERIFY(waitForTicks(f.Timer1, 3));
        QCOMPARE(f.List1->items(), paths);
        QCOMPARE(f.List2->ListCount(), paths.size());
        QCOMPARE(f.Label3->text(), QStringLiteral("Stopped"));

        // The RealMedia window: its row stays too, past the window's own tick.
        f.List2->setListIndex(5);
        QVERIFY(RmF::instance().isVisible());
        QVERIFY(waitForTicks(RmF::instance().Timer1, 2));
        QCOMPARE(f.List1->items(), paths);

        f.exitc_Click();
        QCOMPARE(fx.env->readFile(ProgramFolder::file("afore.pellum")), saved);

        // The compact player, started anew on the same list in the same run: its rows stay, and the user
        // is not told again.
        releaseWindows();
        Module1::Main(QStringLiteral("/J"));
        Form6& list = Form6::instance();
        list.show();
        QCOMPARE(list.List1->items(), paths);
        list.List1->setListIndex(2);
        QVERIFY(waitForTicks(pellum::instance().TTk, 3));  // the compact player's status ticks drop no row
        QCOMPARE(list.List1->items(), paths);
        QCOMPARE(Form5::instance().mk->PlayState(), 0);
        QCOMPARE(engineNotices(), 1);
    }
};

QTEST_MAIN(NoEngineTest)
#include "test_noengine.moc"
