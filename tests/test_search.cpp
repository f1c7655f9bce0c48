// The media search and its pattern sets: the drives walked, the matching rules, the order of the
// results, the stop rules with their result line, Folder Info, ToPlayList, and the walk's guards
// against link loops and 16-bit limits; on drive tables of temporary folders.
#include "platform/drives/drives.h"
#include "player/compact/mediawalk.h"
#include "tests/player_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <unistd.h>

namespace {

// Makes an empty file, creating any missing parent folders first so that one call can place a
// nested path such as "x/y/2.MP3"; if the open fails, the test is marked failed with the path as
// the message, and this helper returns.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Opening with WriteOnly creates the file empty; it closes when `f` leaves scope.
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
}

// The rows of `w`'s list with `prefix` taken off each, so that expectations read as relative paths.
QStringList relative(const QStringList& rows, const QString& prefix)
{
    // Rows that do not start with `prefix` are kept whole; for example, "/r/driveC/x/1.mp3" with
    // the prefix "/r/driveC/" becomes "x/1.mp3".
    QStringList out;
    for (const QString& r : rows)
        out << (r.startsWith(prefix) ? r.mid(prefix.size()) : r);
    return out;
}

// The strip line the search writes when it ends; for example, resultLine(16, "*.*") gives: Find
// File(s): 16 items found matching "*.*".
QString resultLine(int n, const QString& pattern)
{
    return QStringLiteral("Find File(s): %1 items found matching \"%2\"").arg(n).arg(pattern);
}

// 129 folders of 255 sub-folders each: 33 024 folders, more than a 16-bit counter holds, each with one
// file "t.mp3".
constexpr int kTop = 129, kSub = 255, kBigFolders = kTop + kTop * kSub;

// The big tree lives in memory where the system offers a memory file system, so that making and
// removing 66 000 entries does not wait on a busy disk.
QString bigTreeTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    // /dev/shm is used only when it exists as a folder the test can write to; otherwise the
    // system's temporary folder holds the tree.
    const QString base = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    // QTemporaryDir replaces the trailing XXXXXX with random letters, so runs never share a
    // folder.
    return base + QStringLiteral("/pellum-search-XXXXXX");
}

}  // namespace

// Most tests start from fx.fresh() and install their own drive table, and cleanup drops that table
// after each test. The search windows are reached through their single-instance accessors.
class SearchTest : public QObject {
    Q_OBJECT
    PlayerFixture fx;
    // Built by initTestCase and shared by the stop, sixteen-bit and chooser tests; those tests
    // only read it, so one build serves them all.
    QTemporaryDir big{bigTreeTemplate()};  // made once: it takes about a second

    // A drive table of folders below the test's root, one per letter; returns each root, ending in "/".
    QHash<QChar, QString> drives(const QString& letters)
    {
        // Each entry holds the letter, the drive kind, the root folder, and an empty last field.
        QList<Drives::Drive> table;
        QHash<QChar, QString> roots;
        for (QChar l : letters) {
            // For example, the letter C gives the folder "driveC" under the fixture's root, with a
            // "/" appended so that file names can be added directly.
            const QString root = fx.env->path(QStringLiteral("drive") + l) + QLatin1Char('/');
            QDir().mkpath(root);
            // Only C is marked Fixed; every other letter is Removable.
            table.append({l, l == QLatin1Char('C') ? int(Drives::Fixed) : int(Drives::Removable), root, {}});
            roots.insert(l, root);
        }
        // The search reads this table instead of the system's drives until cleanup passes
        // std::nullopt.
        Drives::setTableForTests(table);
        return roots;
    }

    // Runs `during` once, as soon as the walk has listed something, from inside the running search.
    struct WhenListed {
        // The timer fires every millisecond from the event loop, so the callback can run only
        // while the search is processing events; this is what lets `during` act inside a running
        // walk.
        QTimer timer;
        // Set before `during` runs, so a second tick during that call cannot run it again.
        bool done = false;
        WhenListed(find& w, std::function<void()> during)
        {
            timer.setInterval(1);
            // The lambda captures `w` by reference and `this`, so the window and this object must
            // outlive the timer; both last for the whole test.
            QObject::connect(&timer, &QTimer::timeout, [this, &w, during] {
                // For example, the tick after the walk appends its first row sees SearchActive
                // true and ListCount() at 1, and fires.
                if (!done && w.SearchActive && w.List1->ListCount() > 0) {
                    done = true;
                    during();
                }
            });
            timer.start();
        }
    };

