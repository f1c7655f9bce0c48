// The play list model: List1 holds the paths, List2 the numbered rows.
#include "player/form1.h"

#include "platform/dialogs.h"
#include "platform/media/mediaplayer.h"
#include "platform/textfile.h"
#include "player/form2.h"
#include "player/playlistfile.h"
#include "player/she.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <vector>

namespace {

QString rowText(int index, const QString& path)
{
    return QString::number(index + 1).rightJustified(2, QLatin1Char('0')) + QStringLiteral("- ") +
           TextFile::shownLine(SHE::FileNameOf(path));
}

}  // namespace

void Form1::REL()
{
    if (ccc->Checked())
        List2->Clear();
    const QStringList& paths = List1->items();
    if (paths.isEmpty())
        return;
    // An empty List2 is a full rebuild (played marks go); otherwise only the missing rows are added.
    const int first = List2->ListCount();
    QStringList rows;
    rows.reserve(qMax<qsizetype>(0, paths.size() - first));
    for (int i = first; i < paths.size(); ++i)
        rows.append(rowText(i, paths.at(i)));
    List2->AddItems(rows);
    ShufflePool = paths.mid(0, List2->ListCount());
    while (ShufflePool.size() < List2->ListCount())
        ShufflePool.append(QString());
}

void Form1::importj(const QString& FN, int ck)
{
    QStringList paths;
    // A list that cannot be read changes nothing: the current list is only cleared for one that can.
    if (!PlayListFile::read(FN, PlayListFile::Rule::Import, &paths))
        return;
    if (ck != 1 && ccc->Checked())
        List1->Clear();
    List1->AddItems(paths);
    CurrentIndex = ccc->Checked() ? -1 : 0;
    if (CurrentIndex == 0)
        CurrentIndex = List2->ListIndex();
    REL();
    Form2::instance().ha();
    if (mp->PlayState() != 2) {
        CurrentIndex = 0;
        Tfs();
        List2->setListIndex(0);
        marquee();
    }
}

// The play step for a row that names a list file. The row gives way to the file's rows, appended at the
// end of the list, read by the import rule, with the list rows among them given way to their own rows in
// turn; a list is not expanded inside its own expansion, and is expanded every time it is met otherwise
// (PlayListFile::Expansion). A list that cannot be read keeps its row. When nothing plays, the advance
// then goes on from the row's place as its skip over played rows does: the first row there that has not
// played, so that a list that added nothing starts nothing of its own and no clip above it plays again
// for it; past the end nothing plays, also with RepeatAll. A list row met on the way takes this road
// here, in the same loop, so lists of lists of any depth are no deep recursion.
void Form1::playListRow(int row)
{
    const bool idle = mp->PlayState() != 2;
    bool changed = false;
    bool rebuilt = false;
    int i = row;
    // One for the whole run of rows, so that a list named on many rows is read once.
    PlayListFile::Expansion expansion(PlayListFile::Rule::Import);
    for (;;) {
        QStringList paths;
        if (expansion.expandRow(List1->List(i), &paths) == PlayListFile::RowRead::Unreadable) {
            ++i;
        } else {
            List1->RemoveItem(i);
            List2->RemoveItem(i);
            changed = true;
            List1->AddItems(paths);
            // The rows added at the end get their display rows when the walk comes to them, or once at
            // the end, not at every list, so that a list of many lists costs what its rows cost. With
            // ClearList the first growth rebuilds the rows whole (played marks go), as every one would.
            if (!paths.isEmpty() && ccc->Checked() && !rebuilt) {
                REL();
                rebuilt = true;
            }
        }
        if (!idle)
            break;
        for (;;) {
            while (i < List2->ListCount() && playedOrMissing(i))
                ++i;
            if (i < List2->ListCount() || List2->ListCount() >= List1->ListCount())
                break;
            REL();
        }
        if (i >= List2->ListCount() || RouteOf(List1->List(i)) != Route::List)
            break;
    }
    if (changed) {
        // Once for the whole run of rows: the shuffle pool takes the rows as they now stand.
        REL();
        Form2::instance().ha();
    }
    if (!idle) {
        CurrentIndex = ccc->Checked() ? -1 : List2->ListIndex();
        return;
    }
    CurrentIndex = i;
    if (i < List2->ListCount()) {
        Tfs();
        List2->setListIndex(i);
        marquee();
    }
}

qint64 Form1::CF(const QString& FN)
{
    // By the name's own bytes: a path read from a list in the old code page names its file in those.
    return qMax<qint64>(0, TextFile::fileSize(FN));
}

