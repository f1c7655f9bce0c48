// Benchmarks of the play list model, the language lookup and the skin shape.
// Run: build/bench_core (offscreen; needs no display).
#include "bench/playermain.h"
#include "platform/dialogs.h"
#include "platform/drives/drives.h"
#include "platform/media/mediaplayer.h"
#include "platform/programfolder.h"
#include "platform/settings.h"
#include "platform/textfile.h"
#include "player/compact/find.h"
#include "player/compact/form5.h"
#include "player/compact/form6.h"
#include "player/compact/listedit.h"
#include "player/compact/pellum.h"
#include "player/form1.h"
#include "player/form2.h"
#include "player/module1.h"
#include "player/playlistfile.h"
#include "player/she.h"
#include "tests/support/slowlooks.h"
#include "tests/support/standins.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

namespace {

QStringList hundredThousand()
{
    QStringList paths;
    paths.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        paths << QStringLiteral("/home/user/Music/Album %1/%2 - a song title.mp3").arg(i / 12).arg(i);
    return paths;
}

void BM_REL_FullRebuild100k(benchmark::State& state)
{
    Form1& f = Form1::instance();
    f.List1->Clear();
    f.List1->AddItems(hundredThousand());
    for (auto _ : state) {
        f.List2->Clear();
        f.REL();
        benchmark::DoNotOptimize(f.List2->ListCount());
    }
}
BENCHMARK(BM_REL_FullRebuild100k)->Unit(benchmark::kMillisecond);

// The list roads at 100 000 rows. Arg 0: every row's file is there (empty files made once per run);
// arg 1: none is (the list of a drive that is not plugged in). Each figure takes in the events the road
// posted, such as the status text that names the files passed over.
const QStringList& rows100k(bool missing)
{
    static QTemporaryDir dir;
    static QStringList there, gone;
    QStringList& rows = missing ? gone : there;
    if (rows.isEmpty()) {
        rows.reserve(100000);
        for (int i = 0; i < 100000; ++i) {
            const QString folder = dir.path() + (missing ? QStringLiteral("/unplugged") : QStringLiteral("/Music")) +
                                   QStringLiteral("/Album %1").arg(i / 1000);
            if (!missing && i % 1000 == 0)
                QDir().mkpath(folder);
            rows << folder + QStringLiteral("/%1 - a song title.wav").arg(i);
            if (!missing)
                QFile(rows.last()).open(QIODevice::WriteOnly);
        }
    }
    return rows;
}

// The main window stopped, with both lists empty.
void emptied(Form1& f)
{
    f.st_Click();
    f.List1->Clear();
    f.List2->Clear();
}

// The main window with the 100 000 rows listed and nothing playing; RepeatAll and Shuffle as given.
Form1& listed(bool missing, bool repeatAll = false, bool shuffle = false)
{
    Form1& f = Form1::instance();
    emptied(f);
    f.List1->AddItems(rows100k(missing));
    f.REL();
    f.en->setChecked(repeatAll);
    f.shu->setChecked(shuffle);
    QCoreApplication::processEvents();
    return f;
}

void settle() { QCoreApplication::processEvents(); }

// A road over the list, with the list all there (0) and all missing (1). A fixed number of turns: the
// setting up of each turn (a list of 100 000 rows made again) takes longer than the road, and a count of
// turns chosen by the road's own time would spend minutes on it.
void ListBenchmark(benchmark::internal::Benchmark* b, int iterations)
{
    b->Arg(0)->Arg(1)->Iterations(iterations)->UseRealTime()->Unit(benchmark::kMillisecond);
}

void BM_importj100k(benchmark::State& state)
{
    TestEnv env;
    const QString list = env.path("big.pellum");
    PlayListFile::write(list, rows100k(state.range(0)));
    Form1& f = listed(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        emptied(f);
        state.ResumeTiming();
        f.importj(list, 1);
        settle();
        benchmark::DoNotOptimize(f.List1->ListCount());
    }
}
BENCHMARK(BM_importj100k)->Apply([](auto* b) { ListBenchmark(b, 5); });

// The import of a list of 5 000 rows that name files beside it ("sub/song0001.wav"), on a slow disk where
// each look at one of those files takes 2 ms more. Arg 0: the import menu's road (importj), the files
// there, the first of them starting to play. Arg 1: the reading of the list alone, the files not there
// (what follows an import of missing files, the advance over them to one that plays, looks at each in
// turn and is timed elsewhere).
void BM_importRelative5000SlowLook(benchmark::State& state)
{
    TestEnv env;
    const bool missing = state.range(0);
    const QString folder = env.path("share");
    QDir().mkpath(folder + "/sub");
    QStringList rows;
    for (int i = 0; i < 5000; ++i) {
        rows << QStringLiteral("sub/song%1.wav").arg(i, 4, 10, QLatin1Char('0'));
        if (!missing)
            env.writeFile("share/" + rows.last(), QByteArray());
    }
    const QString list = folder + "/relative.pellum";
    PlayListFile::write(list, rows);
    Form1& f = Form1::instance();
    const SlowLooks slow(folder + "/sub/", 2);
    QStringList read;
    for (auto _ : state) {
        state.PauseTiming();
        emptied(f);
        state.ResumeTiming();
        if (missing) {
            PlayListFile::read(list, PlayListFile::Rule::Import, &read);
        } else {
            f.importj(list, 1);
            settle();
            read = f.List1->items();
        }
        benchmark::DoNotOptimize(read.size());
    }
    if (read.value(0) != folder + "/sub/song0000.wav")
        state.SkipWithError("the rows were not read into the list's folder");
    emptied(f);
}
BENCHMARK(BM_importRelative5000SlowLook)->Arg(0)->Arg(1)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The main list's horizontal extent, every row's width counted, at 100 000 rows.
void BM_ListExtent100k(benchmark::State& state)
{
    Form1& f = listed(false);
    for (auto _ : state) {
        Form2::instance().ha();
        benchmark::DoNotOptimize(Form2::Extent(f.List2));
    }
}
BENCHMARK(BM_ListExtent100k)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// The start with the list left at the last exit.
void BM_ListStartWithLastList(benchmark::State& state)
{
    PlayListFile::write(ProgramFolder::file(QStringLiteral("afore.pellum")), rows100k(state.range(0)));
    Form1& f = listed(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        f.List1->Clear();
        f.List2->Clear();
        state.ResumeTiming();
        f.loadLastList();
        settle();
    }
    QFile::remove(ProgramFolder::file(QStringLiteral("afore.pellum")));
}
BENCHMARK(BM_ListStartWithLastList)->Apply([](auto* b) { ListBenchmark(b, 5); });

// A click on the first row: it plays, or every row is passed over and nothing plays.
void BM_ListClickFirstRow(benchmark::State& state)
{
    Form1& f = listed(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        f.st_Click();
        f.List2->setListIndex(-1);
        state.ResumeTiming();
        f.List2->setListIndex(0);
        settle();
    }
}
BENCHMARK(BM_ListClickFirstRow)->Apply([](auto* b) { ListBenchmark(b, 5); });

// The end of the last row with RepeatAll, when every row has played (arg 0) or is missing (arg 1).
void BM_ListRepeatAllWrap(benchmark::State& state)
{
    Form1& f = listed(state.range(0), true);
    if (!state.range(0)) {
        QStringList played = f.List2->items();
        for (QString& row : played)
            row.prepend(QLatin1Char('#'));
        f.List2->Clear();
        f.List2->AddItems(played);
    }
    for (auto _ : state) {
        state.PauseTiming();
        f.st_Click();
        f.CurrentIndex = f.List2->ListCount() - 1;
        state.ResumeTiming();
        f.mp_EndOfStream();
        settle();
    }
}
BENCHMARK(BM_ListRepeatAllWrap)->Apply([](auto* b) { ListBenchmark(b, 5); });

// The end of an item with Shuffle and RepeatAll: one draw from a full pool, or a pass over a whole pool of
// missing rows (and over its refill) that draws nothing.
void BM_ListShuffleDraw(benchmark::State& state)
{
    Form1& f = listed(state.range(0), true, true);
    for (auto _ : state) {
        state.PauseTiming();
        f.st_Click();
        f.REL();
        f.CurrentIndex = 0;
        state.ResumeTiming();
        f.mp_EndOfStream();
        settle();
    }
    f.shu->setChecked(false);
    f.en->setChecked(false);
}
BENCHMARK(BM_ListShuffleDraw)->Apply([](auto* b) { ListBenchmark(b, 5); });

// Remove on the first row, and Clear Items.
void BM_ListRemoveRow(benchmark::State& state)
{
    Form1& f = listed(state.range(0));
    for (auto _ : state) {
        f.markedIndex = 0;
        f.cl_Click();
        settle();
        state.PauseTiming();
        if (f.List1->ListCount() < 99000)
            listed(state.range(0));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListRemoveRow)->Apply([](auto* b) { ListBenchmark(b, 20); });

void BM_ListClear(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Form1& f = listed(state.range(0));
        state.ResumeTiming();
        f.ci_Click();
        settle();
    }
}
BENCHMARK(BM_ListClear)->Apply([](auto* b) { ListBenchmark(b, 5); });

// File > Open with 100 000 files picked in one folder, and a drop of them onto the list; the list was
// empty.
void BM_ListOpenMany(benchmark::State& state)
{
    const QStringList& rows = rows100k(state.range(0));
    const QString folder = QFileInfo(rows.first()).path();
    QStringList picked{folder};
    for (const QString& r : rows)
        picked << QFileInfo(r).fileName();  // the names as a multiple pick gives them, in one folder
    const QString answer = picked.join(QChar(0));
    Form1& f = listed(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        f.st_Click();
        f.ci_Click();
        Dialogs::answer(answer);
        state.ResumeTiming();
        f.openfile_Click();
        settle();
    }
    Dialogs::clearScript();
}
BENCHMARK(BM_ListOpenMany)->Apply([](auto* b) { ListBenchmark(b, 5); });

void BM_ListDropMany(benchmark::State& state)
{
    QList<QUrl> urls;
    for (const QString& r : rows100k(state.range(0)))
        urls << QUrl::fromLocalFile(r);
    Form1& f = listed(state.range(0));
    f.show();
    const QPoint onList = f.List2->mapTo(&f, f.List2->rect().center());
    for (auto _ : state) {
        state.PauseTiming();
        f.st_Click();
        f.ci_Click();
        QMimeData data;
        data.setUrls(urls);
        state.ResumeTiming();
        QDragEnterEvent enter(onList, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f, &enter);
        // The pointer's last moves over the list before the button is let go.
        for (int i = 0; i < 20; ++i) {
            QDragMoveEvent move(onList - QPoint(i, 0), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&f, &move);
        }
        QDropEvent drop(QPointF(onList), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f, &drop);
        settle();
        if (f.List1->ListCount() != urls.size())
            state.SkipWithError("the drop was not taken");
    }
    f.hide();
}
BENCHMARK(BM_ListDropMany)->Apply([](auto* b) { ListBenchmark(b, 5); });

// A row that names a list file of 100 000 rows, clicked at the top of a 100 000-row list: the row gives
// way to the file's rows. Arg 1: the file's rows are all missing, so every one is passed over.
void BM_ListRowThatExpands(benchmark::State& state)
{
    TestEnv env;
    const QString first = env.path("big0.pellum");
    PlayListFile::write(first, rows100k(state.range(0)));
    Form1& f = listed(state.range(0));
    int copies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        listed(state.range(0));
        // Each turn clicks a copy of its own, a file that no turn before has read.
        const QString list = env.path(QStringLiteral("big%1.pellum").arg(++copies));
        QFile::copy(first, list);
        f.List1->AddItem(list, 0);
        f.REL();
        state.ResumeTiming();
        f.List2->setListIndex(0);
        settle();
    }
}
BENCHMARK(BM_ListRowThatExpands)->Apply([](auto* b) { ListBenchmark(b, 3); });

