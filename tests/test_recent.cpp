// Recent files and bookmarks: the sixteen slots in the real settings file, the menus built from them,
// and replaying them on real playback.
#include "platform/media/realaudio.h"
#include "platform/programfolder.h"
#include "tests/player_fixture.h"
#include "tests/support/stepclock.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Reads one key of the real settings file; the tests compare a cleared or never-written slot with
// an empty QString, so both read as empty here.
QString setting(const QString& key) { return SettingsStore::GetSetting(key); }
void set(const QString& key, const QString& value) { SettingsStore::SaveSetting(key, value); }

// The captions of the elements that exist and are visible, in menu order.
QStringList shownEntries(QMenu* menu, MenuItem* const (&array)[16])
{
    QStringList out;
    for (QAction* a : menu->actions())
        for (MenuItem* m : array)
            if (m == a && m->isVisible())
                out << m->Caption();
    return out;
}

// The exact text the error box puts after the failing path and "\r\n"; every dialog check compares
// against it character for character.
const QString kNotify = QStringLiteral("can't to play,please assure either the path or name of file is correct.");

}  // namespace

class RecentTest : public QObject {
    Q_OBJECT
    PlayerFixture fx;

    // Writes a WAV of `seconds` (3 s by default) under the test's own folder and returns its path.
    QString wav(const QString& name, double seconds = 3.0) { return writeWav(fx.env->path(name), seconds); }

private slots:
    // --- recent files ---

    void finishingTwiceGivesTwoEntries()
    {
        Form1& f = fx.fresh();
        const QString a = wav("A.wav", 0.3);
        PlayerFixture::add(f, {a, a});
        f.List2->setListIndex(0);
        // Two rows of the same 0.3 s clip; the wait ends once the list's second row begins with
        // '#'.
        QVERIFY(waitFor([&] { return f.List2->List(1).startsWith('#'); }));
        // The same path lands in two slots: finishing a file twice is not merged into one entry.
        QCOMPARE(setting("f0"), a);
        QCOMPARE(setting("f1"), a);
        QCOMPARE(setting("f2"), QString());
        QCOMPARE(shownEntries(f.rff, f.f), (QStringList{"01. A.wav", "02. A.wav"}));
        // The entries follow the three commands and the separator, in slot order.
        const QList<QAction*> actions = f.rff->actions();
        // Indices 0 to 3 hold the three commands and the separator, so slot 0 is action 4 and slot
        // 1 is action 5.
        QCOMPARE(actions.indexOf(f.f[0]), 4);
        QCOMPARE(actions.indexOf(f.f[1]), 5);
    }

