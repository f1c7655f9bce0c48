// The status timer, the activity picture and the advance at the end of an item.
#include "player/form1.h"

#include "platform/dialogs.h"
#include "platform/eventwait.h"
#include "platform/media/mediaplayer.h"
#include "platform/media/realaudio.h"
#include "platform/textfile.h"
#include "player/compact/sst.h"
#include "player/frmabout.h"
#include "player/rmf.h"
#include "player/she.h"

#include <QSignalBlocker>
#include <climits>
#include <cmath>

void Form1::Timer1_Timer()
{
    const int state = mp->PlayState();
    static const char* const names[] = {"Stopped", "Paused", "Playing"};
    Label3->setText(state >= 0 && state <= 2 ? QString::fromLatin1(names[state]) : QString());

    if (!mp->FileName().isEmpty())
        IdleTicks = 0;
    if (IdleTicks == 50)
        setWindowTitle(QStringLiteral(" PellumPlayer - ") + frmAbout::instance().lv->text());
    if (mp->FileName().isEmpty() && IdleTicks < SHRT_MAX)
        ++IdleTicks;

    if (state == 2) {
        if (Timer3->interval() != Timer3Tag || !Timer3->isActive())
            Timer3->start(Timer3Tag);
        // While the user holds the thumb, the bar is theirs: the tick does not move it under the pointer.
        if (!PBX->isSliderDown()) {
            const QSignalBlocker block(PBX);
            PBX->setValue(int(qRound(mp->CurrentPosition())));
        }
        Label5->setText(frmAbout::instance().VersionText + QStringLiteral("\r\n") +
                        sst(qRound(mp->CurrentPosition())) + QStringLiteral(" / ") + sst(qRound(mp->Duration())));
    } else {
        Timer3->stop();
        Label5->setText(WelcomeText);
    }
    // A file just passed over stays named in the status text for a while.
    if (const QString passed = passedOverText(); !passed.isEmpty())
        Label5->setText(passed);

    bool goOn = true;
    if (mp->ErrorFlag())
        goOn = dropFailedClip();
    if (!goOn)
        return;

    if (mp->PlayState() == 0)
        mp->setDisplaySize(MediaPlayer::DisplayStopped);

    RmF& rmf = RmF::instance();
    if (!rmf.RA->Source().isEmpty()) {
        Label5->setText(QStringLiteral("PellumPlayer\r\nAuthor: ") + mp->GetMediaInfoString(MediaPlayer::InfoAuthor) +
                        QStringLiteral("\r\n") + sst(qRound(rmf.RA->GetPosition() / 1000.0)) + QStringLiteral(" / ") +
                        sst(qRound(rmf.RA->GetLength() / 1000.0)));
    }
}

bool Form1::dropFailedClip(bool fromMp)
{
    const int selected = List2->ListIndex();
    if ((fromMp && PlayerInactive) || !isVisible())
        return false;
    // A clip opened from elsewhere (an address, a radio station) is no row of the list: an address
    // opened on its own is told once that it could not be opened.
    if (fromMp && (selected < 0 || mp->FileName() != List1->List(selected))) {
        if (SHE::IsAddress(mp->FileName()) && toldUnopened_ != mp->clipSerial()) {
            toldUnopened_ = mp->clipSerial();
            Dialogs::MsgBox(QStringLiteral("Could not be opened: ") + mp->FileName(), Dialogs::OKOnly,
                            QStringLiteral("PellumPlayer"), this);
        }
        return false;
    }
    if (selected < 0)
        return false;
    // Only a file that is there but cannot be played is dropped; one that went away while it played
    // (its drive unplugged) is passed over and kept.
    if (skipIfMissing(selected))
        return false;
    // An address that cannot be reached now (the network is down, its server is away) is no bad file:
    // it is passed over and kept, as a missing file is, for the day it can be reached again.
    if (SHE::IsAddress(List1->List(selected))) {
        notePassedOver(List1->List(selected));
        advancePast(selected, QStringLiteral("Could not be opened: "));
        return false;
    }
    if (selected == List1->ListCount() - 1) {
        List1->RemoveItem(selected);
        List2->RemoveItem(selected);
        if (en->Checked())
            List2->setListIndex(0);
        return false;
    }
    if (selected > List2->ListCount() - 1)
        return false;
    List1->RemoveItem(selected);
    List2->RemoveItem(selected);
    List2->setListIndex(CurrentIndex);
    return true;
}