// A list of 1000 list files of 100 rows each, its first row clicked: every list gives way to its rows.
void BM_ListOfLists(benchmark::State& state)
{
    TestEnv env;
    const QStringList& rows = rows100k(state.range(0));
    Form1& f = listed(state.range(0));
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.st_Click();
        f.ci_Click();
        // Each turn has lists of its own, files that no turn before has read.
        QStringList lists;
        for (int j = 0; j < 1000; ++j) {
            lists << env.path(QStringLiteral("t%1/l%2.pellum").arg(turn).arg(j));
            QDir().mkpath(QFileInfo(lists.last()).path());
            PlayListFile::write(lists.last(), rows.mid(j * 100, 100));
        }
        ++turn;
        f.List1->AddItems(lists);
        f.REL();
        state.ResumeTiming();
        f.List2->setListIndex(0);
        settle();
        if (f.List1->ListCount() != rows.size())
            state.SkipWithError("the lists did not give way to their rows");
    }
}
BENCHMARK(BM_ListOfLists)->Apply([](auto* b) { ListBenchmark(b, 3); });

// 100 000 rows as UTF-8 (arg 0), read from a list in the old code page (arg 1: every row goes back in its
// own bytes), or read from such a list where one row in a hundred has a letter beyond ASCII (arg 2).
QStringList listRows(const TestEnv& env, int kind)
{
    if (kind == 0)
        return hundredThousand();
    QByteArray bytes;
    int i = 0;
    for (const QString& r : hundredThousand())
        bytes += (kind == 1 || i++ % 100 == 0 ? r.toLatin1().replace("song", "chan\xe7on") : r.toLatin1()) + "\r\n";
    QStringList rows;
    PlayListFile::read(env.writeFile("old.pellum", bytes), PlayListFile::Rule::LastList, &rows);
    return rows;
}