void Form1::ShuffleNext()
{
    const int n = List2->ListCount();
    if (n == 0)
        return;
    // The rows still to be drawn this round. Each draw takes one of them at random, so every row that
    // is not yet drawn is as likely, and a draw costs the same however few are left.
    std::vector<int> undrawn;
    auto gather = [&] {
        undrawn.clear();
        for (int i = 0; i < qMin<qsizetype>(n, ShufflePool.size()); ++i)
            if (!ShufflePool.at(i).isEmpty())
                undrawn.push_back(i);
    };
    gather();
    // With RepeatAll an emptied pool is refilled for a new round, at most once in one call; with nothing
    // left to draw the draw gives up at once rather than draw for ever.
    bool refilled = false;
    bool skipWentRound = false;  // the skip went round the whole list
    // Events are handled between draws, often enough for the window to answer while a long pool of
    // missing rows is drawn: at the first draw and then every few milliseconds, not at every draw.
    QElapsedTimer sinceEvents;
    std::vector<int> missingHere;
    for (;;) {
        if (undrawn.empty() && en->Checked() && !refilled) {
            REL();
            refilled = true;
            // A row found missing a moment ago in this call is drawn and passed over again at once.
            for (int row : missingHere)
                if (row < ShufflePool.size())
                    ShufflePool[row].clear();
            gather();
        }
        if (undrawn.empty())
            return;
        const size_t k = QRandomGenerator::global()->bounded(quint32(undrawn.size()));
        CurrentIndex = undrawn[k];
        undrawn[k] = undrawn.back();
        undrawn.pop_back();
        if (!sinceEvents.isValid() || sinceEvents.elapsed() >= 10) {
            QCoreApplication::processEvents();
            sinceEvents.start();
            if (List2->ListCount() != n)
                return;  // the list changed under the draw
            if (CurrentIndex >= ShufflePool.size() || ShufflePool.at(CurrentIndex).isEmpty())
                continue;  // drawn meanwhile (a row clicked while events were handled)
        }
        ShufflePool[CurrentIndex].clear();
        if (noteIfMissing(CurrentIndex)) {
            missingHere.push_back(CurrentIndex);
            continue;  // a row whose file is missing is passed over: draw again
        }
        if (en->Checked()) {
            // The skip over rows that have played goes round the list. Once every row has played, the
            // marks hold nothing back: a new round has begun and the drawn row plays, so each row plays
            // once a round. The row that plays leaves the pool, wherever the skip found it.
            const int drawn = CurrentIndex;
            while (!skipWentRound && playedOrMissing(CurrentIndex))
                if ((CurrentIndex = (CurrentIndex + 1) % n) == drawn)
                    skipWentRound = true;
            ShufflePool[CurrentIndex].clear();
        } else {
            while (playedOrMissing(CurrentIndex)) {
                ++CurrentIndex;
                if (CurrentIndex >= n)
                    return;
            }
        }
        List2->setListIndex(CurrentIndex);
        return;
    }
}

bool Form1::playedOrMissing(int row)
{
    return List2->List(row).startsWith(QLatin1Char('#')) || noteIfMissing(row);
}

namespace {
constexpr qint64 kPassedOverShownMs = 8000;  // how long the status text names files passed over
constexpr qsizetype kPassedOverNamed = 2;    // how many of them it names; the rest it counts
}

bool Form1::noteIfMissing(int row)
{
    const QString path = List1->List(row);
    if (!missingFiles_(path))
        return false;
    notePassedOver(path);
    return true;
}

void Form1::notePassedOver(const QString& path)
{
    // Files passed over in one stretch are told together, each once. A road may pass over every row of a
    // long list, so each row costs the same whatever came before it: the status text is shown once the
    // road is done, from the event loop.
    if (!passedOverClock_.isValid() || passedOverClock_.elapsed() > kPassedOverShownMs) {
        passedOverSeen_.clear();
        passedOverNamed_.clear();
    }
    if (!passedOverSeen_.contains(path)) {
        passedOverSeen_.insert(path);
        if (passedOverNamed_.size() < kPassedOverNamed)
            passedOverNamed_.append(path);
    }
    passedOverClock_.start();
    if (!passedOverPosted_) {
        passedOverPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                passedOverPosted_ = false;
                missingFiles_.forget();
                if (const QString passed = passedOverText(); !passed.isEmpty())
                    Label5->setText(passed);
            },
            Qt::QueuedConnection);
    }
}

QString Form1::passedOverText() const
{
    if (passedOverNamed_.isEmpty() || !passedOverClock_.isValid() || passedOverClock_.elapsed() > kPassedOverShownMs)
        return QString();
    QString text = SHE::LangText(QStringLiteral("passedover"), QStringLiteral("File not found, passed over:")) +
                   QStringLiteral("\r\n");
    for (qsizetype i = 0; i < passedOverNamed_.size(); ++i)
        text += (i > 0 ? QStringLiteral("\r\n") : QString()) + TextFile::shownLine(passedOverNamed_.at(i));
    if (const qsizetype more = passedOverSeen_.size() - passedOverNamed_.size(); more > 0) {
        const QString count = QString::number(more);
        QString tail = SHE::LangText(QStringLiteral("passedovermore"), QStringLiteral("and %1 more"));
        tail = tail.contains(QStringLiteral("%1")) ? tail.replace(QStringLiteral("%1"), count)
                                                   : tail + QLatin1Char(' ') + count;
        text += QStringLiteral("\r\n") + tail;
    }
    return text;
}

void Form1::ol_Click() { saveListAs(); }

bool Form1::saveListAs()
{
    const QString name = Dialogs::ShowSave(QStringLiteral("PellumPlayer List(*.pellum)|*.pellum"),
                                           Dialogs::OverwritePrompt, this);
    if (name.isEmpty() || List1->ListCount() == 0)
        return false;
    QStringList leftOut;
    if (!PlayListFile::write(name, List1->items(), &leftOut)) {
        Dialogs::MsgBox(QStringLiteral("Could not write the list to ") + name, Dialogs::OKOnly,
                        QStringLiteral("PellumPlayer"), this);
        return false;
    }
    PlayListFile::tellLeftOut(name, leftOut, this);
    return true;
}