// A row whose file is not there (an unplugged drive, an unmounted share) is passed over rather than
// dropped: it keeps its place and its text in both lists, so the saved list keeps the path for the day
// the drive comes back. A row that names a list file on such a drive is passed over and kept the same
// way. Returns false, doing nothing, when the row's file is there (or the row is an address).
bool Form1::skipIfMissing(int row)
{
    if (!noteIfMissing(row))
        return false;
    advancePast(row, QStringLiteral("File not found: "));
    return true;
}

// The advance past a row passed over (its file missing, its address out of reach): the title and the
// now-playing line say which row it was, and the advance goes on to the next row whose file is there,
// wrapping to the top only with RepeatAll (with shuffle, a draw). Once as many rows have been passed
// over as the list holds with nothing opened in between, nothing is playable: the playing ends, also
// with RepeatAll, rather than go round again.
void Form1::advancePast(int row, const QString& why)
{
    const QString notice = why + TextFile::shownLine(List1->List(row));
    const int n = List2->ListCount();
    int next = -1;
    ++skippedSinceOpen_;
    if (skippedSinceOpen_ >= n) {
        // Every row had its turn.
    } else if (shu->Checked()) {
        ShuffleNext();  // draws no missing row
        next = List2->ListIndex() != row ? List2->ListIndex() : -1;
    } else {
        for (int i = row + 1; next < 0 && skippedSinceOpen_ < n; ++i) {
            if (i >= n) {
                if (!en->Checked())
                    break;
                i = 0;
            }
            if (i == row)
                break;
            if (!noteIfMissing(i))
                next = i;
            else
                ++skippedSinceOpen_;
        }
        if (next >= 0)
            List2->setListIndex(next);
    }
    if (next < 0) {
        // Nothing to play: whatever played stops, and the notice stays where the title was.
        skippedSinceOpen_ = 0;
        st_Click();
        CurrentIndex = row;
        setWindowTitle(QStringLiteral("PellumPlayer >> ") + notice);
        Label4->setText(notice);
    }
}

void Form1::Timer3_Timer()
{
    if (CirclePhase != 1) {
        Image6->setPixmap(circle1_);
        CirclePhase = 1;
    } else {
        Image6->setPixmap(circle_);
        CirclePhase = 0;
    }
}

void Form1::mp_EndOfStream(long)
{
    skippedSinceOpen_ = 0;  // a row played to its end
    if (List1->List(CurrentIndex) == mp->FileName() && CurrentIndex >= 0 && CurrentIndex < List2->ListCount())
        List2->setList(CurrentIndex, QStringLiteral("#") + List2->List(CurrentIndex));
    ++CurrentIndex;
    RecordRecent(mp->FileName());
    Tfs();
    if (shu->Checked()) {
        ShuffleNext();
        return;
    }
    // Rows whose file is missing count as not there: the row that ended may still be the last one.
    while (CurrentIndex >= 0 && CurrentIndex < List2->ListCount() && noteIfMissing(CurrentIndex))
        ++CurrentIndex;
    if (CurrentIndex != List2->ListCount()) {
        while (CurrentIndex < List2->ListCount() && playedOrMissing(CurrentIndex))
            ++CurrentIndex;
        if (CurrentIndex >= 0 && CurrentIndex < List2->ListCount()) {
            List2->setListIndex(CurrentIndex);
            return;
        }
    }
    // No row after the finished one is still to play: with RepeatAll the next round starts.
    if (en->Checked())
        nextRound();
}

// RepeatAll's next round in order: the played marks go, as a full rebuild of the rows drops them, and
// row 0 plays (or the first row after it whose file is there). A round in which no row can be played
// ends the playing (see advancePast), so a list of missing files or unreachable addresses is not gone
// round for ever.
void Form1::nextRound()
{
    List2->Clear();
    REL();
    CurrentIndex = 0;
    if (List2->ListCount() > 0)
        List2->setListIndex(0);
    marquee();
}

void Form1::wait(double delay) { EventWait::forMs(int(std::ceil(delay * 1000.0))); }