// The whole-file write of the exit (5.8 MB), on the window's thread.
void BM_WriteList100k(benchmark::State& state)
{
    TestEnv env;
    const QStringList rows = listRows(env, int(state.range(0)));
    const QString list = env.path("afore.pellum");
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayListFile::write(list, rows));
}
BENCHMARK(BM_WriteList100k)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What the window's thread spends on a background save: the rows' bytes (the file is written elsewhere).
void BM_EncodeList100k(benchmark::State& state)
{
    TestEnv env;
    const QStringList rows = listRows(env, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextFile::encodeLines(rows));
}
BENCHMARK(BM_EncodeList100k)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_GL_OneKey(benchmark::State& state)
{
    TestEnv env;
    QByteArray ini = "[language]\r\n";
    for (int i = 0; i < 120; ++i)
        ini += "key" + QByteArray::number(i) + "=Some translated text number " + QByteArray::number(i) + "\r\n";
    Module1::LanguagePath() = env.writeFile("lang.ini", ini);
    for (auto _ : state)
        benchmark::DoNotOptimize(SHE::LangText(QStringLiteral("key60"), QStringLiteral("Default")));
    Module1::LanguagePath().clear();
}
BENCHMARK(BM_GL_OneKey)->Unit(benchmark::kMicrosecond);