    void discTracksAreNotRecorded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("recorded");
        // The table expects AVSEQ, MUSIC and VTS_xx_x names to be left out in either case, while
        // vts_1.vob, with only one underscore, and an ordinary file are both recorded.
        QTest::newRow("AVSEQ01.DAT") << "AVSEQ01.DAT" << false;
        QTest::newRow("avseq02.dat") << "avseq02.dat" << false;
        QTest::newRow("MUSIC04.DAT") << "MUSIC04.DAT" << false;
        QTest::newRow("VTS_01_1.VOB") << "VTS_01_1.VOB" << false;
        QTest::newRow("vts_1.vob") << "vts_1.vob" << true;
        QTest::newRow("song.wav") << "song.wav" << true;
    }
    void discTracksAreNotRecorded()
    {
        QFETCH(QString, name);
        QFETCH(bool, recorded);
        Form1& f = fx.fresh();
        set("f0", "/m/older.wav");
        // The slot was written straight to the settings file, so the menu has to be rebuilt before
        // it shows the older entry.
        f.RefreshRecentMenu();
        const QString path = fx.env->writeFile("disc/" + name, "x");  // a row whose file is missing plays nothing
        PlayerFixture::add(f, {path});
        f.List2->setListIndex(0);
        f.lllll->trigger();
        // When the name is recorded, the older path moves from f0 to f1. When it is not, f0 keeps
        // it and f1 stays empty.
        QCOMPARE(setting("f0"), recorded ? path : QStringLiteral("/m/older.wav"));
        QCOMPARE(setting("f1"), recorded ? QStringLiteral("/m/older.wav") : QString());
        const QStringList expected =
            recorded ? QStringList{"01. " + name, "02. older.wav"} : QStringList{"01. older.wav"};
        QCOMPARE(shownEntries(f.rff, f.f), expected);
    }

    void seventeenthPushesTheOldestOut()
    {
        Form1& f = fx.fresh();
        // Seventeen pushes into sixteen slots: /m/17 ends up in f0, /m/2 in f15, and /m/1 falls
        // out.
        for (int i = 1; i <= 17; ++i)
            f.RecordRecent(QStringLiteral("/m/%1.wav").arg(i));
        QCOMPARE(setting("f0"), QStringLiteral("/m/17.wav"));
        QCOMPARE(setting("f15"), QStringLiteral("/m/2.wav"));
        const QStringList entries = shownEntries(f.rff, f.f);
        QCOMPARE(entries.size(), 16);
        QCOMPARE(entries.first(), QStringLiteral("01. 17.wav"));
        QCOMPARE(entries.last(), QStringLiteral("16. 2.wav"));
    }

    void gapsCloseUpInTheNumbering()
    {
        fx.freshEnv();
        const QString one = wav("one.wav");
        set("f1", one);
        set("f3", "radio:live");  // no separator: the whole text shows
        Form1& f = Form1::instance();  // the load step builds the menu
        // Slot 0 is empty and its element exists but is hidden, while element 2 is never created.
        // Only shown entries are numbered, so f1 appears as 01 and f3 as 02.
        QVERIFY(!f.f[0]->isVisible());
        QVERIFY(f.f[2] == nullptr);
        QCOMPARE(shownEntries(f.rff, f.f), (QStringList{"01. one.wav", "02. radio:live"}));
        f.f[1]->trigger();
        QCOMPARE(f.mp->FileName(), one);
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
        // Choosing a recent file plays it directly, without adding a row to the list.
        QCOMPARE(f.List1->ListCount(), 0);  // the list is not changed
        QCOMPARE(f.windowTitle(), QStringLiteral("PellumPlayer >> ") + one);
    }

    void addressesShowTheirWholeText_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("entry");
        // Addresses, including one ending in '/', show their whole text. A backslash path shows
        // only its file name. Bookmarks keep the ",position" tail in every case.
        QTest::newRow("recent http, ends in /") << "f" << "http://host/live/" << "01. http://host/live/";
        QTest::newRow("recent mms") << "f" << "mms://host/x" << "01. mms://host/x";
        QTest::newRow("recent drive path") << "f" << "C:\\Music\\a.mp3" << "01. a.mp3";
        QTest::newRow("bookmark http") << "b" << "http://host/live/,12.5" << "01. http://host/live/,12.5";
        QTest::newRow("bookmark mms") << "b" << "mms://host/x,3" << "01. mms://host/x,3";
        QTest::newRow("bookmark path") << "b" << "/m/a.wav,3" << "01. a.wav,3";
    }
    void addressesShowTheirWholeText()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, entry);
        fx.freshEnv();
        set(key + "2", value);
        Form1& f = Form1::instance();  // the load step builds both menus
        // Each row writes slot 2 with the load step alone, so one entry numbered 01 is expected in
        // the matching menu.
        QCOMPARE(key == "f" ? shownEntries(f.rff, f.f) : shownEntries(f.bk, f.b), QStringList{entry});
    }

    void addressesPlayAsTheyAre_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("recent file") << "f" << "http://127.0.0.1:9/live/";
        QTest::newRow("bookmark") << "b" << "http://127.0.0.1:9/live/,2";
    }
    void addressesPlayAsTheyAre()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString address = "http://127.0.0.1:9/live/";
        Form1& f = fx.fresh();
        set(key + "1", value);
        f.RefreshRecentMenu();
        f.SmS();
        MenuItem* entry = key == "f" ? f.f[1] : f.b[1];
        QVERIFY(entry);
        entry->trigger();
        QVERIFY(Dialogs::shown().isEmpty());  // an address has no length to measure
        QCOMPARE(f.mp->FileName(), address);
        // Playing does not rewrite the slot. Below, a recent entry leaves the list alone, while a
        // bookmark adds the address without its ",2" tail.
        QCOMPARE(setting(key + "1"), value);
        QCOMPARE(f.List1->items(), key == "f" ? QStringList() : QStringList{address});
    }

    void missingFileIsReportedAndDropped()
    {
        Form1& f = fx.fresh();
        // Quotes in the name check that the path is reported exactly as stored.
        const QString gone = fx.env->path("gone \"x\".wav");
        const QString kept = wav("kept.wav");
        set("f0", gone);
        set("f1", kept);
        f.RefreshRecentMenu();
        QCOMPARE(shownEntries(f.rff, f.f), (QStringList{"01. gone \"x\".wav", "02. kept.wav"}));
        f.f[0]->trigger();
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown()[0].kind, QStringLiteral("msgbox"));
        QCOMPARE(Dialogs::shown()[0].text, gone + "\r\n" + kNotify);
        QCOMPARE(Dialogs::shown()[0].title, QStringLiteral("Error"));
        // Only the failing slot is cleared; kept.wav stays in f1 and is renumbered 01 in the menu.
        QCOMPARE(setting("f0"), QString());
        QCOMPARE(setting("f1"), kept);
        QCOMPARE(shownEntries(f.rff, f.f), QStringList{"01. kept.wav"});
        QCOMPARE(f.mp->FileName(), QString());
        // An empty file cannot be played either.
        set("f1", fx.env->writeFile("empty.wav", QByteArray()));
        f.RefreshRecentMenu();
        f.f[1]->trigger();
        QCOMPARE(setting("f1"), QString());
        QCOMPARE(shownEntries(f.rff, f.f), QStringList());
    }

    // A 20 MB value in the settings file, longer than any path: the menu shows it cut at once, and
    // choosing it tells the user, with the value cut, instead of playing it.
    void hugeRecentValue()
    {
        fx.freshEnv();
        // A value of 20 × 1024 × 1024 'y' characters between "/music/" and ".mp3".
        const QString huge = QStringLiteral("/music/") + QString(20 * 1024 * 1024, QLatin1Char('y')) + QStringLiteral(".mp3");
        // Writes the settings file by hand under the [myplay] section. reset() then makes the
        // store read it again before the window loads.
        fx.env->writeFile(SettingsStore::filePath(), "[myplay]\nf1=" + huge.toUtf8() + "\n");
        SettingsStore::reset();
        StepClock clock;
        Form1& f = Form1::instance();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The menu shows only the file name, cut to 256 characters and followed by U+2026.
        const QString entry = QStringLiteral("01. ") + QString(256, QLatin1Char('y')) + QChar(0x2026);
        QCOMPARE(shownEntries(f.rff, f.f), QStringList{entry});
        f.rff->popup(f.mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(f.rff));
        VERIFY_QUICK(clock, "the menu shown");
        f.rff->hide();

        clock.restart();
        f.f[1]->trigger();
        VERIFY_QUICK(clock, "the choice answered");
        QCOMPARE(Dialogs::shown().size(), 1);
        // The message cuts the whole value to 256 characters: "/music/" is 7 of them, so 249 'y'
        // characters follow before the ellipsis.
        QCOMPARE(Dialogs::shown()[0].text, QStringLiteral("/music/") + QString(256 - 7, QLatin1Char('y')) + QChar(0x2026) +
                                               "\r\n" + kNotify);
        QCOMPARE(f.mp->FileName(), QString());
    }

    void addAllRecentFiles_data()
    {
        QTest::addColumn<bool>("clearList");
        // Recent files are either appended after an existing row or, after ccc_Click, put into an
        // emptied list.
        QTest::newRow("appended") << false;
        QTest::newRow("ClearList") << true;
    }
    void addAllRecentFiles()
    {
        QFETCH(bool, clearList);
        Form1& f = fx.fresh();
        if (clearList)
            f.ccc_Click();
        PlayerFixture::add(f, {"/m/old.wav"});
        set("f0", "/m/new.wav");
        set("f2", "/m/older.wav");
        set("f15", "/m/oldest.wav");
        // The slots f0, f2 and f15 are set and the rest are empty, so the list gets the three
        // paths in slot order with the gaps skipped.
        f.adr->trigger();
        const QStringList recent{"/m/new.wav", "/m/older.wav", "/m/oldest.wav"};
        QCOMPARE(f.List1->items(), clearList ? recent : QStringList{"/m/old.wav"} + recent);
        QCOMPARE(f.List2->ListCount(), f.List1->ListCount());
        // Rows are added but none is selected and nothing plays.
        QCOMPARE(f.List2->ListIndex(), -1);
        QCOMPARE(f.mp->FileName(), QString());  // nothing starts
    }

    void clearRecentFiles()
    {
        Form1& f = fx.fresh();
        // All sixteen slots are filled so that clearing is checked on each one.
        for (int i = 0; i < 16; ++i)
            set(QStringLiteral("f%1").arg(i), QStringLiteral("/m/%1.wav").arg(i));
        f.RefreshRecentMenu();
        QCOMPARE(shownEntries(f.rff, f.f).size(), 16);
        f.cr->trigger();
        for (int i = 0; i < 16; ++i)
            QCOMPARE(setting(QStringLiteral("f%1").arg(i)), QString());
        QVERIFY(fx.env->readFile(fx.env->settingsFile()).contains("f15="));  // cleared, not deleted
        QCOMPARE(shownEntries(f.rff, f.f), QStringList());
        // After clearing, element 0 still exists and elements 1 to 15 are removed.
        QVERIFY(f.f[0] != nullptr);
        for (int i = 1; i < 16; ++i)
            QVERIFY(f.f[i] == nullptr);
    }

    void addCurrentFileWithNothingLoaded()
    {
        Form1& f = fx.fresh();
        set("f0", "/m/a.wav");
        set("f15", "/m/last.wav");
        // With nothing loaded, adding the current file still pushes an empty value: a.wav moves to
        // f1, last.wav is pushed out of f15, and only one entry shows.
        f.lllll_Click();
        QCOMPARE(setting("f0"), QString());
        QCOMPARE(setting("f1"), QStringLiteral("/m/a.wav"));
        QCOMPARE(setting("f15"), QString());  // the last one moved out
        QCOMPARE(shownEntries(f.rff, f.f), QStringList{"01. a.wav"});
    }

    // --- bookmarks ---

    void bookmarkWithACommaInThePath()
    {
        Form1& f = fx.fresh();
        // The comma is in the directory name, so splitting the bookmark at its first comma would
        // break the path.
        const QString song = writeWav(fx.env->path("a,b/song.wav"), 6.0);
        PlayerFixture::add(f, {song});
        f.List2->setListIndex(0);
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2 && f.mp->CurrentPosition() > 0.3; }));
        f.AddB->trigger();
        const QString value = setting("b0");
        QVERIFY2(value.startsWith(song + ","), qPrintable(value));
        bool ok = false;
        // The text after the path and one comma must parse as a position between 0.3 s and the
        // clip's 6 s.
        const double at = value.mid(song.size() + 1).toDouble(&ok);
        QVERIFY(ok && at > 0.3 && at < 6.0);
        QCOMPARE(setting("note0"), QString());
        QCOMPARE(shownEntries(f.bk, f.b), QStringList{"01. song.wav," + value.mid(song.size() + 1)});

        // Replaying splits at the last comma: the whole path comes back, and the position.
        set("b0", song + ",4.5");
        f.st_Click();
        f.b[0]->trigger();
        // Replaying the bookmark appends a second row of the same file and selects it, at index 1.
        QCOMPARE(f.List1->items(), (QStringList{song, song}));
        QCOMPARE(f.List2->ListIndex(), 1);
        QCOMPARE(f.mp->FileName(), song);
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
        // Allows 0.1 s below the stored 4.5 s for the start of playback.
        QVERIFY2(f.mp->CurrentPosition() >= 4.4, qPrintable(QString::number(f.mp->CurrentPosition())));
    }

    void nothingToBookmark()
    {
        Form1& f = fx.fresh();
        set("b0", "/m/x.wav,1");
        f.SmS();
        f.AddB_Click();  // nothing loaded
        f.mp->setFileName(wav("s.wav"));
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
        f.mp->Stop();
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 0; }));
        f.AddB_Click();  // a file name, but stopped
        // Neither call made a bookmark, first with no file and then with a stopped one: b0 is
        // unchanged, b1 stays empty and no dialog appeared.
        QCOMPARE(setting("b0"), QStringLiteral("/m/x.wav,1"));
        QCOMPARE(setting("b1"), QString());
        QVERIFY(Dialogs::shown().isEmpty());
    }

    void seventeenthBookmarkDropsTheOldest()
    {
        Form1& f = fx.fresh();
        // Odd slots get a note and even slots none, so the shift below can be checked for notes as
        // well.
        for (int i = 0; i < 16; ++i) {
            set(QStringLiteral("b%1").arg(i), QStringLiteral("/m/%1.wav,%1").arg(i));
            set(QStringLiteral("note%1").arg(i), i % 2 ? QStringLiteral("note %1").arg(i) : QString());
        }
        const QString song = wav("new.wav");
        f.mp->setFileName(song);
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
        f.mp->Pause();
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 1; }));
        f.AddB_Click();  // paused counts
        QVERIFY(setting("b0").startsWith(song + ","));
        QCOMPARE(setting("note0"), QString());
        // Every bookmark and its note move down one slot together; the old b15 and note15 are
        // dropped.
        for (int i = 1; i < 16; ++i) {
            QCOMPARE(setting(QStringLiteral("b%1").arg(i)), QStringLiteral("/m/%1.wav,%1").arg(i - 1));
            QCOMPARE(setting(QStringLiteral("note%1").arg(i)), (i - 1) % 2 ? QStringLiteral("note %1").arg(i - 1) : QString());
        }
        const QStringList entries = shownEntries(f.bk, f.b);
        QCOMPARE(entries.size(), 16);
        QVERIFY(entries[0].startsWith("01. new.wav,"));
        QCOMPARE(entries[1], QStringLiteral("02. 0.wav,0"));
        // A bookmark with a note shows the note in place of its path and position.
        QCOMPARE(entries[2], QStringLiteral("03. note 1"));
        QCOMPARE(entries[15], QStringLiteral("16. 14.wav,14"));
        // Entries follow "Add Bookmark", "Edit Bookmark..." and the separator.
        QCOMPARE(f.bk->actions().indexOf(f.b[0]), 3);
    }

    void bookmarkMenuAtLoadWithGaps()
    {
        fx.freshEnv();
        set("b2", "/m/x.wav,3");
        set("note2", "the chorus");
        set("b5", "/m/y.wav,7.25");
        Form1& f = Form1::instance();
        // b0 is empty and hidden. b2, shown by its note, becomes 01 and b5 becomes 02.
        QVERIFY(!f.b[0]->isVisible());
        QCOMPARE(shownEntries(f.bk, f.b), (QStringList{"01. the chorus", "02. y.wav,7.25"}));
    }

    void unplayableBookmarks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reported");
        QTest::newRow("missing file") << "@/gone.wav,2" << "@/gone.wav";
        QTest::newRow("no comma") << "@/s.wav" << "@/s.wav";
        QTest::newRow("empty") << "" << "";
    }
    void unplayableBookmarks()
    {
        QFETCH(QString, value);
        QFETCH(QString, reported);
        Form1& f = fx.fresh();
        wav("s.wav");
        // '@' stands for the test root. The file is missing in the first row, there is no comma in
        // the second, and the third value is empty; in each case the whole path part is reported.
        value.replace("@", fx.env->root());
        reported.replace("@", fx.env->root());
        set("b0", value);
        f.SmS();
        f.b_Click(0);
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown()[0].text, reported + "\r\n" + kNotify);
        QCOMPARE(Dialogs::shown()[0].title, QStringLiteral("Error"));
        // A failed bookmark, unlike a failed recent file, keeps its slot.
        QCOMPARE(setting("b0"), value);  // the bookmark stays
        QCOMPARE(f.List1->ListCount(), 0);
        QCOMPARE(f.mp->FileName(), QString());
    }

    void upperCaseRmKeepsItsFirstCharacters()
    {
        Form1& f = fx.fresh();
        const QString clip = wav("CLIP.RM");
        set("b0", clip + ",1");
        f.b_Click(0);
        // An upper-case .RM path without a prefix replays with no error, and its whole path
        // reaches the list.
        QVERIFY(Dialogs::shown().isEmpty());
        QCOMPARE(f.List1->items(), QStringList{clip});
    }

    void realMediaBookmarkRoundTrip()
    {
        // The RealMedia clip is made with ffmpeg, so without it the test is skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed: no RealMedia clip can be made");
        Form1& f = fx.fresh();
        const QString rm = fx.env->path("clips/x.rm");
        QVERIFY(writeRealMediaClip(rm));

        // The seven-character prefix, the path, a comma and the position in the control's unit.
        set("b0", "file://" + rm + ",5000");
        f.b_Click(0);
        RmF& rmf = RmF::instance();
        QCOMPARE(f.List1->items(), QStringList{rm});
        QCOMPARE(rmf.RA->Source(), rm);
        QCOMPARE(f.windowTitle(), QStringLiteral("PellumPlayer >> ") + rm);
        // The stored 5000 allows 100 units of slack below and must stay under 7000.
        QVERIFY(waitFor([&] { return rmf.RA->GetPosition() >= 4900; }));
        QVERIFY(rmf.RA->GetPosition() < 7000);

        // Bookmarking the playing clip stores it the same way, and it replays.
        f.AddB_Click();
        const QString value = setting("b0");
        QVERIFY2(value.startsWith("file://" + rm + ","), qPrintable(value));
        // The position is read after the last comma, since the path may itself contain commas.
        const long at = value.mid(value.lastIndexOf(',') + 1).toLong();
        QVERIFY(at >= 4900);
        // The new bookmark pushed the earlier one into b1 unchanged.
        QCOMPARE(setting("b1"), "file://" + rm + ",5000");
        f.b_Click(0);
        // Replaying adds a second row of the same clip, and the RealMedia control opens it again.
        QCOMPARE(f.List1->items(), (QStringList{rm, rm}));
        QCOMPARE(rmf.RA->Source(), rm);
    }
};

QTEST_MAIN(RecentTest)
#include "test_recent.moc"