    // Queues the answer for the next input prompt, then runs the menu item; the callers check the
    // results immediately afterwards, so the trigger returns only once that search has ended.
    void findFiles(find& w, const QString& pattern)
    {
        Dialogs::answer(pattern);
        w.mnuFindFiles->trigger();
    }

private slots:
    void initTestCase()
    {
        // Top folders f000 to f128 each get sub-folders s000 to s254, and every one of these
        // folders gets a t.mp3: 129 + 129 × 255 = 33 024 folders and 33 024 files.
        for (int t = 0; t < kTop; ++t) {
            // arg(t, 3, 10, '0') pads to three digits; for example, t = 7 gives "f007", so the
            // names sort in the order they were made.
            const QString top = big.path() + QStringLiteral("/f%1").arg(t, 3, 10, QLatin1Char('0'));
            for (int s = 0; s < kSub; ++s)
                QVERIFY(QDir().mkpath(top + QStringLiteral("/s%1").arg(s, 3, 10, QLatin1Char('0'))));
            touch(top + "/t.mp3");
            for (int s = 0; s < kSub; ++s)
                touch(top + QStringLiteral("/s%1/t.mp3").arg(s, 3, 10, QLatin1Char('0')));
        }
    }
    // Restores the real drive table, so a test that fails halfway cannot leave its folders to the
    // next test.
    void cleanup() { Drives::setTableForTests(std::nullopt); }

    // --- the window ---

    void opensFromTheMenuAndTheSkinButton_data()
    {
        QTest::addColumn<bool>("button");
        // Row values for the flag: false opens MediaScan through the `ms` menu action, and true
        // through a click on the skin's Image9.
        QTest::newRow("menu MediaScan") << false;
        QTest::newRow("skin button") << true;
    }
    void opensFromTheMenuAndTheSkinButton()
    {
        QFETCH(bool, button);
        Form1& f = fx.fresh();
        drives("C");
        if (button)
            QTest::mouseClick(f.Image9, Qt::LeftButton);
        else
            f.ms->trigger();
        // The window must be created by the click or the menu action itself, since fx.fresh()
        // comes first.
        QVERIFY(find::isLoaded());
        find& w = find::instance();
        QVERIFY(w.isVisible());
        // The window is modeless, so the player stays usable behind it.
        QVERIFY(!w.isModal());
        QCOMPARE(w.windowTitle(), QStringLiteral("MediaScan"));
        QCOMPARE(w.mnuFindFiles->Caption(), QStringLiteral("Find File(s)..."));
        QCOMPARE(w.mnuFolderInfo->Caption(), QStringLiteral("Folder &Info..."));
        QCOMPARE(w.ch->Caption(), QStringLiteral("Choice"));
        QCOMPARE(w.tl->Caption(), QStringLiteral("ToPlayList"));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // A tolerance of one pixel allows for integer rounding when half the spare width or height
        // is odd.
        QVERIFY(qAbs(w.x() - (screen.width() - w.width()) / 2) <= 1);
        QVERIFY(qAbs(w.y() - (screen.height() - w.height()) / 2) <= 1);
    }

    void resizeKeepsTheStatusStripAtTheBottom()
    {
        fx.fresh();
        find& w = find::instance();
        w.show();
        // After a resize the layout is recomputed from the new size, 640 × 420.
        w.resize(640, 420);
        QCOMPARE(w.StatusHeight, 17);
        QCOMPARE(w.List1->geometry().left(), 0);
        QCOMPARE(w.List1->width(), 640);
        // QRect::bottom() is the last pixel row, hence the +1: the list ends at row 402 and the
        // strip starts at 420 − 17 = 403.
        QCOMPARE(w.List1->geometry().bottom() + 1, 420 - w.StatusHeight);
        // The status strip spans the full width along the bottom edge.
        QCOMPARE(w.Picture1->geometry(), QRect(0, 420 - w.StatusHeight, 640, w.StatusHeight));
    }

    // --- matching ---