// OK in the bookmark editor with all sixteen bookmarks and notes filled: the settings written to disk
// and the bookmark menu rebuilt.
void BM_DialogOK_BookmarkEditor(benchmark::State& state)
{
    Form1& f = Form1::instance();
    QList<QPair<QString, QString>> bookmarks;
    for (int i = 0; i < 16; ++i) {
        bookmarks.append({QStringLiteral("b%1").arg(i), QStringLiteral("/home/user/Music/Album %1/a song.mp3,%1").arg(i)});
        bookmarks.append({QStringLiteral("note%1").arg(i), QStringLiteral("note %1").arg(i)});
    }
    SettingsStore::SaveSettings(bookmarks);
    for (auto _ : state) {
        state.PauseTiming();
        f.EBm_Click();
        ListEdit& e = ListEdit::instance();
        state.ResumeTiming();
        e.FlatButton4_Click();
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DialogOK_BookmarkEditor)->Unit(benchmark::kMillisecond)->Iterations(20);

QImage roundedFace()
{
    QImage skin(591, 443, QImage::Format_RGB32);
    skin.fill(qRgb(255, 0, 255));
    QPainter p(&skin);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 60, 90));
    p.drawRoundedRect(QRect(10, 10, 571, 423), 60, 60);
    p.setBrush(QColor(255, 0, 255));
    for (int i = 0; i < 12; ++i)
        p.drawEllipse(QPoint(60 + i * 42, 380), 14, 14);
    p.end();
    return skin;
}

