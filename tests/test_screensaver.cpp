// The screen saver and its settings on real picture folders: the main window's Start (from the menu and
// the skin button) with the stored settings and their defaults, the interval that is no number of
// seconds, the picture tick (one picture, files that are no pictures, Random reaching the two effects
// the settings window does not list, no effect at all, no tick during a transition), the end by keys
// and clicks, the password prompt, closing during a transition, the end of the program during one, the
// desktop's own screen saver held off meanwhile (a stand-in for the desktop's service on a session bus
// of this suite's own), and the settings window: its defaults and stored values, Random, Change...,
// View, Apply and Cancel, the drives and a folder that is gone.
#include "platform/desktop/screen.h"
#include "platform/drives/drives.h"
#include "tests/player_fixture.h"
#include "tests/support/filewrites.h"
#include "ui/dirlistbox.h"
#include "ui/drivelistbox.h"
#include "ui/filelistbox.h"
#include "ui/picturebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QSettings>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The desktop's screen-saver service, as this suite's own session bus offers it.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Each Inhibit and UnInhibit call is kept as one line of text, in the order it came, so a test
    // can compare the exact sequence; fresh() empties it before every test.
    QStringList calls;
public slots:
    // main() exports this slot as a D-Bus method through ExportAllSlots. Only the caller's name is
    // recorded, not the reason. The reply is always the cookie 77, so "UnInhibit 77" later proves
    // the same cookie was handed back.
    uint Inhibit(const QString& app, const QString& reason)
    {
        calls << QStringLiteral("Inhibit ") + app;
        (void)reason;
        return 77;
    }
    // The cookie is recorded as a number, so the expected line "UnInhibit 77" matches only when
    // the player returns the value that Inhibit gave it.
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit ") + QString::number(cookie); }
};

// main() sets this only when its own bus is in use and both the object and the service name were
// registered. It stays null otherwise, and the tests then skip or leave out every check on the
// desktop's saver.
FakeScreenSaver* desktopSaver = nullptr;

// The pattern alternates on the parity of x/3 + y/2. For example, (0,0) gives 0 and colour b,
// (3,0) gives 1 and colour a, and (3,2) gives 2 and colour b again. Any shift, crop or scaling of
// such an image changes many pixels, so an exact QImage comparison catches it.
QImage stripes(QSize size, QRgb a, QRgb b)
{
    // RGB32 is the same format that seen() converts a grab to, so == compares the pixels of like
    // images.
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, (x / 3 + y / 2) % 2 ? a : b);
    return img;
}

}  // namespace

class ScreenSaverTest : public QObject {
    Q_OBJECT
    PlayerFixture fx;
    // fresh() sets this to an absolute path inside the test's surroundings, and the drive table
    // maps drive C: to it.
    QString c;  // the folder of drive C:

