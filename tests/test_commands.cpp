// The main window's file commands on real files and real playback: the open dialog, the list's
// right-click menu and tooltip, editing the list, importing, dropping files, opening an address and the
// fade-out; and names that a shell would misread reaching the file manager, mpv and the disk unchanged.
#include "platform/desktop/shell.h"
#include "platform/media/realaudio.h"
#include "platform/programfolder.h"
#include "player/playlistfile.h"
#include "tests/player_fixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <algorithm>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

namespace {

// The filter string the open dialog must receive, compared verbatim in openFiles. It is a run of
// label and pattern pairs joined by '|', with each pattern list separated by ';'. A change to the
// filter the window passes has to be mirrored here, or that comparison fails.
const QString kOpenFilter = QStringLiteral(
    "Media Files|*.vob;*.rm;*.swf;*.wav;*.mpeg;*.mpg;*.mp3;*.avi;*.ivf;*.aif;*.aifc;*.aiff;*.asf;*.asx;*.wax;"
    "*.wma;*.wmv;*.wvx;*.wmp;*.wmx;*.wmz;*.wms;*.mpe;*.midi;*.rmi;*.mid;*.m1v;*.mp2;*.mpa;*.mpv2;*.au;*.snd;"
    "*.dat;*.pellum;*.mp4;*.mkv;*.webm;*.m4a;*.flac;*.ogg;*.opus;*.mov;*.aac|Images|*.jpg;*.bmp;*.gif|All Files|*.*");

// While one of these exists, Shell's launcher is replaced by a recorder. Locate's requests are
// then captured as a program plus its arguments, and nothing is started. The destructor puts an
// empty launcher back, and cleanup() does the same after each test.
struct LaunchLog {
    QList<QPair<QString, QStringList>> starts;
    LaunchLog()
    {
        // The lambda captures this, so the log must outlive any launch made while it is installed.
        // Returning true reports each recorded launch to Shell as started.
        Shell::setLauncherForTests([this](const QString& program, const QStringList& args) {
            starts.append({program, args});
            return true;
        });
    }
    ~LaunchLog() { Shell::setLauncherForTests({}); }
};

}  // namespace

// Most tests take a new main window from fx. Dialogs::answer sets the reply the next dialog gets,
// and Dialogs::shown lists the dialogs the window raised. The checks that expect exactly one
// dialog after a fresh window show that the list starts empty for each window.
class CommandsTest : public QObject {
    Q_OBJECT
    PlayerFixture fx;

    // Writes a WAV of the given length under the test's own folder and returns the path writeWav
    // gives back.
    QString wav(const QString& name, double seconds = 3.0) { return writeWav(fx.env->path(name), seconds); }

    // The centre of a row of List2, in its viewport's pixels.
    static QPoint rowCentre(Form1& f, int row) { return f.List2->visualRect(f.List2->model()->index(row, 0)).center(); }

    // Mouse, tooltip and scroll bar checks need real geometry, so this variant also shows the
    // window and waits until it is on screen.
    Form1& shown()
    {
        Form1& f = fx.fresh();
        f.Timer1->stop();  // rows of files that do not exist stay in the list
        f.show();
        // A window that never appears only logs a warning here; the geometry checks that follow
        // then fail on their own.
        if (!QTest::qWaitForWindowExposed(&f))
            qWarning("the main window was not exposed");
        return f;
    }

    // Sends a drag over `at` (Form1's pixels) and, when it is taken, the drop; returns whether the drag
    // was accepted.
    static bool dropOn(Form1& f, const QPoint& at, const QList<QUrl>& urls, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        // The mime data lives on the stack for the whole function, because both the enter and the
        // drop events point at it.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(at, actions, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f, &enter);
        // A refused enter ends the drag without sending a drop, as a real drag would.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), actions, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f, &drop);
        // The drop counts as taken only when it was accepted with the copy action.
        return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    }
    // The list's centre, mapped into Form1's coordinates, because the events are sent to Form1
    // rather than to the list.
    static QPoint overList(Form1& f) { return f.List2->mapTo(&f, f.List2->rect().center()); }
    // A point ten pixels inside the top-left corner of the video widget, also in Form1's
    // coordinates.
    static QPoint overVideo(Form1& f) { return f.mp->mapTo(&f, QPoint(10, 10)); }

private slots:
    // Runs after every test function, so a launcher installed by one test never carries into the
    // next.
    void cleanup() { Shell::setLauncherForTests({}); }

    // --- the open dialog ---

    void openFiles_data()
    {
        QTest::addColumn<int>("count");       // files chosen; 0 = cancelled
        QTest::addColumn<bool>("clearList");
        QTest::newRow("three files") << 3 << false;
        QTest::newRow("one file") << 1 << false;
        QTest::newRow("one file, ClearList") << 1 << true;
        QTest::newRow("two files, ClearList") << 2 << true;
        QTest::newRow("cancelled") << 0 << false;
        QTest::newRow("cancelled, ClearList") << 0 << true;
    }
    // ClearList is toggled before the old row is added. The test then shows whether choosing files
    // removes that row.
    void openFiles()
    {
        QFETCH(int, count);
        QFETCH(bool, clearList);
        Form1& f = fx.fresh();
        if (clearList)
            f.ccc_Click();
        const QString old = wav("old.wav");
        PlayerFixture::add(f, {old});
        const QString folder = fx.env->path("music");
        QDir().mkpath(folder);
        // The order the dialog returns them in, not sorted.
        const QStringList names = QStringList{"b.wav", "a.wav", "c.wav"}.mid(0, count);
        for (const QString& n : names)
            writeWav(folder + "/" + n, 3.0);
        // The three shapes of the dialog's reply. An empty string means cancelled, one full path
        // means a single file, and several files arrive as the folder followed by the names,
        // separated by NUL characters. For two files that is folder\0b.wav\0a.wav, which the
        // window has to split and rejoin.
        if (count == 0)
            Dialogs::answer(QString());
        else if (count == 1)
            Dialogs::answer(folder + "/" + names.first());
        else
            Dialogs::answer((QStringList{folder} + names).join(QChar(0)));
        f.openfile->trigger();

        // Exactly one dialog, of kind "open", whose filter and flags are compared as exact values.
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown().first().kind, QStringLiteral("open"));
        QCOMPARE(Dialogs::shown().first().text, kOpenFilter);
        QCOMPARE(Dialogs::shown().first().flags, 524800);