// 3000 x 3000 pixels in a checkerboard of the key colour: 4.5 million runs.
QImage dotFace()
{
    QImage skin(3000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < skin.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(skin.scanLine(y));
        for (int x = 0; x < skin.width(); ++x)
            line[x] = (x + y) % 2 ? qRgb(40, 60, 90) : qRgb(255, 0, 255);
    }
    return skin;
}

void BM_MakeSkinRegion591x443(benchmark::State& state)
{
    TestEnv env;
    SettingsStore::SaveFlag(QStringLiteral("vitrif"), true);
    const QImage skin = roundedFace();
    for (auto _ : state)
        benchmark::DoNotOptimize(SHE::MakeSkinRegion(skin).rectCount());
}
BENCHMARK(BM_MakeSkinRegion591x443)->Unit(benchmark::kMillisecond);

// The hostile face: the walk ends once the shape has more rectangles than a window takes.
void BM_MakeSkinRegionDots3000(benchmark::State& state)
{
    TestEnv env;
    SettingsStore::SaveFlag(QStringLiteral("vitrif"), true);
    const QImage skin = dotFace();
    for (auto _ : state)
        benchmark::DoNotOptimize(SHE::MakeSkinRegion(skin).rectCount());
}
BENCHMARK(BM_MakeSkinRegionDots3000)->Unit(benchmark::kMillisecond);

// =====================================================================================================
// The compact mode's and the media search's roads over all rows of a list, at 100 000 rows.
// Arg 0: every row's file is there; arg 1: none is (the drive that holds them is unplugged).
// =====================================================================================================

constexpr int kListRows = 100000;

// The folder that holds the rows' album folders, the drive's root as the search takes it; for the
// missing rows a folder that is not there.
QString rowsRoot(bool missing) { return QFileInfo(QFileInfo(rows100k(missing).first()).path()).path(); }

// The compact windows (the main window behind them, hidden), the compact list holding `rows`.
Form6& compactList(const QStringList& rows)
{
    pellum::instance();
    Form6& list = Form6::instance();
    list.List1->Clear();
    list.List1->AddItems(rows);
    return list;
}

// sj's copy of the main list into the compact list.
void BM_ListImf(benchmark::State& state)
{
    Form1& f = Form1::instance();
    f.List1->Clear();
    f.List2->Clear();
    f.List1->AddItems(rows100k(state.range(0)));
    f.REL();
    compactList({});
    for (auto _ : state) {
        pellum::instance().imf();
        benchmark::DoNotOptimize(Form6::instance().List1->ListCount());
    }
}
BENCHMARK(BM_ListImf)->Apply([](auto* b) { ListBenchmark(b, 3); });

// "Byebye": the compact list back into the main list and its rows.
void BM_ListByebye(benchmark::State& state)
{
    compactList(rows100k(state.range(0)));
    pellum& compact = pellum::instance();
    for (auto _ : state) {
        state.PauseTiming();
        compact.show();
        state.ResumeTiming();
        compact.Label1_Click();
        benchmark::DoNotOptimize(Form1::instance().List2->ListCount());
    }
}
BENCHMARK(BM_ListByebye)->Apply([](auto* b) { ListBenchmark(b, 3); });

// The list window's Clear List.
void BM_ListCompactClear(benchmark::State& state)
{
    const QStringList rows = rows100k(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Form6& list = compactList(rows);
        state.ResumeTiming();
        list.Command3_Click();
    }
}
BENCHMARK(BM_ListCompactClear)->Apply([](auto* b) { ListBenchmark(b, 3); });