    // Fresh surroundings whose drive C: is a folder of the test, and D: a drive with no disc.
    void fresh()
    {
        fx.freshEnv();
        c = fx.env->path("C");
        QDir().mkpath(c);
        // C: is a fixed drive rooted at c. D: is a CD-ROM with a device but no root path, which is
        // the drive with no disc that drives() chooses. cleanup() puts the real table back with
        // std::nullopt.
        Drives::setTableForTests(QList<Drives::Drive>{{'C', Drives::Fixed, c, {}}, {'D', Drives::CdRom, {}, "/dev/sr9"}});
        // A step watcher left behind by an earlier test would otherwise fire during this test's
        // transitions.
        SHE::setStepWatcherForTests({});
        // Earlier tests also called Inhibit and UnInhibit, so the list is emptied here; each test
        // then compares only its own calls.
        if (desktopSaver)
            desktopSaver->calls.clear();
    }
    // QImage::save picks the file format from the extension (".png" here). A write that fails
    // stops the whole run with qFatal, rather than letting a test pass on a folder that is empty.
    QString picture(const QString& name, const QImage& img)
    {
        // The name is relative to the test's surroundings; "C/only.png", for example, lands in the
        // folder of drive C:.
        const QString path = fx.env->path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!img.save(path))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // The saver on `folder`, loaded and shown (not modally), with the tick left to the test.
    SCR1& saverOn(const QString& folder, int effect = 0)
    {
        // saverOn() is used by tests that do not go through Start. They call Timer1_Timer()
        // themselves, one tick at a time.
        SCR1& s = SCR1::instance();
        s.File1->setPath(folder);
        s.setInterval(0);
        // EffectIndex is a qint16. Tests pass -1 for no transition and 0 to 30 for the effects
        // that Random can draw.
        s.EffectIndex = qint16(effect);
        // show() returns at once, unlike Start, which waits in a modal window; the test can
        // therefore go on and tick by hand.
        s.show();
        return s;
    }
    // What the saver shows where its picture is.
    static QImage seen(SCR1& s)
    {
        // Picture1 sits at the saver's top-left corner, so grabbing that rectangle gives exactly
        // the picture shown there.
        const QSize size = s.Picture1->size();
        // Before any picture is shown, Picture1 has no size. The null QImage returned then is what
        // the tests read as "nothing shown".
        if (size.isEmpty())
            return QImage();
        // The grab is converted to RGB32 so it compares equal to images made by stripes() or
        // filled with black.
        return s.grab(QRect(QPoint(0, 0), size)).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Runs `during` once the modal window that `open` shows is up.
private slots:
    // Qt runs this after every test function and every data row, so no watcher, window or drive
    // table leaks into the next one.
    void cleanup()
    {
        SHE::setStepWatcherForTests({});
        releaseWindows();
        // std::nullopt puts back the real table of drives that the tests replaced.
        Drives::setTableForTests(std::nullopt);
    }

    // --- Start from the main window ---

    void startWithNoSettings_data()
    {
        // Each row runs startWithNoSettings once: through the menu action and through the skin's
        // image button.
        QTest::addColumn<bool>("skinButton");
        QTest::newRow("menu") << false;
        QTest::newRow("skin button") << true;
    }
    // The folder "c:\" (drive C:), 2000 ms and effect 0; the first picture comes at the first tick.
    void startWithNoSettings()
    {
        QFETCH(bool, skinButton);
        fresh();
        Form1& f = Form1::instance();
        // This is the only file in C:, so the first tick can show nothing else.
        const QImage img = stripes({40, 30}, qRgb(10, 200, 30), qRgb(250, 250, 0));
        picture("C/only.png", img);
        QString path;
        // -9 is neither an effect index nor the -1 of no effect, so a read that never took place
        // cannot pass for the default 0.
        int interval = 0, effect = -9;
        bool fullScreen = false, noPointer = false, blackFirst = false, shownAtTick = false;
        qint64 shownAfterMs = 0;
        QStringList whileRunning;
        // The first lambda starts the saver; the second runs while the saver's modal window is up.
        // Everything is copied into locals there, because the checks after whileModal run only
        // once the saver has ended.
        whileModal(
            [&] { skinButton ? f.Image10->clicked() : f.scrs->trigger(); },
            [&] {
                SCR1& s = SCR1::instance();
                // The clock counts from the moment the modal window is up until the picture
                // appears, to show that the picture waits for a timed tick.
                QElapsedTimer clock;
                clock.start();
                path = s.File1->Path();
                interval = s.Timer1->interval();
                effect = s.EffectIndex;
                // All three must hold at once: visible, full screen and frameless.
                fullScreen = s.isVisible() && s.isFullScreen() && (s.windowFlags() & Qt::FramelessWindowHint);
                noPointer = s.cursor().shape() == Qt::BlankCursor;
                // An empty Picture1 before the first tick means the screen starts black.
                blackFirst = s.Picture1->size().isEmpty();
                // This waits up to 5000 ms, well past the 2000 ms interval, for the real timer to
                // bring the picture.
                shownAtTick = waitFor([&] { return seen(s) == img; }, 5000);
                shownAfterMs = clock.elapsed();
                // The calls are read before the end, so the check below can tell that only Inhibit
                // had come while the saver ran.
                if (desktopSaver)
                    whileRunning = desktopSaver->calls;
                // Q is a letter, and endKeys shows that a letter ends an unprotected saver.
                QTest::keyClick(&s, Qt::Key_Q);
            });
        // Whether the saver ends by unloading or by hiding, this check accepts both.
        QVERIFY(!SCR1::isLoaded() || !SCR1::instance().isVisible());
        // The root that Drives reports for C: is compared, not c itself; drives() shows that a
        // root comes with a trailing slash.
        QCOMPARE(path, Drives::find("C:")->root);
        QCOMPARE(interval, 2000);
        QCOMPARE(effect, 0);
        QVERIFY(fullScreen);
        QVERIFY(noPointer);
        QVERIFY(blackFirst);
        QVERIFY(shownAtTick);
        // With a 2000 ms interval, a picture that appeared at once would fail. The bound of 1500
        // ms leaves 500 ms of slack for the timer.
        QVERIFY2(shownAfterMs >= 1500, qPrintable(QString::number(shownAfterMs)));
        // QSKIP comes after every other check, so those checks still ran and had to pass.
        if (!desktopSaver)
            QSKIP("no session bus of our own: the desktop saver was not looked at");
        // While the saver ran, only Inhibit with the application's name had been called. After the
        // end, UnInhibit follows with the cookie 77 that Inhibit returned.
        QCOMPARE(whileRunning, QStringList{"Inhibit PellumPlayer"});
        QCOMPARE(desktopSaver->calls, (QStringList{"Inhibit PellumPlayer", "UnInhibit 77"}));
    }

    void startWithStoredSettings()
    {
        fresh();
        Form1& f = Form1::instance();
        picture("C/Pics/Holiday/a.png", stripes({20, 20}, qRgb(1, 2, 3), qRgb(4, 5, 6)));
        // The folder is stored in drive-letter form with backslashes. It must come back as the
        // matching folder under c, with forward slashes: "C:\Pics\Holiday" becomes c +
        // "/Pics/Holiday".
        SettingsStore::SaveSetting("scrd", "C:\\Pics\\Holiday");
        // The interval is stored as seconds in text: "7" gives a timer of 7000 ms.
        SettingsStore::SaveSetting("scri", "7");
        // Effect 30 is beyond the 29 entries the settings window lists, yet the saver keeps it as
        // stored. settingsLoad shows that the window itself turns 29 into -1.
        SettingsStore::SaveSetting("effect", "30");
        QString path;
        int interval = 0, effect = 0;
        whileModal([&] { f.scrs->trigger(); },
                   [&] {
                       SCR1& s = SCR1::instance();
                       path = s.File1->Path();
                       interval = s.Timer1->interval();
                       effect = s.EffectIndex;
                       // EndScreenSaver ends the saver directly, without a key and without the
                       // password path.
                       s.EndScreenSaver();
                   });
        QCOMPARE(path, c + "/Pics/Holiday");
        QCOMPARE(interval, 7000);
        QCOMPARE(effect, 30);
    }

    void intervalThatIsNoNumber_data()
    {
        QTest::addColumn<QString>("stored");
        // 0 marks a stored text that must be refused. The accepted range is 1 to 3600 seconds
        // inclusive, and fractions are allowed: "2.5" gives 2500 ms and "3600" gives 3600000 ms,
        // while "3601", "0", "-3", "2 s" and "" are refused.
        QTest::addColumn<int>("ms");  // 0: refused
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("with a unit") << "2 s" << 0;
        QTest::newRow("negative") << "-3" << 0;
        QTest::newRow("more than an hour") << "3601" << 0;
        QTest::newRow("a half") << "2.5" << 2500;
        QTest::newRow("an hour") << "3600" << 3600000;
        QTest::newRow("one") << "1" << 1000;
    }
    // An interval that is no number of seconds gets a clear message instead of a saver that never
    // shows a picture.
    void intervalThatIsNoNumber()
    {
        QFETCH(QString, stored);
        QFETCH(int, ms);
        fresh();
        Form1& f = Form1::instance();
        SettingsStore::SaveSetting("scri", stored);
        int interval = 0;
        bool ran = false;
        // Only the refused rows queue an OK for the expected message box. In accepted rows any
        // dialog at all would appear in Dialogs::shown() and fail the check that the list is
        // empty.
        if (ms == 0)
            Dialogs::answer(Dialogs::OK);
        // In refused rows the second lambda must never run, so ran stays false.
        whileModal([&] { f.scrs->trigger(); },
                   [&] {
                       ran = SCR1::instance().isVisible();
                       interval = SCR1::instance().Timer1->interval();
                       SCR1::instance().EndScreenSaver();
                   });
        if (ms == 0) {
            QVERIFY(!ran);
            // After a refusal no saver is left loaded, not even a hidden one.
            QVERIFY(!SCR1::isLoaded());
            QCOMPARE(Dialogs::shown().size(), 1);
            QCOMPARE(Dialogs::shown().first().kind, QStringLiteral("msgbox"));
            QCOMPARE(Dialogs::shown().first().text,
                     QStringLiteral("The interval must be a number of seconds from 1 to 3600."));
        } else {
            QVERIFY(ran);
            QCOMPARE(interval, ms);
            QVERIFY(Dialogs::shown().isEmpty());
        }
    }

    // The saver's load handles pending events once; one that ends it there leaves Start with nothing
    // to show.
    void endedWhileItLoads()
    {
        fresh();
        Form1& f = Form1::instance();
        bool ended = false;
        // This zero-delay timer is posted before Start and fires while the saver loads. Seeing the
        // saver loaded there proves it fired at that moment, and it then ends the saver from
        // inside the load.
        QTimer::singleShot(0, [&] {
            if (SCR1::isLoaded()) {
                SCR1::instance().EndScreenSaver();
                ended = true;
            }
        });
        bool shown = false;
        whileModal([&] { f.scrs->trigger(); },
                   [&] {
                       shown = true;
                       SCR1::instance().EndScreenSaver();
                   });
        QVERIFY(ended);
        // No modal window ever came up, so the second lambda never ran.
        QVERIFY(!shown);
        QVERIFY(!SCR1::isLoaded());
    }

    // --- the tick ---

    // A folder of one picture shows it again at every tick, through a transition over itself.
    void onePictureFolder()
    {
        fresh();
        const QImage img = stripes({30, 24}, qRgb(200, 0, 0), qRgb(0, 0, 200));
        picture("one/p.png", img);
        // Effect 2 is chosen so that a transition with its watched steps runs.
        SCR1& s = saverOn(fx.env->path("one"), 2);
        // The first tick puts the picture up; the second tick's transition then runs over that
        // same picture.
        s.Timer1_Timer();
        QCOMPARE(seen(s), img);
        QImage atStart;
        qint64 steps = 0;
        // The watcher is called with each step number, starting at 0. Step 0 copies Picture1
        // before anything is drawn, and steps ends as the last step plus one, which is the count
        // of steps.
        SHE::setStepWatcherForTests([&](qint64 step) {
            if (step == 0)
                atStart = s.Picture1->Image().copy();
            steps = step + 1;
        });
        s.Timer1_Timer();
        QCOMPARE(atStart, img);  // the previous picture stands behind the transition
        // More than 30 steps prove that a full transition ran even though the picture did not
        // change.
        QVERIFY(steps > 30);
        QCOMPARE(seen(s), img);
    }

    // A new picture comes in over the one before, which serves as the transition's background.
    void previousPictureIsTheBackground()
    {
        fresh();
        const QImage first = stripes({30, 24}, qRgb(200, 0, 0), qRgb(0, 0, 200));
        const QImage second = stripes({20, 30}, qRgb(0, 200, 0), qRgb(9, 9, 9));
        picture("two/a.png", first);
        // A folder that starts with a single picture makes the first tick show a.png for certain.
        SCR1& s = saverOn(fx.env->path("two"), 3);
        s.Timer1_Timer();
        QCOMPARE(seen(s), first);
        // a.png is removed and b.png added, and File1 is refreshed so that its list sees the
        // change; the next tick can then only pick b.png.
        QFile::remove(fx.env->path("two/a.png"));
        picture("two/b.png", second);
        s.File1->Refresh();
        QImage atStart;
        SHE::setStepWatcherForTests([&](qint64 step) {
            if (step == 0)
                atStart = s.Picture1->Image().copy();
        });
        s.Timer1_Timer();
        // Sized to the new picture, showing what of the old one fits, black where it does not reach.
        QImage expected(20, 30, QImage::Format_RGB32);
        expected.fill(Qt::black);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 20; ++x)
                expected.setPixel(x, y, first.pixel(x, y));
        QCOMPARE(atStart, expected);
        QCOMPARE(seen(s), second);
    }