        // The old row goes only when ClearList is on and something was chosen; a cancel keeps it.
        // For "three files" without ClearList the list becomes old, b.wav, a.wav, c.wav. For "two
        // files, ClearList" it becomes b.wav, a.wav.
        QStringList expected = clearList && count > 0 ? QStringList() : QStringList{old};
        for (const QString& n : names)
            expected << folder + "/" + n;
        QCOMPARE(f.List1->items(), expected);
        QCOMPARE(f.List2->ListCount(), expected.size());
        if (count == 0) {
            QCOMPARE(f.List2->ListIndex(), -1);
            QCOMPARE(f.mp->FileName(), QString());
            return;
        }
        // The first newly added row is selected and loaded. That is row 1 when the old row stays
        // ahead of it, and row 0 after a clear.
        const int first = clearList ? 0 : 1;
        QCOMPARE(f.List2->ListIndex(), first);
        QCOMPARE(f.mp->FileName(), folder + "/" + names.first());
        // waitFor polls, so PlayState may take some time to reach 2 after the file is loaded.
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
    }

    // Files chosen in the open dialog from several folders (typed as full paths, or picked through its
    // recent places) become rows of their own paths, in the order chosen, and the first of them plays.
    void openFilesFromSeveralFolders_data()
    {
        QTest::addColumn<QStringList>("chosen");  // under the test's folder, in the order chosen
        QTest::newRow("two folders side by side") << QStringList{"a/x.wav", "b/y.wav"};
        QTest::newRow("the folders taking turns") << QStringList{"b/1.wav", "a/2.wav", "b/3.wav", "a/4.wav"};
        QTest::newRow("a folder and one inside it") << QStringList{"a/sub/deep.wav", "a/x.wav"};
        QTest::newRow("folders apart, and one folder above") << QStringList{"a/sub/deep.wav", "b/c/d/far.wav", "top.wav"};
        QTest::newRow("names with spaces, one named as a folder")
            << QStringList{"a b/x y.wav", "a/a b.wav", "a b.wav"};
        QTest::newRow("one folder, as ever") << QStringList{"a/x.wav", "a/y.wav"};
    }
    // Here the reply is a list of full paths rather than a NUL-joined string. Each folder is
    // created before its file is written.
    void openFilesFromSeveralFolders()
    {
        QFETCH(QStringList, chosen);
        Form1& f = fx.fresh();
        QStringList paths;
        for (const QString& c : chosen) {
            paths << fx.env->path(c);
            QDir().mkpath(QFileInfo(paths.last()).path());
            writeWav(paths.last(), 3.0);
        }
        Dialogs::answer(paths);
        f.openfile->trigger();
        QCOMPARE(f.List1->items(), paths);
        QCOMPARE(f.List2->ListCount(), paths.size());
        // List2 shows a numbered label rather than the path, so only the file name at the end of
        // each row is checked.
        for (int i = 0; i < paths.size(); ++i)
            QVERIFY(f.List2->List(i).endsWith(QFileInfo(paths.at(i)).fileName()));
        QCOMPARE(f.List2->ListIndex(), 0);
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
        QCOMPARE(f.mp->FileName(), paths.first());
        // Every row names a file there: none is passed over as missing.
        for (const QString& p : f.List1->items())
            QVERIFY2(QFileInfo(p).isFile(), qPrintable(p));
    }

    // Files of the root folder and of folders below it, chosen together.
    void openFilesFromTheRootAndBelow()
    {
        // None of these files exists. Only List1's contents are compared, to show that the root's
        // slash and deeper folders are kept as chosen.
        Form1& f = fx.fresh();
        const QStringList chosen{"/x.wav", "/m/y.wav", "/z.wav"};
        Dialogs::answer(chosen);
        f.openfile_Click();
        QCOMPARE(f.List1->items(), chosen);
    }

    void openFromTheRootFolder()
    {
        Form1& f = fx.fresh();
        // The folder part of the NUL-joined reply is "/" itself. Joining it with "x.wav" must give
        // "/x.wav", not "//x.wav".
        Dialogs::answer(QStringList{"/", "x.wav", "y.wav"}.join(QChar(0)));
        f.openfile_Click();
        QCOMPARE(f.List1->items(), (QStringList{"/x.wav", "/y.wav"}));
    }

    // --- the list's right-click menu and tooltip ---

    void rightClickMarksTheRowUnderThePointer()
    {
        Form1& f = shown();
        PlayerFixture::add(f, {"/m/a.wav", "/m/b.wav", "/m/c.wav"});
        // Forces the rows to be laid out, so visualRect returns real positions before the clicks.
        f.List2->doItemsLayout();
        QTest::mouseClick(f.List2->viewport(), Qt::LeftButton, {}, rowCentre(f, 2));
        QVERIFY(!f.tt->isVisible());  // a left click never opens it
        // Clears the selection left by the left click, so what follows depends only on the right
        // press.
        f.List2->setListIndex(-1);

        // A press, not a click, because the menu opens on mouse down.
        QTest::mousePress(f.List2->viewport(), Qt::RightButton, {}, rowCentre(f, 1));
        QCOMPARE(f.markedIndex, 1);
        QVERIFY(f.tt->isVisible());
        // The captions name the row by its two-digit number counted from one, plus the file name.
        // Row 1 therefore reads "02- b.wav".
        QCOMPARE(f.py->Caption(), QStringLiteral("Play- 02- b.wav"));
        QCOMPARE(f.cl->Caption(), QStringLiteral("Remove- 02- b.wav"));
        QCOMPARE(f.in->Caption(), QStringLiteral("Insert- 02- b.wav"));
        QCOMPARE(f.fss->Caption(), QStringLiteral("Fadeout To Stop"));
        QCOMPARE(f.loc->Caption(), QStringLiteral("Locate"));
        f.tt->hide();

        // Below the last row: the nearest row, the last.
        const QPoint below(5, f.List2->viewport()->height() - 3);
        // Confirms the point really lies below the last row before pressing there.
        QVERIFY(!f.List2->indexAt(below).isValid());
        QTest::mousePress(f.List2->viewport(), Qt::RightButton, {}, below);
        QCOMPARE(f.markedIndex, 2);
        QCOMPARE(f.py->Caption(), QStringLiteral("Play- 03- c.wav"));
        f.tt->hide();

        // Outside the client area: nothing happens.
        f.List2_MouseDown(2, 0, -300, 30);
        QCOMPARE(f.markedIndex, 2);
        QVERIFY(!f.tt->isVisible());
        // The menu's Play plays the marked row.
        f.markedIndex = 0;
        f.py->trigger();
        QCOMPARE(f.List2->ListIndex(), 0);
    }

    void rightClickOnAnEmptyList()
    {
        // With no rows there is nothing to mark, so the 7 set here must survive the right press.
        Form1& f = shown();
        f.markedIndex = 7;
        QTest::mousePress(f.List2->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(f.markedIndex, 7);
        QVERIFY(!f.tt->isVisible());
    }

    void megabytes_data()
    {
        // Bytes are shown in megabytes of 1048576 bytes, with two decimals and thousands
        // separators, and no digit before the point below one. Example: 524288 bytes is exactly
        // 0.5, giving ".50".
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << qint64(524288) << ".50";
        QTest::newRow("1536 MB") << qint64(1610612736) << "1,536.00";
        QTest::newRow("empty") << qint64(0) << ".00";
        // 5242 bytes is about 0.004999 MB and rounds to .00. One byte more, 5243, is just over
        // 0.005 and rounds to .01.
        QTest::newRow("rounds down") << qint64(5242) << ".00";
        QTest::newRow("rounds up") << qint64(5243) << ".01";
        QTest::newRow("one") << qint64(1048576) << "1.00";
        // 1234567 whole megabytes plus half of one gives "1,234,567.50", with two separators.
        QTest::newRow("millions") << qint64(1048576) * 1234567 + 524288 << "1,234,567.50";
        // 999 MB plus 1048571 bytes is about 999.999995 MB. Rounding carries it to 1,000.00, which
        // also brings in a thousands separator.
        QTest::newRow("999.995 carries") << qint64(1048576) * 999 + 1048571 << "1,000.00";
    }
    void megabytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(Form1::megabytes(bytes), text);
    }

    void tooltipShowsNameAndSize()
    {
        Form1& f = shown();
        // 524288 bytes is 0.5 MB, so the tooltip should read ".50 MB". The space in the file name
        // must appear in the tooltip as it is.
        const QString half = fx.env->writeFile("half file.wav", QByteArray(524288, 'x'));
        // The second row names a file that does not exist, so its size cannot be read.
        PlayerFixture::add(f, {half, "/nowhere/gone.wav"});
        f.List2->doItemsLayout();
        // The list follows the pointer with no button held.
        QVERIFY(f.List2->viewport()->hasMouseTracking());
        // Sends a plain move with no button held, as hovering would. The global position is
        // derived from the local one so both agree.
        auto moveTo = [&](const QPoint& at) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), f.List2->viewport()->mapToGlobal(QPointF(at)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(f.List2->viewport(), &move);
        };
        moveTo(rowCentre(f, 0));
        QCOMPARE(f.List2->ToolTipText(), QStringLiteral("half file.wav Size:.50 MB"));
        // A file that is gone leaves the tooltip as it was.
        moveTo(rowCentre(f, 1));
        QCOMPARE(f.List2->ToolTipText(), QStringLiteral("half file.wav Size:.50 MB"));
        // Outside the client area the tooltip goes.
        f.List2_MouseMove(0, 0, -300, 30);
        QCOMPARE(f.List2->ToolTipText(), QString());
    }

    // --- editing the list ---

    void clearItems()
    {
        // The long name is added first, so the check on the scroll bar's maximum shows that
        // clearing also resets the width.
        Form1& f = fx.fresh();
        PlayerFixture::add(f, {"/m/a.wav", "/m/a very long name that needs a horizontal scroll bar to be read whole.wav"});
        f.ci->trigger();
        QCOMPARE(f.List1->ListCount(), 0);
        QCOMPARE(f.List2->ListCount(), 0);
        QCOMPARE(f.CurrentIndex, -1);
        QCOMPARE(f.List2->horizontalScrollBar()->maximum(), 0);
    }

    // The list was made wide for a long row; once cleared, a short row dropped in shows no scroll bar.
    void clearItemsForgetsTheWidth()
    {
        Form1& f = shown();
        PlayerFixture::add(f, {"/m/a.wav", "/m/a very long name that needs a horizontal scroll bar to be read whole.wav"});
        Form2::instance().ha();
        // Lets the pending layout run, so the scroll bar's visibility is current before it is
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(f.List2->horizontalScrollBar()->isVisible());
        f.ci->trigger();
        const QString shortName = wav(QStringLiteral("b.wav"), 1.0);
        const QPoint onList = f.List2->mapTo(&f, f.List2->rect().center());
        QVERIFY(dropOn(f, onList, {QUrl::fromLocalFile(shortName)}));
        // Numbering starts again at 01 after the clear.
        QCOMPARE(f.List2->items(), QStringList{QStringLiteral("01- b.wav")});
        QCoreApplication::processEvents();
        QVERIFY(!f.List2->horizontalScrollBar()->isVisible());
        QCOMPARE(f.List2->horizontalScrollBar()->maximum(), 0);
    }

    // Removing marked row 2, which is 3.wav, leaves the other labels as they were: "04- 4.wav"
    // keeps its 04 and nothing is renumbered.
    void removeKeepsTheNumbers()
    {
        Form1& f = fx.fresh();
        PlayerFixture::add(f, {"/m/1.wav", "/m/2.wav", "/m/3.wav", "/m/4.wav"});
        f.markedIndex = 2;
        f.cl->trigger();
        QCOMPARE(f.List1->items(), (QStringList{"/m/1.wav", "/m/2.wav", "/m/4.wav"}));
        QCOMPARE(f.List2->items(), (QStringList{"01- 1.wav", "02- 2.wav", "04- 4.wav"}));
        QCOMPARE(f.CurrentIndex, 1);
        // No row there: nothing happens.
        f.markedIndex = 9;
        f.cl_Click();
        f.markedIndex = -1;
        f.cl_Click();
        // Both an index past the end and -1 leave the three rows and CurrentIndex untouched.
        QCOMPARE(f.List1->ListCount(), 3);
        QCOMPARE(f.CurrentIndex, 1);
    }

    void insertMovesTheRowToPlayNext_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("marked");
        QTest::addColumn<QStringList>("order");  // List1 afterwards, by original row number
        // The marked row moves to just after the selected one. With row 1 selected, row 5 lands at
        // index 1.
        QTest::newRow("row 5 while row 1 plays") << 0 << 4 << QStringList{"1", "5", "2", "3", "4", "6"};
        // Row 2 is taken out first, so the selected row 4 shifts to index 2. Row 2 then goes in
        // after it: 1, 3, 4, 2, 5, 6.
        QTest::newRow("earlier row") << 3 << 1 << QStringList{"1", "3", "4", "2", "5", "6"};
        QTest::newRow("the selected row") << 2 << 2 << QStringList{"1", "2", "3", "4", "5", "6"};
        // With nothing selected, the marked row 4 goes to the top of the list.
        QTest::newRow("nothing selected") << -1 << 3 << QStringList{"4", "1", "2", "3", "5", "6"};
        QTest::newRow("no row marked") << 0 << 10 << QStringList{"1", "2", "3", "4", "5", "6"};
    }
    void insertMovesTheRowToPlayNext()
    {
        QFETCH(int, selected);
        QFETCH(int, marked);
        QFETCH(QStringList, order);
        Form1& f = fx.fresh();
        QStringList paths;
        for (int i = 1; i <= 6; ++i)
            paths << QStringLiteral("/m/%1.wav").arg(i);
        PlayerFixture::add(f, paths);
        // Row 5 is given a "#" mark, so the test shows that the mark travels with its row.
        f.List2->setList(4, "#" + f.List2->List(4));
        f.List2->setListIndex(selected);
        const QStringList rowsBefore = f.List2->items();
        f.markedIndex = marked;
        f.in->trigger();
        QStringList expectedPaths, expectedRows;
        for (const QString& n : order) {
            expectedPaths << QStringLiteral("/m/%1.wav").arg(n);
            expectedRows << rowsBefore.at(n.toInt() - 1);  // text, number and mark move with the row
        }
        QCOMPARE(f.List1->items(), expectedPaths);
        QCOMPARE(f.List2->items(), expectedRows);
        // The selection follows its row. In "earlier row" the selected row 4 ends at index 2.
        QCOMPARE(f.List2->ListIndex(), selected < 0 ? -1 : int(order.indexOf(QString::number(selected + 1))));
        // CurrentIndex is checked only when a row really moved: the marked row exists and is not
        // the selected one.
        if (marked != selected && marked < 6)
            QCOMPARE(f.CurrentIndex, f.List2->ListIndex());
    }

    void locateOpensTheFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");  // what the file manager is asked to show
        QTest::newRow("nested") << "Media/Live/a.wav" << "Media/Live";
        QTest::newRow("played mark on the row") << "Media/b.wav" << "Media";
        // The expected folder is Media, so a backslash in the path is taken as a folder separator.
        QTest::newRow("backslash path") << "Media\\c.wav" << "Media";
    }
    void locateOpensTheFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        Form1& f = fx.fresh();
        // Only the folder is created, not the file; Locate needs the folder to exist.
        QDir().mkpath(fx.env->path(folder));
        LaunchLog log;
        PlayerFixture::add(f, {"/m/x.wav", fx.env->path(path)});
        // The "#" mark on the row must not reach the folder that is passed on.
        f.List2->setList(1, "#" + f.List2->List(1));
        f.markedIndex = 1;
        f.loc->trigger();
        QCOMPARE(log.starts.size(), 1);
        // A single launch of Shell::kOpenUrl, whose one argument is a file URL that decodes back
        // to the folder's absolute path. No dialog is raised.
        QCOMPARE(log.starts[0].first, QString::fromLatin1(Shell::kOpenUrl));
        QCOMPARE(log.starts[0].second.size(), 1);
        QCOMPARE(QUrl(log.starts[0].second[0]).toLocalFile(), QFileInfo(fx.env->path(folder)).absoluteFilePath());
        QVERIFY(Dialogs::shown().isEmpty());
    }

    // Programs the desktop may lack, on a PATH of the test's own: `programs` are shell scripts that
    // write their arguments to a file named after them ("works"), scripts that do so and then fail as
    // xdg-open does when it finds no program for the address ("fails"), or files the system cannot run
    // ("broken"). The caller puts PATH back.
    void programsOnly(const QStringList& programs, const QString& kind)
    {
        const QString bin = fx.env->path("bin");
        QDir().mkpath(bin);
        for (const QString& name : programs) {
            const QByteArray body =
                kind == "works"   ? "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n"
                : kind == "fails" ? "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n"
                                    "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n"
                                  : QByteArray("\x7f\x01garbage");
            const QString path = fx.env->writeFile("bin/" + name, body);
            // Owner-only read, write and execute, so PATH lookup treats each file as a program,
            // including the broken ones.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // PATH is replaced outright, so only the programs written here can be found, none of the
        // system's.
        qputenv("PATH", QFile::encodeName(bin));
    }

    // Volume, from the main window and from the compact player, says what is missing when no mixer
    // starts: one message each time.
    void volumeWithoutAMixerIsTold_data()
    {
        // Selects which window's volume command is used: the main window's or the compact
        // player's.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QStringList>("programs");
        QTest::addColumn<QString>("told");
        for (const char* road : {"main", "compact"}) {
            QTest::addRow("%s, no mixer", road) << road << QStringList() << "No volume mixer was found";
            // kmix exists only as a file that cannot run, so the message is about starting it
            // rather than about finding none.
            QTest::addRow("%s, a mixer that cannot run", road)
                << road << QStringList{"kmix"} << "could not be started";
        }
    }
    void volumeWithoutAMixerIsTold()
    {
        QFETCH(QString, road);
        QFETCH(QStringList, programs);
        QFETCH(QString, told);
        Form1& f = fx.fresh();
        const QByteArray oldPath = qgetenv("PATH");
        // The guard restores PATH even when a QCOMPARE returns early.
        const auto restore = qScopeGuard([&] { qputenv("PATH", oldPath); });
        programsOnly(programs, "broken");
        // One expected warning for each of the two attempts. Each warning may be either of the two
        // forms.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Shell: (no volume mixer found|could not start .*)$"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Shell: (no volume mixer found|could not start .*)$"));
        for (int times = 1; times <= 2; ++times) {
            if (road == "main")
                f.vol->Click();
            else
                pellum::instance().Image2_Click();
            // Each attempt adds its own dialog; the second is not suppressed.
            QCOMPARE(Dialogs::shown().size(), times);
            QVERIFY2(Dialogs::shown().last().text.contains(told), qPrintable(Dialogs::shown().last().text));
        }
    }

    // Locate with no file manager on the system says so, naming the folder; with one, it shows the folder
    // and says nothing.
    // The desktop's opener that runs and then fails (it found no program for folders) is told too, with
    // its own words.
    void locateWithoutAFileManager_data()
    {
        QTest::addColumn<QStringList>("programs");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");  // empty: the file manager got the folder
        QTest::newRow("none") << QStringList() << "works" << "No file manager was found to show";
        QTest::newRow("a file manager") << QStringList{"pcmanfm"} << "works" << "";
        QTest::newRow("the desktop's opener") << QStringList{"xdg-open"} << "works" << "";
        // The xdg-open script records its arguments, prints the opener's failure line and exits
        // with 3. pcmanfm is present as well, yet a message is still expected.
        QTest::newRow("an opener that fails") << QStringList{"xdg-open", "pcmanfm"} << "fails"
                                              << "The file manager could not be started to show";
    }
    void locateWithoutAFileManager()
    {
        QFETCH(QStringList, programs);
        QFETCH(QString, kind);
        QFETCH(QString, told);
        Form1& f = fx.fresh();
        // The space in the folder name must reach the program inside one argument.
        const QString folder = fx.env->path("Live set");
        QDir().mkpath(folder);
        const QByteArray oldPath = qgetenv("PATH");
        const auto restore = qScopeGuard([&] { qputenv("PATH", oldPath); });
        programsOnly(programs, kind);
        // Each warning is expected only in the case that produces it.
        if (programs.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, "Shell: no file manager found");
        if (kind == "fails")
            QTest::ignoreMessage(QtWarningMsg, "Shell: the opener ended with a failure (3)");
        PlayerFixture::add(f, {folder + "/a.wav"});
        f.markedIndex = 0;
        f.loc->trigger();
        // The first program's script writes its arguments to this file. With no programs the path
        // is never read, because a message is expected instead.
        const QString args = fx.env->path("bin/" + programs.value(0) + ".args");
        // xdg-open is given an encoded file URL and a file manager the plain path. "Live set"
        // therefore appears as "Live%20set" only in the URL.
        const QByteArray asked = programs.value(0) == "xdg-open" ? QUrl::fromLocalFile(folder).toEncoded() : folder.toUtf8();
        if (told.isEmpty()) {
            // The program runs as a separate process, so its file appears later.
            QVERIFY(waitFor([&] { return QFileInfo(args).size() > 0; }));
            QCOMPARE(fx.env->readFile(args), asked + "\n");
            // Once the opener has ended well, nothing is told.
            QVERIFY(waitFor([] {
                const QList<QProcess*> running = QCoreApplication::instance()->findChildren<QProcess*>();
                return std::none_of(running.cbegin(), running.cend(),
                                    [](const QProcess* p) { return p->state() != QProcess::NotRunning; });
            }));
            QVERIFY(Dialogs::shown().isEmpty());
            return;
        }
        QVERIFY(waitFor([] { return !Dialogs::shown().isEmpty(); }));
        QCOMPARE(Dialogs::shown().size(), 1);
        // The message starts with the expected words, then a space, then the folder's path.
        QVERIFY2(Dialogs::shown()[0].text.startsWith(told + " " + folder), qPrintable(Dialogs::shown()[0].text));
        if (kind == "fails") {
            QCOMPARE(fx.env->readFile(args), asked + "\n");  // the opener was asked for the folder
            // The message ends with the opener's own error line, quoting the same address it was
            // given.
            QVERIFY2(Dialogs::shown()[0].text.endsWith("xdg-open: no method available for opening '" + asked + "'"),
                     qPrintable(Dialogs::shown()[0].text));
        }
    }

    void locateAtTheRootAndOnAMissingFolder()
    {
        Form1& f = fx.fresh();
        LaunchLog log;
        // Three rows: one file in the root, one under a folder that does not exist, and a bare
        // name with no folder.
        PlayerFixture::add(f, {"/a.wav", fx.env->path("gone/b.wav"), "bare.wav"});
        f.markedIndex = 0;
        f.loc_Click();
        QCOMPARE(log.starts.size(), 1);
        // A file in the root opens "/" itself.
        QCOMPARE(QUrl(log.starts[0].second[0]).toLocalFile(), QStringLiteral("/"));
        // A folder that is gone: the user is told, nothing is started.
        f.markedIndex = 1;
        f.loc_Click();
        QCOMPARE(log.starts.size(), 1);
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY(Dialogs::shown()[0].text.contains(fx.env->path("gone")));
        // No folder in the path, and no row: nothing.
        f.markedIndex = 2;
        f.loc_Click();
        f.markedIndex = 5;
        f.loc_Click();
        QCOMPARE(log.starts.size(), 1);
        QCOMPARE(Dialogs::shown().size(), 1);
    }

    void importList()
    {
        Form1& f = fx.fresh();
        const QString a = wav("a.wav");
        // An m3u with CRLF line ends and a "#" comment line. The existing file and the missing
        // /m/b.wav both become rows; the comment does not.
        const QString list = fx.env->writeFile("my list.m3u", (a + "\r\n#comment\r\n/m/b.wav\r\n").toUtf8());
        PlayerFixture::add(f, {"/m/old.wav"});
        Dialogs::answer(QString());  // cancelled
        f.il->trigger();
        QCOMPARE(f.List1->items(), QStringList{"/m/old.wav"});
        // The filter the import dialog received, compared exactly.
        QCOMPARE(Dialogs::shown()[0].text, QStringLiteral("PellumPlayer List(*.pellum;*.m3u;*.pls)|*.pellum;*.m3u;*.pls"));
        Dialogs::answer(list);
        f.il->trigger();
        // The imported rows are appended after the row already there.
        QCOMPARE(f.List1->items(), (QStringList{"/m/old.wav", a, "/m/b.wav"}));
        // An unreadable list changes nothing.
        Dialogs::answer(fx.env->path("missing.pellum"));
        f.il_Click();
        QCOMPARE(f.List1->ListCount(), 3);
    }

    // --- drag and drop ---

    // A drop is judged by every file it carries: taken whole when each is a type the player plays,
    // refused whole otherwise.
    void dropByEveryFilesExtension_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("accepted");
        // An upper-case MP3 is accepted, so the extension is matched without regard to case.
        QTest::newRow("Song.MP3") << QStringList{"Song.MP3"} << true;
        QTest::newRow("mpeg") << QStringList{"a.mpeg"} << true;
        QTest::newRow("aiff") << QStringList{"a.aiff"} << true;
        QTest::newRow("au") << QStringList{"a.au"} << true;
        QTest::newRow("pls") << QStringList{"a.pls"} << true;
        QTest::newRow("a lone mp4") << QStringList{"clip.mp4"} << true;
        QTest::newRow("types of today") << QStringList{"a.MKV", "b.webm", "c.m4a", "d.flac", "e.ogg", "f.opus",
                                                       "g.mov", "h.aac"}
                                        << true;
        QTest::newRow("mp4, then wav") << QStringList{"1.mp4", "2.wav"} << true;
        QTest::newRow("txt") << QStringList{"a.txt"} << false;
        // c.mp4x is refused although it begins with mp4, so the whole extension is compared.
        QTest::newRow("only types it does not play") << QStringList{"a.txt", "b.jpg", "c.mp4x"} << false;
        QTest::newRow("no extension") << QStringList{"wav"} << false;
        // The only dot is in the folder's name, so the file itself has no extension and is
        // refused.
        QTest::newRow("dot in the folder only") << QStringList{"d.wav/song"} << false;
        // A single unplayable file refuses the whole drop, whether it comes last or first.
        QTest::newRow("first wav, third txt") << QStringList{"1.wav", "2.wav", "3.txt"} << false;
        QTest::newRow("first txt, then wav") << QStringList{"1.txt", "2.wav"} << false;
    }
    void dropByEveryFilesExtension()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, accepted);
        // Each case is run twice, dropped over the list and over the video, with a fresh window
        // each time.
        for (bool onList : {true, false}) {
            Form1& f = fx.fresh();
            PlayerFixture::add(f, {"/m/old.wav"});
            QList<QUrl> urls;
            QStringList paths;
            for (const QString& n : names) {
                // Every file is written as a WAV whatever its name, so only the name decides the
                // outcome.
                paths << writeWav(fx.env->path(n), 3.0);
                urls << QUrl::fromLocalFile(paths.last());
            }
            QCOMPARE(dropOn(f, onList ? overList(f) : overVideo(f), urls), accepted);
            if (!accepted) {
                QCOMPARE(f.List1->items(), QStringList{"/m/old.wav"});
                continue;
            }
            QCOMPARE(f.List1->items(), QStringList{"/m/old.wav"} + paths);
            QCOMPARE(f.List2->ListCount(), paths.size() + 1);
            // The last file dropped is selected and loaded. With two files after the old row, that
            // is index 2.
            QCOMPARE(f.List2->ListIndex(), int(paths.size()));
            QCOMPARE(f.mp->FileName(), paths.last());
        }
    }

    void dropAListFileExpandsIt()
    {
        Form1& f = fx.fresh();
        // A drop over the list or the video goes up to the window, which is the one that takes drops.
        QVERIFY(f.acceptDrops());
        // No child of Frame1 takes drops itself, so a drop over the list or the video propagates
        // up to the window.
        for (QWidget* w : f.Frame1->findChildren<QWidget*>())
            QVERIFY2(!w->acceptDrops(), qPrintable(w->objectName()));
        // A .pellum list with CRLF line ends. Its entries become the rows, not the list file
        // itself.
        const QString list = fx.env->writeFile("l.pellum", "/m/x.wav\r\n/m/y.wav\r\n");
        QVERIFY(dropOn(f, overList(f), {QUrl::fromLocalFile(list)}));
        QCOMPARE(f.List1->items(), (QStringList{"/m/x.wav", "/m/y.wav"}));
    }

    void dropRefused_data()
    {
        // Files that could be dropped are taken in wherever the drag enters; the place is refused.
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("entered");
        QTest::newRow("an address, not a file") << "address" << false;
        QTest::newRow("no file list") << "text" << false;
        QTest::newRow("move only") << "move" << false;
        // The seek bar takes the drag's entry but refuses where it is.
        QTest::newRow("over the seek bar") << "elsewhere" << true;
    }
    void dropRefused()
    {
        QFETCH(QString, what);
        QFETCH(bool, entered);
        Form1& f = fx.fresh();
        const QString song = wav("s.wav");
        QMimeData data;
        // The three kinds of payload: a web address, plain text holding a path, or a local file
        // URL.
        if (what == "address")
            data.setUrls({QUrl("http://example.org/s.wav")});
        else if (what == "text")
            data.setText(song);
        else
            data.setUrls({QUrl::fromLocalFile(song)});
        const QPoint at = what == "elsewhere" ? f.PBX->mapTo(&f, f.PBX->rect().center()) : overList(f);
        const Qt::DropActions actions = what == "move" ? Qt::MoveAction : Qt::CopyAction;
        QDragEnterEvent enter(at, actions, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f, &enter);
        QCOMPARE(enter.isAccepted(), entered);
        // The move is refused in every case. The drop is then sent anyway, to show that the window
        // itself adds nothing.
        QDragMoveEvent move(at, actions, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f, &move);
        QVERIFY(!move.isAccepted());
        QDropEvent drop(QPointF(at), actions, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f, &drop);
        QCOMPARE(f.List1->ListCount(), 0);
        QCOMPARE(f.mp->FileName(), QString());
    }

    // --- Open URL ---

    void openAddress_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("player");
        QTest::newRow("ends in rm") << "clip.rm" << "rm";
        // Only a lower-case "rm" ending goes to RmF; "CLIP.RM" goes to mp, so this match is
        // case-sensitive.
        QTest::newRow("ends in RM") << "CLIP.RM" << "mp";
        QTest::newRow("wav") << "s p a c e.wav" << "mp";
        QTest::newRow("cancelled") << "" << "none";
    }
    void openAddress()
    {
        QFETCH(QString, name);
        QFETCH(QString, player);
        Form1& f = fx.fresh();
        // The address is the local path of a written WAV. An empty reply means the dialog was
        // cancelled.
        const QString address = name.isEmpty() ? QString() : writeWav(fx.env->path(name), 3.0);
        Dialogs::answer(address);
        f.OpU->trigger();
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown()[0].kind, QStringLiteral("input"));
        QCOMPARE(Dialogs::shown()[0].text, QStringLiteral("Please enter a URL for play"));
        QCOMPARE(Dialogs::shown()[0].title, QStringLiteral("PellumPlayer"));
        QCOMPARE(f.List1->ListCount(), 0);  // an address is not added to the list
        // RmF may never have been created, so its visibility and source are read only when it is
        // loaded.
        const bool rmLoaded = RmF::isLoaded();
        QCOMPARE(rmLoaded && RmF::instance().isVisible(), player == "rm");
        QCOMPARE(rmLoaded ? RmF::instance().RA2->Source() : QString(), player == "rm" ? address : QString());
        QCOMPARE(f.mp->FileName(), player == "mp" ? address : QString());
        if (player == "mp")
            QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
    }

    // --- Fadeout To Stop ---

    void fadeOutThenTheNextRow()
    {
        Form1& f = fx.fresh();
        const QString first = wav("long.wav", 12.0);
        const QString next = wav("next.wav", 3.0);
        PlayerFixture::add(f, {first, next});
        f.List2->setListIndex(0);
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
        QList<int> volumes;
        // Samples the volume every 50 ms, but only while the first file is still the one loaded.
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] {
            if (f.mp->FileName() == first)
                volumes << f.mp->Volume();
        });
        sampler.start(50);
        QElapsedTimer t;
        t.start();
        // The trigger returns only when the fade is over. The sampler runs meanwhile, which shows
        // that events are processed during the fade.
        f.fss->trigger();
        sampler.stop();
        QVERIFY2(t.elapsed() >= 6000 && t.elapsed() < 8000, qPrintable(QString::number(t.elapsed())));
        // Sorted in reverse order, so each sample is no higher than the one before it.
        QVERIFY(std::is_sorted(volumes.rbegin(), volumes.rend()));  // only ever lower
        // Every step but the last is seen between the waits; the last is followed at once by the stop.
        QList<int> seen = volumes;
        // unique collapses repeated samples, leaving one entry per step.
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        QList<int> steps;
        // The expected steps are -1, -101 and so on down to -1101: twelve values 100 apart.
        for (int v = -1; v >= -1101; v -= 100)
            steps << v;
        QCOMPARE(seen, steps);
        // The volume is back at -1 for the next file.
        QCOMPARE(f.mp->Volume(), -1);
        // The faded row is given a "#" mark.
        QCOMPARE(f.List2->List(0), QStringLiteral("#01- long.wav"));
        QCOMPARE(f.List2->ListIndex(), 1);
        QCOMPARE(f.mp->FileName(), next);
        // Setting "f0" holds the faded file.
        QCOMPARE(SettingsStore::GetSetting("f0"), first);  // recorded as a recent file
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
    }

    void fadeOutWhenNotPlayingDoesNothing()
    {
        Form1& f = fx.fresh();
        // With nothing loaded, this call leaves the volume at -1.
        f.fss_Click();  // stopped
        QCOMPARE(f.mp->Volume(), -1);
        PlayerFixture::add(f, {wav("a.wav"), wav("b.wav")});
        f.List2->setListIndex(0);
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
        f.pa_Click();
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 1; }));
        // From here, the trigger below must return within 400 ms, leaving row 0 selected and
        // unmarked.
        QElapsedTimer t;
        t.start();
        f.fo->trigger();
        QVERIFY(t.elapsed() < 400);
        QCOMPARE(f.List2->ListIndex(), 0);
        QCOMPARE(f.List2->List(0), QStringLiteral("01- a.wav"));
    }

    void itemEndingDuringTheFadeAdvancesOnce()
    {
        Form1& f = fx.fresh();
        // A 0.8-second file ends during the fade.
        const QString shortOne = wav("short.wav", 0.8);
        const QString second = wav("second.wav", 4.0);
        const QString third = wav("third.wav", 4.0);
        PlayerFixture::add(f, {shortOne, second, third});
        f.List2->setListIndex(0);
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
        f.fss_Click();
        // The list advances once, to row 1, not to row 2.
        QCOMPARE(f.List2->ListIndex(), 1);
        QCOMPARE(f.mp->FileName(), second);
        QCOMPARE(f.List2->items(), (QStringList{"#01- short.wav", "02- second.wav", "03- third.wav"}));
        QCOMPARE(f.mp->Volume(), -1);
    }

    void fadeEndsWithItsClip_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("stopped, then the same row again") << "stop";
        QTest::newRow("next, then previous") << "next";
    }
    void fadeEndsWithItsClip()
    {
        QFETCH(QString, how);
        Form1& f = fx.fresh();
        const QString a = wav("a.wav", 20.0);
        PlayerFixture::add(f, {a, wav("b.wav", 20.0)});
        f.List2->setListIndex(0);
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
        // While the fade runs, its clip is stopped or replaced, and the same file plays again.
        QTimer::singleShot(1200, this, [&] { how == "stop" ? f.st_Click() : f.et_Click(); });
        QTimer::singleShot(1400, this, [&] { how == "stop" ? f.List2->setListIndex(0) : f.ps_Click(); });
        QElapsedTimer t;
        t.start();
        f.fss_Click();
        // Past the fade's six seconds: a time the user waits, so it is not scaled.
        QTest::qWait(qMax<int>(0, 7000 - int(t.elapsed())));
        // No mark, row 0 playing at volume -1, and Fading false: the fade gave up once its clip
        // changed.
        QCOMPARE(f.List2->items(), (QStringList{"01- a.wav", "02- b.wav"}));
        QCOMPARE(f.List2->ListIndex(), 0);
        QCOMPARE(f.mp->FileName(), a);
        QCOMPARE(f.mp->PlayState(), 2);
        QCOMPARE(f.mp->Volume(), -1);
        QVERIFY(!f.Fading);
    }

    // The main window closed while the fade waits between its steps: the fade ends at its next step, and
    // nothing of it reaches the window that went.
    void windowClosedDuringTheFade()
    {
        Form1& f = fx.fresh();
        const QString a = wav("a.wav", 20.0);
        PlayerFixture::add(f, {a});
        f.List2->setListIndex(0);
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
        // The window closes at 700 ms, in the middle of the fade.
        QTimer::singleShot(700, this, [&] { f.close(); });
        QElapsedTimer t;
        t.start();
        f.fss_Click();
        // The call must return within a second plus scaled slack, rather than after the full fade.
        QVERIFY2(t.elapsed() < 1000 + scaledMs(300), qPrintable(QString::number(t.elapsed())));
        // Delivers the pending deferred deletes, so the closed window is destroyed before isLoaded
        // is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Form1::isLoaded());
        // afore.pellum in the program folder holds the one row with a CRLF line end.
        QCOMPARE(fx.env->readFile(ProgramFolder::file("afore.pellum")), a.toUtf8() + "\r\n");  // the unload ran
    }

    // --- names a shell would misread ---

    void awkwardNamesReachEveryoneUnchanged()
    {
        Form1& f = fx.fresh();
        LaunchLog log;
        // A folder name with a leading dash, both kinds of quote, command substitution, backticks
        // and a newline.
        const QString folder = fx.env->path("-rf \"quoted\" 'single' $(touch pwned) `id`\nsecond line");
        QVERIFY(QDir().mkpath(folder));
        const QString song = writeWav(folder + "/-a b \"c\" $(touch pwned2).wav", 3.0);
        QVERIFY(dropOn(f, overVideo(f), {QUrl::fromLocalFile(song)}));
        QCOMPARE(f.List1->items(), QStringList{song});
        QCOMPARE(f.mp->FileName(), song);
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
        // ErrorFlag stays false, so the player received the name intact.
        QVERIFY(!f.mp->ErrorFlag());
        f.markedIndex = 0;
        f.loc_Click();
        QCOMPARE(log.starts.size(), 1);
        QCOMPARE(log.starts[0].second.size(), 1);
        // The single argument decodes back to exactly the folder.
        QCOMPARE(QUrl(log.starts[0].second[0]).toLocalFile(), folder);
        // Nothing was run: no file appeared beside the test's own.
        QVERIFY(QFileInfo::exists(song));
        // Neither file exists, in the test's folder or in the current directory.
        QVERIFY(!QFileInfo::exists(fx.env->path("pwned")) && !QFileInfo::exists("pwned"));
        QVERIFY(!QFileInfo::exists(folder + "/pwned2") && !QFileInfo::exists("pwned2"));
        // The open dialog's answer for several files keeps the names whole too.
        f.ci_Click();
        // A NUL-joined reply of the folder, the awkward name and "x\ny.wav", whose newline must
        // stay inside its name.
        Dialogs::answer(QStringList{folder, "-a b \"c\" $(touch pwned2).wav"}.join(QChar(0)) + QChar(0) +
                        QStringLiteral("x\ny.wav"));
        f.openfile_Click();
        QCOMPARE(f.List1->items(), (QStringList{song, folder + "/x\ny.wav"}));
        // The first chosen file, the awkward one, is the one loaded.
        QCOMPARE(f.mp->FileName(), song);
    }
};

// Supplies main(), creating the application and running each private slot as a test, with
// cleanup() after each.
QTEST_MAIN(CommandsTest)
#include "test_commands.moc"