    void wildcards_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        // Matching ignores case on both sides and needs the whole name to match, so a trailing "x"
        // or ".txt" fails.
        QTest::newRow("extension") << "*.mp3" << "song.mp3" << true;
        QTest::newRow("case ignored") << "*.mp3" << "SONG.Mp3" << true;
        QTest::newRow("pattern in capitals") << "*.MP3" << "song.mp3" << true;
        QTest::newRow("longer extension") << "*.mp3" << "song.mp3x" << false;
        QTest::newRow("extension elsewhere") << "*.mp3" << "song.mp3.txt" << false;
        // "*.*" also matches names without a dot, including "." and "..", and "song.*" matches a
        // bare "song".
        QTest::newRow("*.* and no dot") << "*.*" << "README" << true;
        QTest::newRow("*.* and a dot") << "*.*" << "." << true;
        QTest::newRow("*.* and two dots") << "*.*" << ".." << true;
        QTest::newRow("name.* without extension") << "song.*" << "song" << true;
        QTest::newRow("name.* other name") << "song.*" << "songs" << false;
        QTest::newRow("? one letter") << "?.wav" << "a.wav" << true;
        QTest::newRow("? two letters") << "?.wav" << "ab.wav" << false;
        // "?" consumes one character, so a single non-ASCII letter counts as one.
        QTest::newRow("? one non-ASCII letter") << "?.wav" << QString::fromUtf8("é.wav") << true;
        QTest::newRow("non-ASCII name, ASCII pattern") << "*.ogg" << QString::fromUtf8("Ünïcødé.OGG") << true;
        // Case folding covers non-ASCII letters too: "Ä" matches "ä".
        QTest::newRow("non-ASCII letters without case") << QString::fromUtf8("*ÄB*") << QString::fromUtf8("xäbx") << true;
        QTest::newRow("non-ASCII mismatch") << QString::fromUtf8("*Ä*") << "xab" << false;
        // The first "b" is followed by "xxbxc", not by "c" directly, so the last star must take
        // back letters: * = "xx", a, * = "xx", b, * = "xxbx", c at the end.
        QTest::newRow("stars backtrack") << "*a*b*c" << "xxaxxbxxbxc" << true;
        // A lone star matches even an empty name.
        QTest::newRow("empty name") << "*" << "" << true;
    }
    void wildcards()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(Wildcard(pattern).matches(name), matches);
    }

    // --- Find File(s) and MySearch ---

    void drivesSearched_data()
    {
        QTest::addColumn<bool>("mySearch");
        QTest::addColumn<QStringList>("found");
        // Find File(s) walks C: and D:, while MySearch walks only D:; neither reaches A: or B:,
        // although each of them holds a file.
        QTest::newRow("Find File(s): C: and D:") << false << QStringList{"C/c.mp3", "D/d.mp3"};
        QTest::newRow("MySearch: D: only") << true << QStringList{"D/d.mp3"};
    }
    void drivesSearched()
    {
        QFETCH(bool, mySearch);
        QFETCH(QStringList, found);
        fx.fresh();
        const auto roots = drives("ABCD");
        for (QChar l : QStringLiteral("ABCD"))
            touch(roots[l] + QString(l).toLower() + ".mp3");
        find& w = find::instance();
        if (mySearch)
            w.MySearch(QStringLiteral("*.mp3"));
        else
            findFiles(w, "*.mp3");
        QStringList expected;
        for (const QString& e : found)
            expected << roots[e[0]] + e.mid(2);
        QCOMPARE(w.List1->items(), expected);
        // The count in the result line equals the number of rows found.
        QCOMPARE(w.Picture1->text(), resultLine(found.size(), "*.mp3"));
        QVERIFY(!w.SearchActive);
        // Once a search has ended, the caption loses the "..." it had before any search ran, as
        // the empty-answer test shows.
        QCOMPARE(w.mnuFindFiles->Caption(), QStringLiteral("Find File(s)"));
        QVERIFY(w.mnuFolderInfo->isEnabled());
        if (!mySearch) {
            // Only the pattern prompt was shown, with "*.mp3" offered as its default.
            QCOMPARE(Dialogs::shown().size(), 1);
            QCOMPARE(Dialogs::shown()[0].text, QStringLiteral("Enter a extension of file."));
            QCOMPARE(Dialogs::shown()[0].title, QStringLiteral("MediaScan"));
            QCOMPARE(Dialogs::shown()[0].defaultText, QStringLiteral("*.mp3"));
        }
    }

    void emptyAnswerSearchesNothing()
    {
        fx.fresh();
        const auto roots = drives("C");
        touch(roots['C'] + "a.mp3");
        find& w = find::instance();
        w.List1->AddItem("kept");
        // An empty answer ends the command before anything changes: the old row stays and the
        // caption keeps its "...".
        findFiles(w, "");
        QCOMPARE(w.List1->items(), QStringList{"kept"});
        QCOMPARE(w.mnuFindFiles->Caption(), QStringLiteral("Find File(s)..."));
    }

    void preOrderDotsAndHiddenFolders()
    {
        fx.fresh();
        const QString c = drives("C")['C'];
        // The files are created out of order (z before x), so the order of the results comes from
        // the walk and not from the order in which the files were made.
        for (const char* p : {"z/3.mp3", "x/y/2.MP3", "x/1.mp3", "0.mp3", ".hidden/h.mp3", "x/.cache/k.mp3",
                              "x/notes.txt"})
            touch(c + p);
        find& w = find::instance();
        findFiles(w, "*.mp3");
        // A folder's matches come before those of its sub-folders; hidden folders are never entered.
        QCOMPARE(relative(w.List1->items(), c), (QStringList{"0.mp3", "x/1.mp3", "x/y/2.MP3", "z/3.mp3"}));

        // "*.*" lists every entry, folders too, and "." and ".." of every folder below the root.
        findFiles(w, "*.*");
        // The root's own "." and ".." are not listed, but those of every folder below it are;
        // ".hidden" and "x/.cache" appear as entries, yet nothing inside them is listed.
        QCOMPARE(relative(w.List1->items(), c),
                 (QStringList{".hidden", "0.mp3", "x", "z", "x/.", "x/..", "x/.cache", "x/1.mp3", "x/notes.txt",
                              "x/y", "x/y/.", "x/y/..", "x/y/2.MP3", "z/.", "z/..", "z/3.mp3"}));
        // 16 rows, one for each entry above.
        QCOMPARE(w.Picture1->text(), resultLine(16, "*.*"));
    }

    void aFolderReachedTwiceIsWalkedOnce()
    {
        fx.fresh();
        const QString c = drives("C")['C'];
        touch(c + "a/x.mp3");
        // A link back to the root, one to the folder itself, and one to a sibling.
        QVERIFY(QFile::link(c, c + "a/back"));
        QVERIFY(QFile::link(c + "a", c + "a/me"));
        QVERIFY(QFile::link(c + "a", c + "b"));
        find& w = find::instance();
        findFiles(w, "*.mp3");
        // x.mp3 is listed once, so neither the loop through "back" nor "me", nor the second route
        // through "b", walks "a" again.
        QCOMPARE(relative(w.List1->items(), c), QStringList{"a/x.mp3"});

        // Folder Info takes the drive-letter form "C:\\", which is resolved through the drive
        // table.
        Dialogs::answer(QStringLiteral("C:\\"));
        w.mnuFolderInfo->trigger();
        // The same tree counts one file; the folder count includes the link entries, and none of
        // them adds another visit to "a".
        QCOMPARE(Dialogs::shown().last().text, QStringLiteral("Total folders: \t4\r\nTotal files: \t1"));
    }

    // --- stopping ---

    void stopMidWalk_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("&Stop!") << "menu";
        QTest::newRow("MySearch while running") << "mysearch";
    }
    void stopMidWalk()
    {
        QFETCH(QString, how);
        fx.fresh();
        // A single fixed drive C at the big tree, so the walk lasts long enough to be stopped
        // partway.
        Drives::setTableForTests(QList<Drives::Drive>{{'C', Drives::Fixed, big.path(), {}}});
        find& w = find::instance();
        w.show();
        // First a full, unstopped walk, which gives the reference list.
        findFiles(w, "*.*");
        const QStringList all = w.List1->items();
        // 4 × 33 024 = 132 096 rows.
        QCOMPARE(all.size(), 4 * kBigFolders);  // every folder, its "." and "..", and its file

        QString captionDuring;
        bool infoEnabledDuring = true;
        // The callback runs during the second walk and records the menu state at that moment,
        // before stopping the walk in one of three ways.
        WhenListed stop(w, [&] {
            captionDuring = w.mnuFindFiles->Caption();
            infoEnabledDuring = w.mnuFolderInfo->isEnabled();
            // Esc is sent to the list, which has the focus path the window's key handling sees.
            if (how == "esc")
                QTest::keyClick(w.List1, Qt::Key_Escape);
            else if (how == "menu")
                w.mnuFindFiles->trigger();
            else
                w.MySearch(QStringLiteral("*.wav"));
        });
        findFiles(w, "*.*");
        QVERIFY(stop.done);
        QCOMPARE(captionDuring, QStringLiteral("&Stop!"));
        QVERIFY(!infoEnabledDuring);
        const QStringList rows = w.List1->items();
        QVERIFY2(rows.size() < all.size(), qPrintable(QString::number(rows.size())));
        // The stopped walk must be a prefix of the full one: same rows, same order.
        QCOMPARE(rows, all.mid(0, rows.size()));  // what was found, in the order of the whole walk
        // The result line counts only the rows listed before the stop.
        QCOMPARE(w.Picture1->text(), resultLine(int(rows.size()), "*.*"));
        QVERIFY(!w.SearchActive);
        QCOMPARE(w.mnuFindFiles->Caption(), QStringLiteral("Find File(s)"));
        QVERIFY(w.mnuFolderInfo->isEnabled());
    }

    void closingTheWindowStopsTheWalk()
    {
        fx.fresh();
        Drives::setTableForTests(QList<Drives::Drive>{{'C', Drives::Fixed, big.path(), {}}});
        find& w = find::instance();
        w.show();
        // QPointer turns null once the window object is deleted.
        QPointer<find> window(&w);
        // Closing from inside the walk must end the walk and let the window be destroyed.
        WhenListed close(w, [&] { w.close(); });
        findFiles(w, "*.*");
        QVERIFY(close.done);
        // Objects scheduled with deleteLater are destroyed only when DeferredDelete events are
        // delivered; sending them here lets the following checks see the deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QVERIFY(!find::isLoaded());
    }

    // --- sixteen-bit limits ---

    void moreThan32767FoldersAndRows()
    {
        Form1& f = fx.fresh();
        Drives::setTableForTests(QList<Drives::Drive>{{'C', Drives::Fixed, big.path(), {}}});
        find& w = find::instance();
        // Folder Info also accepts the system's own path form, not just a drive letter.
        Dialogs::answer(big.path());
        w.mnuFolderInfo->trigger();
        // Both counts are 33 024, above 32 767, so neither one wraps to a negative number.
        QCOMPARE(Dialogs::shown().last().text,
                 QStringLiteral("Total folders: \t%1\r\nTotal files: \t%1").arg(kBigFolders));
        // The title repeats the path with a trailing "/" added.
        QCOMPARE(Dialogs::shown().last().title, QStringLiteral("Folder Info for: ") + big.path() + "/");

        findFiles(w, "*.mp3");
        QCOMPARE(w.List1->ListCount(), kBigFolders);
        w.tl->trigger();
        // ToPlayList copies every result row, in order, into the player's main list.
        QCOMPARE(f.List1->items(), w.List1->items());
        QCOMPARE(f.List2->ListCount(), kBigFolders);
        // The last row is numbered 33 024, followed by "- " and the bare file name.
        QCOMPARE(f.List2->List(kBigFolders - 1), QStringLiteral("%1- t.mp3").arg(kBigFolders));
    }

    // --- Folder Info ---

    void folderInfo_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // On C: the folders are music, music/sub and .hidden (3), and the files are a.mp3, b.mp3,
        // c.wav and .profile (4); d.mp3 inside .hidden is not counted.
        QTest::newRow("C: taken as C:\\") << "C:" << "Folder Info for: C:\\" << "Total folders: \t3\r\nTotal files: \t4";
        // A lowercase drive letter is accepted, and the title keeps the answer as typed, with "\\"
        // added; music holds sub (1 folder) plus b.mp3 and c.wav (2 files).
        QTest::newRow("a sub-folder") << "c:\\music" << "Folder Info for: c:\\music\\"
                                      << "Total folders: \t1\r\nTotal files: \t2";
        // "@" stands for the C root and is replaced below.
        QTest::newRow("this system's path") << "@music" << "Folder Info for: @music/"
                                             << "Total folders: \t1\r\nTotal files: \t2";
        // A missing path shows "Path is invalid" with the path and a trailing backslash as the
        // text.
        QTest::newRow("no such folder") << "C:\\nowhere" << "Path is invalid" << "C:\\nowhere\\";
        QTest::newRow("no such drive") << "Q:\\" << "Path is invalid" << "Q:\\";
        // Without a drive colon, and when cancelled, no second dialog appears.
        QTest::newRow("no drive colon") << "music" << "" << "";
        QTest::newRow("cancelled") << "" << "" << "";
    }
    void folderInfo()
    {
        QFETCH(QString, answer);
        QFETCH(QString, title);
        QFETCH(QString, text);
        fx.fresh();
        // D: exists as well, so that "Q:\\" is the only case of a drive absent from the table.
        const QString c = drives("CD")['C'];
        // "." and ".." are no files; a hidden folder counts as a folder but is not entered.
        for (const char* p : {"a.mp3", "music/b.mp3", "music/sub/c.wav", ".hidden/d.mp3", ".profile"})
            touch(c + p);
        answer.replace("@", c);
        title.replace("@", c);
        find& w = find::instance();
        w.List1->AddItem("earlier");
        Dialogs::answer(answer);
        w.mnuFolderInfo->trigger();
        // The prompt always appears; a second dialog appears only for a result or an error.
        QCOMPARE(Dialogs::shown().size(), title.isEmpty() ? 1 : 2);
        QCOMPARE(Dialogs::shown()[0].title, QStringLiteral("Folder Info"));
        QCOMPARE(Dialogs::shown()[0].text, QStringLiteral("Enter a valid explicit path:"));
        QCOMPARE(Dialogs::shown()[0].defaultText, QStringLiteral("C:\\"));
        if (!title.isEmpty()) {
            QCOMPARE(Dialogs::shown()[1].title, title);
            QCOMPARE(Dialogs::shown()[1].text, text);
        }
        const bool counted = title.startsWith("Folder Info for");
        // A completed count clears the result list; otherwise the "earlier" row stays.
        QCOMPARE(w.List1->ListCount(), counted ? 0 : 1);
        // After a count the menu reads as the count's end step writes it.
        QCOMPARE(w.mnuFolderInfo->Caption(), counted ? QStringLiteral("&Folder Info...") : QStringLiteral("Folder &Info..."));
        QVERIFY(w.mnuFindFiles->isEnabled());
        QVERIFY(!w.SearchActive);
        // Folder Info never writes a result line.
        QCOMPARE(w.Picture1->text(), QString());
    }

    // --- ToPlayList ---

    void toPlayList_data()
    {
        QTest::addColumn<bool>("clearList");
        QTest::newRow("ClearList off") << false;
        QTest::newRow("ClearList on") << true;
    }
    void toPlayList()
    {
        QFETCH(bool, clearList);
        Form1& f = fx.fresh();
        // ccc_Click turns ClearList on, which starts off after fx.fresh().
        if (clearList)
            f.ccc_Click();
        const QString c = drives("C")['C'];
        touch(c + "new 1.mp3");
        touch(c + "new 2.mp3");
        // Three old entries sit in the list first; with ClearList on or off, ToPlayList replaces
        // them.
        PlayerFixture::add(f, {"/m/old a.wav", "/m/old b.wav", "/m/old c.wav"});
        find& w = find::instance();
        findFiles(w, "*.mp3");
        w.tl->trigger();
        // The main list holds the results only, each with its own row.
        QCOMPARE(f.List1->items(), (QStringList{c + "new 1.mp3", c + "new 2.mp3"}));
        // Rows are numbered from 01 and show the file name without its folder.
        QCOMPARE(f.List2->items(), (QStringList{"01- new 1.mp3", "02- new 2.mp3"}));
    }

    void emptyToPlayListKeepsTheListAndRebuildsItsRows()
    {
        Form1& f = fx.fresh();
        f.ccc_Click();  // ClearList: the rebuild drops the played marks
        drives("C");
        PlayerFixture::add(f, {"/m/a.wav", "/m/b.wav"});
        // The "#" prefix marks the first row, and the check below shows that the rebuild removes
        // it.
        f.List2->setList(0, "#" + f.List2->List(0));
        find& w = find::instance();
        findFiles(w, "*.mp3");
        // C: holds no mp3, so the result list stays empty.
        QCOMPARE(w.List1->ListCount(), 0);
        w.tl->trigger();
        // An empty result list leaves the main list unchanged; only its rows are rebuilt.
        QCOMPARE(f.List1->items(), (QStringList{"/m/a.wav", "/m/b.wav"}));
        QCOMPARE(f.List2->items(), (QStringList{"01- a.wav", "02- b.wav"}));
    }

    // --- pattern sets ---

    void patternSets_data()
    {
        // The set's index in the chooser, the files expected in the order of the set's patterns,
        // and the last pattern, which the final result line names.
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("last");
        // Each set goes on with the types of today of its kind.
        QTest::newRow("Available playing")
            << 0 << QStringList{"a.avi", "b.mpg", "c.rm", "d.mp3", "e.wav", "f.midi", "h.mp4", "j.mkv", "i.flac", "k.ogg"}
            << "*.aac";
        QTest::newRow("Movies: no .avi") << 1 << QStringList{"b.mpg", "c.rm", "h.mp4", "j.mkv"} << "*.mov";
        // c.rm is listed in both the Movies and the Musics sets.
        QTest::newRow("Musics") << 2 << QStringList{"d.mp3", "e.wav", "f.midi", "c.rm", "i.flac", "k.ogg"} << "*.aac";
    }
    void patternSets()
    {
        QFETCH(int, row);
        QFETCH(QStringList, found);
        QFETCH(QString, last);
        fx.fresh();
        const auto roots = drives("CD");
        touch(roots['C'] + "on c.avi");  // the sets search from D: upwards
        for (const char* n : {"a.avi", "b.mpg", "c.rm", "d.mp3", "e.wav", "f.midi", "g.txt", "h.mp4", "i.flac", "j.mkv", "k.ogg"})
            touch(roots['D'] + n);
        find& w = find::instance();
        // Sets add to the list instead of clearing it, so the earlier row stays first.
        w.List1->AddItem("earlier result");
        // Choice shows the chooser modally; its OK runs the set and closes it.
        bool modal = false;
        // Choice blocks in the chooser's modal loop, and this zero-delay timer runs inside that
        // loop, where it inspects the chooser and presses OK.
        QTimer::singleShot(0, [&] {
            Cs& cs = Cs::instance();
            modal = cs.isVisible() && cs.isModal();
            QCOMPARE(cs.windowTitle(), QStringLiteral("Search your favorites"));
            QCOMPARE(cs.Combo1->count(), 3);
            QCOMPARE(cs.Combo1->currentIndex(), 0);
            QCOMPARE(cs.Combo1->itemText(1), QStringLiteral("Movies"));
            cs.Combo1->setCurrentIndex(row);
            // Command1 is OK.
            cs.Command1->click();
        });
        w.ch->trigger();
        QVERIFY(modal);
        QStringList expected{"earlier result"};
        for (const QString& n : found)
            expected << roots['D'] + n;
        QCOMPARE(w.List1->items(), expected);
        // The count includes the earlier row; for example, Movies gives 1 + 4 = 5 rows and the
        // line names "*.mov".
        QCOMPARE(w.Picture1->text(), resultLine(int(expected.size()), last));
        // After the deferred deletions run, neither the chooser nor the loading window remains.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Cs::isLoaded());
        QVERIFY(!loadk::isLoaded());
    }

    void patternSetWithNoDriveBeyondC()
    {
        fx.fresh();
        const auto roots = drives("ABC");
        touch(roots['C'] + "a.mp3");
        find& w = find::instance();
        SingleWindow<loadk>::release();
        // What the loading window and the result strip show while the set runs.
        QStringList status, results;
        QTimer watch;
        watch.setInterval(0);
        // The watch records each new text of the loading label and the result strip, skipping
        // values equal to the one recorded last.
        connect(&watch, &QTimer::timeout, [&] {
            if (loadk::isLoaded() && (status.isEmpty() || status.last() != loadk::instance().Label4->text()))
                status << loadk::instance().Label4->text();
            if (!w.Picture1->text().isEmpty() && (results.isEmpty() || results.last() != w.Picture1->text()))
                results << w.Picture1->text();
        });
        watch.start();
        // OK is pressed directly, without opening the chooser through Choice; the combo is at the
        // first set.
        Cs::instance().Command1->click();
        // The strip's text once the set has run, recorded after the watch's last look.
        results << w.Picture1->text();
        QStringList expectedStatus, expectedResults;
        // The table has no drive beyond C:, so every pattern shows its status and then a
        // zero-count result line.
        for (const QString& p : Cs::Patterns(0)) {
            expectedStatus << "Searching All files match " + p;
            expectedResults << resultLine(0, p);
        }
        QCOMPARE(status, expectedStatus);
        QCOMPARE(results, expectedResults);
        QCOMPARE(w.List1->ListCount(), 0);
    }

    void choiceDuringASearch()
    {
        // The chooser stays reachable while Find File(s) walks: its first MySearch stops that walk, the
        // other patterns then search D: one after another, and Find File(s) ends last.
        fx.fresh();
        QDir().mkpath(fx.env->path("d"));
        touch(fx.env->path("d/a.avi"));
        touch(fx.env->path("d/b.mp3"));
        // C: is the big tree; D: is a small folder that holds one avi and one mp3.
        Drives::setTableForTests(QList<Drives::Drive>{{'C', Drives::Fixed, big.path(), {}},
                                                      {'D', Drives::Removable, fx.env->path("d"), {}}});
        find& w = find::instance();
        w.show();
        bool chosen = false;
        WhenListed choose(w, [&] {
            // Queued before Choice runs, so it fires inside the chooser's modal loop and presses
            // OK there.
            QTimer::singleShot(0, [&] {
                chosen = Cs::isLoaded() && Cs::instance().isModal();
                Cs::instance().Command1->click();
            });
            w.ch->trigger();
        });
        findFiles(w, "*.*");
        QVERIFY(choose.done);
        QVERIFY(chosen);
        const QStringList rows = w.List1->items();
        // Fewer rows than the full big walk plus the one mp3, so the "*.*" walk was cut short.
        QVERIFY(rows.size() < 4 * kBigFolders + 1);
        QVERIFY(rows.first().startsWith(big.path()));
        // b.mp3 comes from a later pattern of the set, searched on D: after the stop.
        QCOMPARE(rows.last(), fx.env->path("d/b.mp3"));
        QVERIFY(!rows.contains(fx.env->path("d/a.avi")));  // "*.avi" only stopped the walk
        QVERIFY(!w.SearchActive);
        QCOMPARE(w.mnuFindFiles->Caption(), QStringLiteral("Find File(s)"));
        QVERIFY(w.mnuFolderInfo->isEnabled());
        // The final line names the set's last pattern and counts every row, including those of the
        // stopped walk.
        QCOMPARE(w.Picture1->text(), resultLine(int(rows.size()), Cs::Patterns(0).last()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Cs::isLoaded());
    }

    void closingTheChooserStopsTheSet()
    {
        fx.fresh();
        QDir().mkpath(fx.env->path("c"));
        // C: is empty and D: is the big tree, so the first pattern, "*.avi", is still walking D:
        // when the chooser is closed.
        Drives::setTableForTests(QList<Drives::Drive>{{'C', Drives::Fixed, fx.env->path("c"), {}},
                                                      {'D', Drives::Removable, big.path(), {}}});
        find& w = find::instance();
        bool closed = false;
        QTimer watch;
        watch.setInterval(1);
        connect(&watch, &QTimer::timeout, [&] {
            // Waits until a search is running while the chooser still exists, then closes the
            // chooser once.
            if (!closed && w.SearchActive && Cs::isLoaded()) {
                closed = true;
                Cs::instance().close();
            }
        });
        watch.start();
        Cs::instance().Command1->click();
        QVERIFY(closed);
        // The first pattern's search stopped, with its result line, and no other pattern ran.
        QCOMPARE(w.Picture1->text(), resultLine(0, "*.avi"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Cs::isLoaded());
        QVERIFY(!loadk::isLoaded());
    }

    void cancelRunsNothing()
    {
        fx.fresh();
        const auto roots = drives("CD");
        touch(roots['D'] + "a.mp3");
        find& w = find::instance();
        // The Musics set would find D:'s a.mp3, but Cancel (Command2) runs nothing.
        Cs::instance().Combo1->setCurrentIndex(2);
        Cs::instance().Command2->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Cs::isLoaded());
        QCOMPARE(w.List1->ListCount(), 0);
        QCOMPARE(Cs::instance().Combo1->currentIndex(), 0);  // a fresh window starts at the first set
    }
};

// QTEST_MAIN provides main, which runs the private slots in order; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SearchTest)
#include "test_search.moc"