    void filesThatAreNoPictures_data()
    {
        // Each row names the files put into the folder. A name starting with '.' is a real picture
        // in its own colours; every other name except good.png holds plain text.
        QTest::addColumn<QStringList>("files");
        QTest::newRow("empty folder") << QStringList();
        QTest::newRow("a text file") << QStringList{"notes.txt"};
        QTest::newRow("garbage named as a picture") << QStringList{"broken.jpg"};
        QTest::newRow("a picture and garbage") << QStringList{"good.png", "broken.jpg"};
        // A hidden file is none of the folder's pictures, though it is one.
        QTest::newRow("a hidden picture") << QStringList{".hidden.png"};
        QTest::newRow("a picture and a hidden one") << QStringList{"good.png", ".hidden.png"};
    }
    // A file that is no picture ends its tick quietly, with no change on screen; a hidden picture is
    // never drawn.
    void filesThatAreNoPictures()
    {
        QFETCH(QStringList, files);
        fresh();
        const QString folder = fx.env->path("mixed");
        QDir().mkpath(folder);
        const QImage good = stripes({16, 12}, qRgb(1, 100, 1), qRgb(100, 1, 1));
        // The hidden picture gets colours unlike good.png's, so that if it were ever drawn it
        // would be counted as "other".
        for (const QString& name : files)
            name == "good.png"      ? (void)picture("mixed/good.png", good)
            : name.startsWith('.') ? (void)picture("mixed/" + name, stripes({16, 12}, qRgb(200, 200, 0), qRgb(0, 0, 90)))
                                   : (void)fx.env->writeFile("mixed/" + name, "this is no picture\n");
        // Effect 5 means any picture that is shown comes in through a transition.
        SCR1& s = saverOn(folder, 5);
        QSet<QString> shown;
        // Up to 40 ticks, stopping at the first that shows good.png. Each tick is recorded as
        // nothing (a null grab), good, or other.
        for (int i = 0; i < 40; ++i) {
            s.Timer1_Timer();
            const QImage now = seen(s);
            shown.insert(now.isNull() ? QStringLiteral("nothing") : now == good ? QStringLiteral("good")
                                                                                 : QStringLiteral("other"));
            if (now == good)
                break;
        }
        // These extra ticks land on files that fail, and the screen must keep good.png through
        // them.
        for (int i = 0; i < 15; ++i)  // once shown, it stays through the ticks that fail
            s.Timer1_Timer();
        // The saver is still up after all the ticks, so a file that fails never ends it.
        QVERIFY(s.isVisible());
        if (files.contains("good.png")) {
            QCOMPARE(seen(s), good);
            // "other" never appearing proves that neither garbage nor the hidden picture was ever
            // drawn.
            QVERIFY(!shown.contains("other"));
        } else {
            // A folder with no readable, visible picture shows nothing at every tick.
            QCOMPARE(shown, QSet<QString>{"nothing"});
        }
    }

