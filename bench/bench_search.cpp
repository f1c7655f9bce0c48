// The media search against find(1): a tree of 100 000 files in 10 000 folders, made here, searched for
// "*.mp3" with a warm cache by Find File(s) in a shown search window and by `find DIR -iname '*.mp3'`,
// in turns; prints the medians, their ratio and the resident memory once 100 000 results are listed.
// Run: build/bench_search [folder to make the tree in]   (offscreen needs no display)
#include "platform/dialogs.h"
#include "platform/drives/drives.h"
#include "player/compact/find.h"
#include "player/loadk.h"
#include "tests/support/standins.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Each top folder holds files as well as its discs, so a top counts as kSub + 1 folders: 100 × (99
// + 1) = 10 000 folders, and × 10 files = 100 000 files, the row count both searches are checked
// against.
constexpr int kTop = 100, kSub = 99, kFilesPerFolder = 10;  // 10 000 folders, 100 000 files

// mkdir's result is not checked and a file whose open fails is skipped, so a tree that comes out
// short shows only as the row-count warnings below; the parent must exist first, since mkdir makes
// one level.
void makeFolder(const QByteArray& path)
{
    ::mkdir(path.constData(), 0755);
    for (int f = 0; f < kFilesPerFolder; ++f) {
        // Gives names such as "album 3/disc 7/track 4.mp3", with a space in each part and the
        // lowercase extension both patterns match.
        const QByteArray file = path + "/track " + QByteArray::number(f) + ".mp3";
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

// Returns the VmRSS figure in kB, or -1 when the status file cannot be read or has no such line;
// "VmRSS:   123456 kB" loses its six-letter prefix and is trimmed and split, leaving 123456.
qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Takes the runs by value so sorting leaves the caller's order alone; with the seven runs here,
// index 7 / 2 = 3 is the fourth smallest, the true middle.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication sets the locale from the environment, so numbers are put back to C form and the
    // printf figures keep a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    TestEnv env;
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    // The XXXXXX part becomes a unique name, and the whole tree is removed when this object goes
    // out of scope at the end of main.
    QTemporaryDir tree(base + QStringLiteral("/pellum-bench-XXXXXX"));
    if (!tree.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }
    QElapsedTimer made;
    made.start();
    const QByteArray root = QFile::encodeName(tree.path());
    // Each album folder is made before its discs because mkdir does not create missing parents.
    for (int t = 0; t < kTop; ++t) {
        const QByteArray top = root + "/album " + QByteArray::number(t);
        makeFolder(top);
        for (int s = 0; s < kSub; ++s)
            makeFolder(top + "/disc " + QByteArray::number(s));
    }
    std::printf("tree: %d folders, %d files in %s, made in %.1f s\n", kTop * (kSub + 1),
                kTop * (kSub + 1) * kFilesPerFolder, qPrintable(tree.path()), made.elapsed() / 1000.0);

    // The drive table is set to one fixed drive C rooted at the made tree, and it is put back to
    // nullopt at the end.
    Drives::setTableForTests(QList<Drives::Drive>{{'C', Drives::Fixed, tree.path(), {}}});
    const qint64 before = residentKb();
    find& w = find::instance();
    w.show();
    loadk::instance().hide();

    auto ours = [&] {
        QElapsedTimer t;
        t.start();
        Dialogs::answer(QStringLiteral("*.mp3"));
        w.mnuFindFiles->trigger();
        // The time is taken before the row check, so only the menu action and the filling of its
        // list are timed.
        const double ms = t.nsecsElapsed() / 1e6;
        if (w.List1->ListCount() != kTop * (kSub + 1) * kFilesPerFolder)
            std::fprintf(stderr, "the search listed %d rows\n", w.List1->ListCount());
        return ms;
    };
    auto theirs = [&] {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(QStringLiteral("find"), {tree.path(), QStringLiteral("-iname"), QStringLiteral("*.mp3")});
        QByteArray out;
        // The loop runs until find has exited and its pipe is drained; the 100 ms cap on the wait
        // keeps the loop from stalling when find exits between checks, and reading as it goes
        // keeps find from blocking on a full pipe.
        while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
            p.waitForReadyRead(100);
            out += p.readAllStandardOutput();
        }
        const double ms = t.nsecsElapsed() / 1e6;
        // find ends each path with a newline, so the newline count is the number of results.
        if (out.count('\n') != kTop * (kSub + 1) * kFilesPerFolder)
            std::fprintf(stderr, "find listed %lld rows\n", static_cast<long long>(out.count('\n')));
        return ms;
    };

    // Warm the cache with one of each, then take turns.
    ours();
    const qint64 afterOne = residentKb();
    theirs();
    std::vector<double> a, b;
    // Alternating seven runs of each spreads any drift in the cache or machine load over both
    // sides alike.
    for (int i = 0; i < 7; ++i) {
        a.push_back(ours());
        b.push_back(theirs());
    }
    const double oursMs = median(a), findMs = median(b);
    std::printf("Find File(s) *.mp3: median %.1f ms over %zu runs (the window shown, its list filled)\n", oursMs,
                a.size());
    std::printf("find DIR -iname '*.mp3': median %.1f ms over %zu runs\n", findMs, b.size());
    std::printf("ratio ours / find: %.2f\n", oursMs / findMs);
    // Integer division by 1024 turns kB into MB, so a failed reading of -1 prints as 0.
    std::printf("resident memory with %d results listed: %lld MB after the first search, %lld MB after %zu more "
                "(%lld MB before the search window)\n",
                w.List1->ListCount(), afterOne / 1024, residentKb() / 1024, a.size(), before / 1024);
    // The windows are released and their deferred deletes delivered before the drive table is
    // reset and the application ends.
    SingleWindow<find>::release();
    SingleWindow<loadk>::release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Drives::setTableForTests(std::nullopt);
    return 0;
}