// ImportList of a 100 000-row list, ClearList checked; the idle player starts the first row.
void BM_ListCompactImport(benchmark::State& state)
{
    TestEnv env;
    const QString file = env.path("big.pellum");
    PlayListFile::write(file, rows100k(state.range(0)));
    Form1::instance().ccc->setChecked(true);
    Form6& list = compactList({});
    for (auto _ : state) {
        Dialogs::answer(file);
        list.Command1_Click();
        benchmark::DoNotOptimize(list.List1->ListCount());
    }
    Form5::instance().mk->setFileName(QString());
    Form1::instance().ccc->setChecked(false);
}
BENCHMARK(BM_ListCompactImport)->Apply([](auto* b) { ListBenchmark(b, 3); });

// The open-file picture button given a 100 000-row list file.
void BM_ListCompactOpenList(benchmark::State& state)
{
    TestEnv env;
    const QString file = env.path("big.pellum");
    PlayListFile::write(file, rows100k(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        compactList({});
        Dialogs::answer(file);
        state.ResumeTiming();
        pellum::instance().Image1_Click();
        benchmark::DoNotOptimize(Form6::instance().List1->ListCount());
    }
    Form6::instance().hide();
}
BENCHMARK(BM_ListCompactOpenList)->Apply([](auto* b) { ListBenchmark(b, 3); });

// ExportList, and the exit's write of the compact list to afore.pellum.
void BM_ListCompactExport(benchmark::State& state)
{
    TestEnv env;
    const QString file = env.path("out.pellum");
    Form6& list = compactList(rows100k(state.range(0)));
    for (auto _ : state) {
        Dialogs::answer(file);
        list.Command2_Click();
    }
}
BENCHMARK(BM_ListCompactExport)->Apply([](auto* b) { ListBenchmark(b, 3); });

void BM_ListCompactPower(benchmark::State& state)
{
    TestEnv env;
    compactList(rows100k(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pellum::PowerWrite());
}
BENCHMARK(BM_ListCompactPower)->Apply([](auto* b) { ListBenchmark(b, 3); });

// 100 000 rows that name list files: arg 0 they all name one list that is there, holding `lines`; arg 1
// lists that are gone.
QStringList listFileRows(const TestEnv& env, int missing, const QStringList& lines)
{
    QStringList rows;
    rows.reserve(kListRows);
    const QString one = env.path("one.pellum");
    if (!missing)
        PlayListFile::write(one, lines);
    for (int i = 0; i < kListRows; ++i)
        rows << (missing ? rowsRoot(true) + QStringLiteral("/list %1.pellum").arg(i) : one);
    return rows;
}

// The add-files dialog's pick list committed to the compact list (ClearList checked); the idle player
// starts the first row.
void commitPicks(benchmark::State& state, const QStringList& picks)
{
    Form1::instance().ccc->setChecked(true);
    compactList({});
    for (auto _ : state) {
        state.PauseTiming();
        Form2& d = Form2::instance();
        d.AddTarget = 0;
        d.PL->Clear();
        d.PL->AddItems(picks);
        state.ResumeTiming();
        d.AddToListWindow();
        benchmark::DoNotOptimize(Form6::instance().List1->ListCount());
    }
    Form5::instance().mk->setFileName(QString());
    Form1::instance().ccc->setChecked(false);
}

// Add Items with 100 000 picked files.
void BM_ListCompactAddItems(benchmark::State& state) { commitPicks(state, rows100k(state.range(0))); }
BENCHMARK(BM_ListCompactAddItems)->Apply([](auto* b) { ListBenchmark(b, 3); });

// Add Items with a clip and then 100 000 picked rows that name list files: arg 0 each row gives way to its
// list's lines, arg 1 the commit ends at the first list, which is gone.
void BM_ListCompactAddListFiles(benchmark::State& state)
{
    TestEnv env;
    const QStringList clips = rows100k(false);
    commitPicks(state, QStringList{clips.at(0)} + listFileRows(env, int(state.range(0)), clips.mid(1, 2)));
}
BENCHMARK(BM_ListCompactAddListFiles)->Apply([](auto* b) { ListBenchmark(b, 1); });

// A click on the first of 100 000 rows that name list files: arg 0 they all name one list that is there
// (read once, each row then gives way to its lines), arg 1 lists that are gone (each kept and passed over).
void BM_ListCompactListRows(benchmark::State& state)
{
    TestEnv env;
    const QStringList rows = listFileRows(env, int(state.range(0)), rows100k(false).mid(0, 3));
    for (auto _ : state) {
        state.PauseTiming();
        Form6& list = compactList(rows);
        state.ResumeTiming();
        list.List1->setListIndex(0);
        benchmark::DoNotOptimize(list.List1->ListCount());
    }
    Form5::instance().mk->setFileName(QString());
}
BENCHMARK(BM_ListCompactListRows)->Apply([](auto* b) { ListBenchmark(b, 1); });

// The end-of-item advance, from the middle of the list.
void BM_ListCompactAdvance(benchmark::State& state)
{
    Form6& list = compactList(rows100k(state.range(0)));
    Form5& video = Form5::instance();
    for (auto _ : state) {
        list.CurrentIndex = kListRows / 2;
        video.mk_EndOfStream();
        benchmark::DoNotOptimize(list.List1->ListIndex());
    }
    video.mk->setFileName(QString());
}
BENCHMARK(BM_ListCompactAdvance)->Apply([](auto* b) { ListBenchmark(b, 20); });

// The compact status tick with the list window shown and a row of the middle selected that could not
// be played (an empty file, or a file that is gone).
void BM_ListCompactTick(benchmark::State& state)
{
    Form6& list = compactList(rows100k(state.range(0)));
    list.show();
    MediaPlayer& mk = *Form5::instance().mk;
    list.CurrentIndex = kListRows / 2;
    list.List1->setListIndex(kListRows / 2);
    QElapsedTimer waited;
    waited.start();
    while (!mk.ErrorFlag() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (auto _ : state)
        pellum::instance().TTk_Timer();
    list.hide();
    mk.setFileName(QString());
}
BENCHMARK(BM_ListCompactTick)->Apply([](auto* b) { ListBenchmark(b, 20); });

// The search's ToPlayList: 100 000 results into the main list and its rows.
void BM_ListSearchToPlayList(benchmark::State& state)
{
    find& w = find::instance();
    w.List1->Clear();
    w.List1->AddItems(rows100k(state.range(0)));
    for (auto _ : state) {
        w.tl_Click();
        benchmark::DoNotOptimize(Form1::instance().List2->ListCount());
    }
}
BENCHMARK(BM_ListSearchToPlayList)->Apply([](auto* b) { ListBenchmark(b, 3); });

// A pattern set's search (MySearch from D: on) of a drive whose 100 album folders hold 100 000 files, all
// matching, into the search window's list; arg 1 the drive is unplugged.
void BM_ListSearchWalk(benchmark::State& state)
{
    const QString root = rowsRoot(state.range(0)) + QLatin1Char('/');
    Drives::setTableForTests(QList<Drives::Drive>{{'C', Drives::Fixed, QString(), {}}, {'D', Drives::Fixed, root, {}}});
    find& w = find::instance();
    w.show();
    for (auto _ : state) {
        state.PauseTiming();
        w.List1->Clear();
        state.ResumeTiming();
        w.MySearch(QStringLiteral("*.wav"));
        benchmark::DoNotOptimize(w.List1->ListCount());
    }
    if (w.List1->ListCount() != (state.range(0) ? 0 : kListRows))
        state.SkipWithError("the search listed a wrong count");
    w.hide();
    Drives::setTableForTests(std::nullopt);
}
BENCHMARK(BM_ListSearchWalk)->Apply([](auto* b) { ListBenchmark(b, 3); });

}  // namespace

int main(int argc, char** argv)
{
    TestEnv env;
    return runPlayerBenchmarks(argc, argv);
}