    // A picture with transparent parts shows them over black.
    void transparentPartsOverBlack()
    {
        fresh();
        // Three bands of columns: 0 to 3 fully opaque, 4 to 7 at alpha 128, and 8 to 11 fully
        // transparent.
        QImage img(12, 8, QImage::Format_ARGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x)
                img.setPixel(x, y, x < 4 ? qRgba(250, 10, 10, 255) : x < 8 ? qRgba(200, 100, 51, 128) : qRgba(9, 9, 9, 0));
        picture("alpha/p.png", img);
        // The expected image is painted over black. Alpha 0 leaves black, and the half band's red
        // 200 becomes about 200 × 128 / 255 = 100, which is the value checked below.
        QImage expected(12, 8, QImage::Format_RGB32);
        expected.fill(Qt::black);
        QPainter(&expected).drawImage(0, 0, img);
        // With effect -1 a tick shows the picture of the tick before, so it takes two ticks for
        // the picture to appear.
        SCR1& s = saverOn(fx.env->path("alpha"), -1);
        s.Timer1_Timer();
        s.Timer1_Timer();
        QCOMPARE(seen(s), expected);
        QCOMPARE(QColor(seen(s).pixel(10, 3)), QColor(Qt::black));
        QCOMPARE(qRed(seen(s).pixel(5, 3)), 100);
    }

    // Random draws every one of the 31 effects, the two the settings window does not list too.
    void randomReaches29And30()
    {
        fresh();
        // "1" turns Random on; settingsLoad shows that any other value leaves it off.
        SettingsStore::SaveSetting("scrr", "1");
        picture("r/p.png", stripes({20, 20}, qRgb(1, 1, 1), qRgb(2, 2, 2)));
        SCR1& s = saverOn(fx.env->path("r"), 0);
        QSet<int> drawn;
        // Up to 600 ticks, stopping once all 31 indices are seen. After each tick, EffectIndex
        // holds the effect that Random drew for it.
        for (int i = 0; i < 600 && drawn.size() < 31; ++i) {
            s.Timer1_Timer();
            drawn.insert(s.EffectIndex);
        }
        QVERIFY(drawn.contains(29));
        QVERIFY(drawn.contains(30));
        QCOMPARE(drawn.size(), 31);
        // Every index lies in 0 to 30, so 31 distinct values mean each of them was drawn.
        for (const int e : drawn)
            QVERIFY(e >= 0 && e <= 30);
    }

    // An effect index outside the table: each tick only shows the picture of the tick before.
    void noEffect()
    {
        fresh();
        const QImage img = stripes({20, 14}, qRgb(90, 90, 0), qRgb(0, 90, 90));
        picture("n/p.png", img);
        SCR1& s = saverOn(fx.env->path("n"), -1);
        qint64 steps = 0;
        // Each call of the watcher counts one step. A total of 0 at the end proves that no
        // transition ran on either tick.
        SHE::setStepWatcherForTests([&](qint64) { ++steps; });
        // This first tick already gives Picture1 the picture's size, but shows black, because
        // there was no picture before it.
        s.Timer1_Timer();
        QImage black(20, 14, QImage::Format_RGB32);
        black.fill(Qt::black);
        QCOMPARE(seen(s), black);
        // Only the second tick shows the picture that the first one loaded.
        s.Timer1_Timer();
        QCOMPARE(seen(s), img);
        QCOMPARE(steps, 0);
    }

    // A tick that comes while the last tick's transition runs does nothing.
    void noTickDuringATransition()
    {
        fresh();
        const QImage img = stripes({60, 40}, qRgb(10, 20, 30), qRgb(30, 20, 10));
        picture("t/p.png", img);
        SCR1& s = saverOn(fx.env->path("t"), 2);
        int transitions = 0;
        QImage nextDuring;
        // Step 0 counts each transition that starts. At step 5, and only once because nextDuring
        // is still null, a tick is fired from inside the running transition, and Picture3's
        // picture is kept right after it.
        SHE::setStepWatcherForTests([&](qint64 step) {
            if (step == 0)
                ++transitions;
            if (step == 5 && nextDuring.isNull()) {
                s.Timer1_Timer();
                nextDuring = s.Picture3->Picture();
            }
        });
        s.Timer1_Timer();
        // The nested tick started no second transition.
        QCOMPARE(transitions, 1);
        // The nested tick did not replace the image that Picture3 held.
        QCOMPARE(nextDuring, img);
        QCOMPARE(seen(s), img);
    }

    // --- the end ---

    void endKeys_data()
    {
        // Each row names a key and whether it ends an unprotected saver. Letters, digits, Enter,
        // Esc and space end it; arrows, function keys and Shift alone do not.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ends");
        QTest::newRow("letter") << int(Qt::Key_A) << true;
        QTest::newRow("digit") << int(Qt::Key_7) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << true;
        QTest::newRow("space") << int(Qt::Key_Space) << true;
        QTest::newRow("arrow") << int(Qt::Key_Left) << false;
        QTest::newRow("function key") << int(Qt::Key_F1) << false;
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << false;
    }
    void endKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, ends);
        fresh();
        // Ending by key needs no picture, so the empty folder of C: is enough.
        SCR1& s = saverOn(fx.env->path("C"));
        QTest::keyClick(&s, Qt::Key(key));
        // An ended saver is one that is no longer loaded.
        QCOMPARE(!SCR1::isLoaded(), ends);
    }

    void endClicks_data()
    {
        // The rows press on the picture or beside it, with the left, right and middle buttons.
        QTest::addColumn<bool>("onPicture");
        QTest::addColumn<int>("button");
        QTest::newRow("left on the picture") << true << int(Qt::LeftButton);
        QTest::newRow("right on the picture") << true << int(Qt::RightButton);
        QTest::newRow("left beside it") << false << int(Qt::LeftButton);
        QTest::newRow("right beside it") << false << int(Qt::RightButton);
        QTest::newRow("middle beside it") << false << int(Qt::MiddleButton);
    }
    // A press on the picture does not end the saver; one on the black area beside it does.
    void endClicks()
    {
        QFETCH(bool, onPicture);
        QFETCH(int, button);
        fresh();
        picture("k/p.png", stripes({50, 40}, qRgb(1, 1, 1), qRgb(200, 200, 200)));
        SCR1& s = saverOn(fx.env->path("k"));
        // One tick with effect 0 shows the 50x40 picture at the saver's top-left corner, as the
        // size check confirms.
        s.Timer1_Timer();
        QCOMPARE(s.Picture1->size(), QSize(50, 40));
        // (25,20) lies inside the 50x40 picture; (70,20) lies to its right, on the black area.
        const QPoint at = onPicture ? QPoint(25, 20) : QPoint(70, 20);
        // The press goes to whichever child widget sits at that point, as a real mouse press
        // would, and to the saver itself where there is none.
        QWidget* target = s.childAt(at) ? s.childAt(at) : &s;
        QTest::mouseClick(target, Qt::MouseButton(button), {}, target->mapFrom(&s, at));
        // The saver is still loaded only after a press on the picture.
        QCOMPARE(SCR1::isLoaded(), onPicture);
    }

    void passwords_data()
    {
        QTest::addColumn<bool>("protect");
        QTest::addColumn<QString>("stored");
        // A null answer also means no answer is queued. Comparison is exact and case-sensitive,
        // and a trailing blank counts. An empty answer neither ends the saver nor brings the
        // message. Protection with no password stored ends the saver without a prompt. The number
        // 40517 is accepted, also written as "40517.0", but "4O517" and "40517x" are not.
        QTest::addColumn<QString>("answer");  // a null text: no prompt is expected
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("wrong");  // the wrong-password message
        QTest::newRow("not protected") << false << "Secret" << QString() << true << false;
        QTest::newRow("protected, no password stored") << true << "" << QString() << true << false;
        QTest::newRow("exact") << true << "Secret" << "Secret" << true << false;
        QTest::newRow("other case") << true << "Secret" << "secret" << false << true;
        QTest::newRow("empty answer") << true << "Secret" << "" << false << false;
        QTest::newRow("master code") << true << "Secret" << "40517" << true << false;
        QTest::newRow("master code as a real") << true << "Secret" << "40517.0" << true << false;
        QTest::newRow("not a number") << true << "Secret" << "4O517" << false << true;
        QTest::newRow("master code and more") << true << "Secret" << "40517x" << false << true;
        QTest::newRow("a stored number") << true << "1234" << "1234" << true << false;
        QTest::newRow("with a blank") << true << "Secret" << "Secret " << false << true;
    }
    void passwords()
    {
        QFETCH(bool, protect);
        QFETCH(QString, stored);
        QFETCH(QString, answer);
        QFETCH(bool, ends);
        QFETCH(bool, wrong);
        fresh();
        // psp is stored as "1" or "0" in every row, so the rows do not depend on an earlier test's
        // value.
        SettingsStore::SaveSetting("psp", protect ? "1" : "0");
        SettingsStore::SaveSetting("psw", stored);
        SCR1& s = saverOn(fx.env->path("C"));
        // The typed answer is queued only where a prompt is expected, and an OK is added for the
        // wrong-password message after it.
        if (!answer.isNull())
            Dialogs::answer(answer);
        if (wrong)
            Dialogs::answer(Dialogs::OK);
        // Z is a letter, so it would end an unprotected saver at once.
        QTest::keyClick(&s, Qt::Key_Z);
        QCOMPARE(!SCR1::isLoaded(), ends);
        const QList<Dialogs::Shown> shown = Dialogs::shown();
        // The count is the prompt plus the message. For example, "other case" gives 2, "empty
        // answer" gives 1 and "not protected" gives 0.
        QCOMPARE(shown.size(), int(!answer.isNull()) + int(wrong));
        if (!answer.isNull()) {
            QCOMPARE(shown[0].kind, QStringLiteral("password"));
            QCOMPARE(shown[0].text, QStringLiteral("Please enter the password"));
            QCOMPARE(shown[0].title, QStringLiteral("PellumPlayer"));
        }
        if (wrong) {
            QCOMPARE(shown[1].kind, QStringLiteral("msgbox"));
            QCOMPARE(shown[1].text, QStringLiteral("Password is incorrect!"));
        }
        // The settings window that the saver loaded to read the protection stays hidden.
        QVERIFY(SCRSET::isLoaded());
        QVERIFY(!SCRSET::instance().isVisible());
    }

    // --- the settings window ---

    void settingsLoad_data()
    {
        // Each row stores the listed key/value pairs and then expects these values in the window.
        QTest::addColumn<QStringList>("stored");  // key, value, key, value...
        QTest::addColumn<QString>("folder");      // below the test's C: folder
        QTest::addColumn<QString>("interval");
        QTest::addColumn<int>("effect");
        QTest::addColumn<QString>("effectText");
        QTest::addColumn<bool>("random");
        QTest::addColumn<bool>("protect");
        // "/" stands for C:'s root as Drives reports it. A folder that is gone falls back to its
        // nearest existing parent, and an unknown drive falls back to C:'s root. Effects -1 and 29
        // both show as -1 with no text. Flags other than "1" read as unchecked.
        QTest::newRow("nothing stored") << QStringList() << "/" << "2" << 0 << "Rain1" << false << false;
        QTest::newRow("all stored") << QStringList{"scrd", "C:\\Pics", "scri", "7", "effect", "12", "scrr", "1", "psp", "1"}
                                    << "/Pics" << "7" << 12 << "Show-out1" << true << true;
        QTest::newRow("a typed interval") << QStringList{"scri", "2.5", "effect", "28"} << "/" << "2.5" << 28 << "Wave4"
                                          << false << false;
        QTest::newRow("flags other than 1") << QStringList{"scrr", "2", "psp", "True"} << "/" << "2" << 0 << "Rain1"
                                            << false << false;
        QTest::newRow("no effect") << QStringList{"effect", "-1"} << "/" << "2" << -1 << "" << false << false;
        QTest::newRow("an effect beyond the list") << QStringList{"effect", "29"} << "/" << "2" << -1 << "" << false << false;
        QTest::newRow("a folder of this system") << QStringList{"scrd", "@/Pics"} << "/Pics" << "2" << 0 << "Rain1"
                                                 << false << false;
        QTest::newRow("a folder that is gone") << QStringList{"scrd", "C:\\Pics\\Gone\\Deeper"} << "/Pics" << "2" << 0
                                               << "Rain1" << false << false;
        QTest::newRow("a drive that is gone") << QStringList{"scrd", "q:\\Pics"} << "/" << "2" << 0 << "Rain1" << false
                                              << false;
    }
    void settingsLoad()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, folder);
        QFETCH(QString, interval);
        QFETCH(int, effect);
        QFETCH(QString, effectText);
        QFETCH(bool, random);
        QFETCH(bool, protect);
        fresh();
        // Pics exists for the rows that expect it; Gone and Deeper are never created.
        QDir().mkpath(c + "/Pics");
        for (int i = 0; i + 1 < stored.size(); i += 2)
            SettingsStore::SaveSetting(stored[i], QString(stored[i + 1]).replace("@", c));
        SCRSET& w = SCRSET::instance();
        w.show();
        // "/" maps to the root that Drives reports; any other value is a folder under c.
        const QString expected = folder == "/" ? Drives::find("C:")->root : c + folder;
        QCOMPARE(w.Dir1->Path(), expected);
        // The label shows the same folder with the platform's native separators.
        QCOMPARE(w.Label2->text(), QDir::toNativeSeparators(expected));
        QCOMPARE(w.Combo1->currentText(), interval);
        QCOMPARE(w.Combo2ListIndex(), effect);
        QCOMPARE(w.Combo2->currentText(), effectText);
        QCOMPARE(w.option1->isChecked(), random);
        // The effect list is visible only when Random is off, while its label stays visible either
        // way.
        QCOMPARE(w.Combo2->isVisible(), !random);
        QVERIFY(w.Label4->isVisible());
        QCOMPARE(w.Check1->isChecked(), protect);
    }

    void settingsTexts()
    {
        fresh();
        // The window is not shown here; the texts and lists can be read without it.
        SCRSET& w = SCRSET::instance();
        QCOMPARE(w.windowTitle(), QStringLiteral("PellumPlayer Screen Saver Setup"));
        const QList<QPair<QString, QString>> texts{
            {w.Label7->text(), "Screen Saver"}, {w.Label1->text(), "Photo directory"}, {w.Label3->text(), "Change interval"},
            {w.Label5->text(), "second"},       {w.Label4->text(), "Effect"},          {w.option1->text(), "Random"},
            {w.Check1->text(), "Password protect"}, {w.Command4->text(), "Change..."}, {w.Command2->text(), "View"},
            {w.Command1->text(), "Apply"},      {w.Command3->text(), "Cancel"}};
        for (const auto& [got, want] : texts)
            QCOMPARE(got, want);
        QStringList intervals, effects;
        for (int i = 0; i < w.Combo1->count(); ++i)
            intervals << w.Combo1->itemText(i);
        for (int i = 0; i < w.Combo2->count(); ++i)
            effects << w.Combo2->itemText(i);
        // The interval list offers 2 to 10 seconds, and settingsLoad shows "2" as the default.
        QCOMPARE(intervals, (QStringList{"2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        // 29 entries, indices 0 to 28, run from Rain1 to Wave4. Random draws 31 effects, so
        // indices 29 and 30 have no entry here.
        QCOMPARE(effects.size(), 29);
        QCOMPARE(effects.first(), QStringLiteral("Rain1"));
        QCOMPARE(effects[9], QStringLiteral("Random2"));
        QCOMPARE(effects.last(), QStringLiteral("Wave4"));
    }

    void randomHidesTheEffectList()
    {
        fresh();
        SCRSET& w = SCRSET::instance();
        w.show();
        QVERIFY(w.Combo2->isVisible());
        // Each click toggles Random, and the effect list hides and shows with it.
        w.option1->click();
        QVERIFY(!w.Combo2->isVisible());
        QVERIFY(w.Label4->isVisible());
        w.option1->click();
        QVERIFY(w.Combo2->isVisible());
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored");
        // An empty answer leaves "old one" stored. A new answer is stored exactly as typed, blanks
        // included.
        QTest::newRow("empty answer keeps the password") << "" << "old one";
        QTest::newRow("a new one, as typed") << " New Pass " << " New Pass ";
    }
    // A new password is stored at once, even when the window is then cancelled.
    void changePassword()
    {
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        fresh();
        SettingsStore::SaveSetting("psw", "old one");
        SCRSET& w = SCRSET::instance();
        Dialogs::answer(answer);
        // Change... asks for the new password through the password dialog.
        w.Command4->click();
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown().first().kind, QStringLiteral("password"));
        QCOMPARE(Dialogs::shown().first().text, QStringLiteral("Please enter a new password."));
        QCOMPARE(Dialogs::shown().first().title, QStringLiteral("PellumPlayer"));
        // Cancel closes the window, and the check below shows the password written by Change... is
        // kept anyway.
        w.Command3->click();
        QVERIFY(!SCRSET::isLoaded() || !SCRSET::instance().isVisible());
        QCOMPARE(SettingsStore::GetSetting("psw"), stored);
    }

    // View shows the saver with the window's choices as they stand, Random and the protection read from
    // the boxes; nothing is stored, and the window is there again as it was.
    void viewWithTheCurrentChoices()
    {
        fresh();
        picture("C/Pics/p.png", stripes({20, 20}, qRgb(5, 5, 5), qRgb(50, 50, 50)));
        // A password is stored but psp is not. The protection therefore comes only from Check1
        // being checked in the window.
        SettingsStore::SaveSetting("psw", "pw");
        SCRSET& w = SCRSET::instance();
        w.show();
        // None of these choices is applied. View must use them as they stand in the window.
        w.Dir1->setPath(c + "/Pics");
        w.Combo1->setEditText("3");
        w.Combo2->setCurrentIndex(5);
        w.option1->setChecked(true);
        w.Check1->setChecked(true);
        QString path;
        int interval = 0, effect = -9;
        QSet<int> drawn;
        bool asked = false, modalOverSettings = false;
        whileModal([&] { w.Command2->click(); },
                   [&] {
                       SCR1& s = SCR1::instance();
                       // The saver must be the modal window while the settings window stays
                       // visible beneath it.
                       modalOverSettings = QApplication::activeModalWidget() == &s && w.isVisible();
                       path = s.File1->Path();
                       interval = s.Timer1->interval();
                       effect = s.EffectIndex;
                       // 40 ticks with Random taken from the box. More than 5 different effects
                       // show that Random is in effect although scrr was never stored.
                       for (int i = 0; i < 40; ++i) {
                           s.Timer1_Timer();
                           drawn.insert(s.EffectIndex);
                       }
                       // Return ends the saver. Because Check1 is checked, a password prompt comes
                       // first, answered with the stored "pw".
                       Dialogs::answer("pw");
                       QTest::keyClick(&s, Qt::Key_Return);
                       asked = !Dialogs::shown().isEmpty() && Dialogs::shown().last().kind == "password";
                   });
        QVERIFY(modalOverSettings);
        QCOMPARE(path, c + "/Pics");
        QCOMPARE(interval, 3000);
        QCOMPARE(effect, 5);
        QVERIFY2(drawn.size() > 5, "Random as the box stands");
        QVERIFY(asked);
        QVERIFY(!SCR1::isLoaded());
        QVERIFY(w.isVisible());
        QCOMPARE(w.Dir1->Path(), c + "/Pics");
        QCOMPARE(w.Combo1->currentText(), QStringLiteral("3"));
        QCOMPARE(w.Combo2ListIndex(), 5);
        QVERIFY(w.option1->isChecked());
        // GetSetting gives back the default "(none)" for each key, so none of the five was
        // written.
        for (const char* key : {"scrd", "scri", "effect", "scrr", "psp"})
            QCOMPARE(SettingsStore::GetSetting(key, "(none)"), QStringLiteral("(none)"));
    }

    void viewOrApplyRefuseAnIntervalThatIsNoNumber_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::newRow("View") << false;
        QTest::newRow("Apply") << true;
    }
    void viewOrApplyRefuseAnIntervalThatIsNoNumber()
    {
        QFETCH(bool, apply);
        fresh();
        SCRSET& w = SCRSET::instance();
        w.show();
        // "five" is no number of seconds, so both View and Apply must refuse with the message.
        w.Combo1->setEditText("five");
        Dialogs::answer(Dialogs::OK);
        bool saverShown = false;
        whileModal([&] { (apply ? w.Command1 : w.Command2)->click(); },
                   [&] {
                       saverShown = true;
                       SCR1::instance().EndScreenSaver();
                   });
        // No saver came up and none is left loaded. The window stays up, and nothing is stored.
        QVERIFY(!saverShown);
        QVERIFY(!SCR1::isLoaded());
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown().first().text, QStringLiteral("The interval must be a number of seconds from 1 to 3600."));
        QVERIFY(SCRSET::isLoaded() && w.isVisible());
        QCOMPARE(SettingsStore::GetSetting("scri", "(none)"), QStringLiteral("(none)"));
    }

    void applyAndCancel_data()
    {
        QTest::addColumn<bool>("apply");
        // With an empty typedEffect, list entry 11 is chosen. A typed name is stored as its list
        // index, "Wave2" giving 26. A typed text that matches no name is stored as -1.
        QTest::addColumn<QString>("typedEffect");  // empty: the list's entry 11
        QTest::addColumn<QString>("storedEffect");
        QTest::newRow("Apply") << true << "" << "11";
        QTest::newRow("Apply, an effect typed that is no name") << true << "Rain9" << "-1";
        QTest::newRow("Apply, a name typed") << true << "Wave2" << "26";
        QTest::newRow("Cancel") << false << "" << "";
    }
    void applyAndCancel()
    {
        QFETCH(bool, apply);
        QFETCH(QString, typedEffect);
        QFETCH(QString, storedEffect);
        fresh();
        QDir().mkpath(c + "/Pics");
        SCRSET& w = SCRSET::instance();
        w.show();
        w.Dir1->setPath(c + "/Pics");
        w.Combo1->setEditText("9");
        w.Combo2->setCurrentIndex(11);
        if (!typedEffect.isEmpty())
            w.Combo2->setEditText(typedEffect);
        w.option1->setChecked(true);
        w.Check1->setChecked(true);
        // FileWrites counts writes to the settings file from this point on. watching() confirms
        // the watch is active; otherwise a count of 0 would prove nothing.
        FileWrites writes(fx.env->settingsFile());
        QVERIFY(writes.watching());
        (apply ? w.Command1 : w.Command3)->click();
        QVERIFY(!SCRSET::isLoaded() || !SCRSET::instance().isVisible());
        // Apply stores the five in one write of the settings file, and the file holds them all.
        QCOMPARE(writes.count(), apply ? 1 : 0);
        const QStringList want = apply ? QStringList{c + "/Pics", "9", storedEffect, "1", "1"} : QStringList{"", "", "", "", ""};
        QSettings file(fx.env->settingsFile(), QSettings::IniFormat);
        QStringList got;
        for (const char* key : {"scrd", "scri", "effect", "scrr", "psp"})
            got << file.value(QStringLiteral("myplay/") + key).toString();
        QCOMPARE(got, want);
        QVERIFY(Dialogs::shown().isEmpty());
    }

    void typedTextIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QString>("storedEffect");
        // A typed text that begins a longer entry is kept as typed: "1" is not "10", and "Ra" is
        // not "Rain1". Effect names match case-sensitively: "scrool3" gives -1 and "Scrool3" gives
        // 19.
        QTest::newRow("the start of a longer entry") << "1" << "Ra" << "-1";
        QTest::newRow("a name less its number") << "3" << "Rain" << "-1";
        QTest::newRow("another case") << "2.5" << "scrool3" << "-1";
        QTest::newRow("a whole name") << "10" << "Scrool3" << "19";
    }
    // Keys typed into the interval and effect boxes give the text typed, in the box and in the settings
    // file, never an entry of the list that begins the same way.
    void typedTextIsStoredAsTyped()
    {
        QFETCH(QString, interval);
        QFETCH(QString, effect);
        QFETCH(QString, storedEffect);
        fresh();
        SCRSET& w = SCRSET::instance();
        w.show();
        w.activateWindow();
        // Key clicks reach only the focused widget, so the window must be active first.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (const auto& [box, typed] : {std::pair{w.Combo1, interval}, std::pair{w.Combo2, effect}}) {
            QLineEdit* edit = box->lineEdit();
            QTest::mouseClick(edit, Qt::LeftButton);  // the box takes the keys, as when the user clicks it
            QVERIFY(edit->hasFocus());
            // Ctrl+A selects the text already in the box, so the typed keys replace it.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, typed);
            // Both the combo box and its line edit hold exactly what was typed, with no completion
            // to a longer entry.
            QCOMPARE(box->currentText(), typed);
            QCOMPARE(edit->displayText(), typed);
        }
        w.Command1->click();
        QStringList stored;
        // The raw lines of the file are read instead of going through QSettings, so the text
        // checked is the text as written. Sorting removes any dependence on the order of the
        // lines.
        for (const QByteArray& line : fx.env->readFile(fx.env->settingsFile()).split('\n'))
            if (line.startsWith("scri=") || line.startsWith("effect="))
                stored << QString::fromUtf8(line.trimmed());
        stored.sort();
        QCOMPARE(stored, (QStringList{"effect=" + storedEffect, "scri=" + interval}));
    }

    // An effect stored as -1 starts a saver that runs no transition.
    void startWithNoEffectStored()
    {
        fresh();
        SettingsStore::SaveSetting("effect", "-1");
        int effect = 0;
        // This goes through the menu's Start, so the stored "-1" is what the saver reads.
        whileModal([&] { Form1::instance().scrs->trigger(); },
                   [&] {
                       effect = SCR1::instance().EffectIndex;
                       SCR1::instance().EndScreenSaver();
                   });
        QCOMPARE(effect, -1);
    }

    // Choosing a drive opens its root folder; a drive with no disc leaves the folder and shows its drive.
    void drives()
    {
        fresh();
        const QString e = fx.env->path("E");
        QDir().mkpath(e + "/Photos");
        // E: is added as a removable drive rooted at e, next to the same C: and D: that fresh()
        // set.
        Drives::setTableForTests(QList<Drives::Drive>{
            {'C', Drives::Fixed, c, {}}, {'D', Drives::CdRom, {}, "/dev/sr9"}, {'E', Drives::Removable, e, {}}});
        SCRSET& w = SCRSET::instance();
        w.show();
        // The refresh lets the drive list see the new table.
        w.Drive1->Refresh();
        w.Drive1->setDrive("E");
        // Choosing E: opens its root, which comes with a trailing slash.
        QCOMPARE(w.Dir1->Path(), e + "/");
        QCOMPARE(w.Label2->text(), QDir::toNativeSeparators(e + "/"));
        w.Dir1->setPath(e + "/Photos");
        // D: has no disc. The folder stays at e + "/Photos", and the drive box goes back to "e:",
        // lower-case with a colon.
        w.Drive1->setDrive("D");
        QCOMPARE(w.Dir1->Path(), e + "/Photos");
        QCOMPARE(w.Drive1->Drive(), QStringLiteral("e:"));
    }

    void menuOpensTheSettings()
    {
        fresh();
        Form1& f = Form1::instance();
        bool modal = false;
        // The settings entry of the menu opens the window modally; Cancel closes it and unloads
        // it.
        whileModal([&] { f.scrsets->trigger(); },
                   [&] {
                       modal = QApplication::activeModalWidget() == &SCRSET::instance();
                       SCRSET::instance().Command3->click();
                   });
        QVERIFY(modal);
        QVERIFY(!SCRSET::isLoaded());
    }

    void closedDuringATransition_data()
    {
        // The rows end the saver in two ways: by the Escape key, or by ending the whole program.
        QTest::addColumn<bool>("programEnds");
        QTest::newRow("end request") << false;
        QTest::newRow("the program ends") << true;
    }
    // Closing the window in the middle of a transition stops it at that step; the desktop's screen
    // saver is let go. The end of the program (last here: it ends the event loops) does the same.
    void closedDuringATransition()
    {
        QFETCH(bool, programEnds);
        fresh();
        Form1::instance();
        // A 200x150 picture is used, larger than in the other tests.
        picture("x/p.png", stripes({200, 150}, qRgb(1, 2, 3), qRgb(3, 2, 1)));
        SCR1& s = saverOn(fx.env->path("x"), 2);
        qint64 last = -1;
        // At step 20 the saver is ended, by Escape (no protection is stored after fresh()) or by
        // ending the program. last keeps the final step, so last == 20 shows that no step ran
        // after the end.
        SHE::setStepWatcherForTests([&](qint64 step) {
            last = step;
            if (step != 20)
                return;
            if (programEnds)
                Module1::EndProgram();
            else
                QTest::keyClick(&s, Qt::Key_Escape);
        });
        s.Timer1_Timer();
        QCOMPARE(last, 20);
        // Deferred deletions are handled now, so that objects scheduled for deletion are gone
        // before isLoaded is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!SCR1::isLoaded());
        // The main window outlives the saver only in the Escape row.
        QCOMPARE(Form1::isLoaded(), !programEnds);
        // Either way the desktop's saver was held off once and then released with the cookie 77.
        if (desktopSaver)
            QCOMPARE(desktopSaver->calls, (QStringList{"Inhibit PellumPlayer", "UnInhibit 77"}));
    }
};

int main(int argc, char** argv)
{
    // Again on a session bus of its own, so that the desktop's screen saver is never reached.
    if (const std::optional<int> code = onPrivateBus(argc, argv))
        return *code;
    // When onPrivateBus returns a code, the process ends with it and never reaches the application
    // or the tests below.
    QApplication app(argc, argv);
    FakeScreenSaver saver;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // All four conditions must hold: the environment variable set, a connected bus, the object
    // exported with all slots, and the service name claimed. If any of them fails, desktopSaver
    // stays null and the desktop checks are skipped.
    if (qEnvironmentVariableIsSet("PELLUM_TEST_PRIVATE_BUS") && bus.isConnected() &&
        bus.registerObject("/org/freedesktop/ScreenSaver", &saver, QDBusConnection::ExportAllSlots) &&
        bus.registerService("org.freedesktop.ScreenSaver"))
        desktopSaver = &saver;
    // The test object is created after QApplication, because its fixture and windows need the
    // application to exist.
    ScreenSaverTest test;
    // This records the source folder for Qt Test's lookups of test data, before qExec runs every
    // test slot.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_screensaver.moc"
