/*
 * Drives an audio CD through text commands sent to one MCI device opened under the alias song, and
 * shows the results on a skinned, frameless window. Form_Load shapes the window and opens the
 * device. Timer1 then polls once a second: it turns the minute and second fields of the replies
 * into the elapsed-time and track-length labels and the slider's range, and it reopens the device
 * whenever no tracks are reported. The buttons, the track list and the slider send play, pause,
 * seek and door commands. Timer2 returns the buttons to their resting look every tenth of a
 * second, once the pointer has moved back onto the bare skin.
 */
#include "player/tools/form3.h"

#include "platform/cdaudio/cdaudio.h"
#include "platform/desktop/shell.h"
#include "platform/drives/drives.h"
#include "platform/programfolder.h"
#include "platform/settings.h"
#include "player/form1.h"
#include "player/loadk.h"
#include "player/playlistfile.h"
#include "player/she.h"
#include "player/tools/dabs.h"
#include "ui/windowdrag.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>

namespace {

// The number a text begins with, blanks skipped; 0 when it begins with none.
int val(const QString& text)
{
    // Blanks are removed everywhere, not only at the front, so "0 3" reads as 3; an empty text
    // gives 0.
    QString t = text;
    t.remove(QLatin1Char(' '));
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    long long v = 0;
    // No more digits are taken once the value reaches 100000000, which keeps the conversion to int
    // in range: "1234567890" reads as 123456789.
    for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9') && v < 100000000; ++i)
        v = v * 10 + (t[i].unicode() - '0');
    return int(negative ? -v : v);
}

// A whole number with at least two digits; a negative one keeps its sign ("-01").
QString two(int n) { return (n < 0 ? QStringLiteral("-") : QString()) + QStringLiteral("%1").arg(qAbs(n), 2, 10, QLatin1Char('0')); }

// Minutes and seconds of a "mm : ss" label: its first two characters and its last two.
int labelSeconds(const QString& text) { return val(text.left(2)) * 60 + val(text.right(2)); }

// The two looks a button label takes: kLit once the pointer has moved over it, and kResting after
// ResetHighlight.
const QString kResting = QStringLiteral("color: black; background: transparent; border: none; font-size: 11pt;");
const QString kLit = QStringLiteral("color: white; background: #ff0000; border: 1px solid black; font-size: 11pt;");

void setLook(QWidget* w, const QString& sheet)
{
    // Setting a style sheet makes Qt re-polish the widget, so an unchanged look is not set again;
    // ResetHighlight calls this for every button ten times a second.
    if (w->styleSheet() != sheet)
        w->setStyleSheet(sheet);
}

}  // namespace

// Builds every control at a fixed pixel place on the skin; the window's size and shape are set
// later, in Form_Load, from the skin picture.
Form3::Form3()
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("PellumCDplayer"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);

    Picture1 = new SkinLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(QPixmap(QStringLiteral(":/skin/cdplayer.png")));
    Picture1->adjustSize();
    // Moving over the bare skin clears the hover flag, and Timer2's next ResetHighlight then
    // returns every button to its resting look.
    Picture1->moved = [this] { HoverFlag = false; };
    // The skin carries the window as its title bar would, by the pointer's travel while the button is
    // held, so a quick click moves nothing.
    WindowDrag::attach(Picture1);

    // Makes one of the green text displays. Label4 holds the title or "track / count", and Label2
    // and Label3 later show the elapsed time and the track's length.
    auto display = [this](const char* name, const QRect& r, int points, bool bold, Qt::Alignment align) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        QFont f = l->font();
        f.setPointSize(points);
        f.setBold(bold);
        l->setFont(f);
        l->setAlignment(align | Qt::AlignVCenter);
        l->setStyleSheet(QStringLiteral("color: #8dfcae; background: transparent;"));
        return l;
    };
    Label4 = display("Label4", QRect(16, 11, 208, 18), 9, false, Qt::AlignLeft);
    Label4->setText(QStringLiteral("Pellum CDplayer"));
    Label2 = display("Label2", QRect(16, 31, 150, 30), 15, true, Qt::AlignLeft);
    Label3 = display("Label3", QRect(166, 39, 58, 20), 10, false, Qt::AlignRight);

    List1 = new ListBox(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(239, 11, 110, 108);
    List1->setFrameShape(QFrame::NoFrame);
    List1->setStyleSheet(QStringLiteral("QListView { background: transparent; font-size: 9pt; }"));
    connect(List1, &ListBox::Click, this, &Form3::List1_Click);

    SS = new QSlider(Qt::Horizontal, this);
    SS->setObjectName(QStringLiteral("SS"));
    SS->setGeometry(10, 70, 222, 20);
    // The range stays empty until the first tick sets its maximum from the track length.
    SS->setRange(0, 0);
    SS->installEventFilter(this);
    // The user's moves seek; the tick's settings of the value do not. A drag seeks once, where the
    // thumb is let go; the wheel moves the thumb with no drag, and seeks at once.
    connect(SS, &QSlider::sliderReleased, this, &Form3::SS_Change);
    connect(SS, &QSlider::actionTriggered, this, [this](int action) {
        // SliderNoAction and drags still in progress are skipped, so wheel steps, page clicks and
        // keys seek. The call is queued because actionTriggered comes before the new position
        // reaches value(), which SS_Change reads.
        if (action == QAbstractSlider::SliderNoAction || (action == QAbstractSlider::SliderMove && SS->isSliderDown()))
            return;
        QMetaObject::invokeMethod(this, &Form3::SS_Change, Qt::QueuedConnection);
    });

    // The button labels on the skin's plates, in the window's control order.
    auto button = [this](SkinLabel*& l, const char* name, const QString& caption, const char* tip, const QRect& r,
                         void (Form3::*click)()) {
        l = new SkinLabel(this);
        l->setText(caption);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        l->setAlignment(Qt::AlignCenter);
        l->setToolTip(QString::fromLatin1(tip));
        l->setCursor(Qt::PointingHandCursor);
        SkinLabel* self = l;
        // Passing over a button lights it and sets the hover flag. It stays lit, together with any
        // other lit button, until the pointer moves onto the bare skin.
        l->moved = [this, self] { Highlight(self); };
        l->clicked = [this, click] { (this->*click)(); };
        // buttons_ is the list ResetHighlight walks.
        buttons_.append(l);
    };
    button(Command6, "Command6", QStringLiteral("<<"), "Previous song", QRect(10, 94, 48, 20), &Form3::Command6_Click);
    button(Command4, "Command4", QStringLiteral("Play"), "Play song", QRect(62, 94, 52, 20), &Form3::Command4_Click);
    button(Command5, "Command5", QStringLiteral("Pause"), "Pause song", QRect(118, 94, 52, 20), &Form3::Command5_Click);
    button(Command7, "Command7", QStringLiteral(">>"), "Next song", QRect(174, 94, 48, 20), &Form3::Command7_Click);
    button(Command1, "Command1", QStringLiteral("Reset"), "Reset CD-Rom", QRect(10, 122, 52, 20), &Form3::Command1_Click);
    button(Command2, "Command2", QStringLiteral("Eject"), "Eject the CD-Rom door", QRect(66, 122, 48, 20),
           &Form3::Command2_Click);
    button(Command3, "Command3", QStringLiteral("Shut"), "Shut the CD-Rom door", QRect(118, 122, 46, 20),
           &Form3::Command3_Click);
    button(command10, "command10", QStringLiteral("Volume"), "Tune volume", QRect(168, 122, 62, 20),
           &Form3::command10_Click);
    // The minimise glyph (the platform's symbol font has none here).
    button(Label1, "Label1", QStringLiteral("_"), "Minimize", QRect(238, 128, 24, 20), &Form3::Label1_Click);
    button(command8, "command8", QStringLiteral("Power"), "Exit CDplayer", QRect(266, 128, 84, 20), &Form3::command8_Click);

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &Form3::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, &Form3::ResetHighlight);
    // Gives every button its resting look, provided the hover flag is clear.
    ResetHighlight();
}

void Form3::showPlayer()
{
    Form3& f = instance();
    if (!f.isVisible())
        f.show();
}

QString Form3::mci(const QString& command)
{
    QString result;
    CdAudio::mciSendString(command, &result);
    return result;
}

void Form3::setTimer1Interval(int ms)
{
    // A positive interval restarts Timer1 from zero; zero or less stops it, which is how
    // eventFilter holds the tick while the slider is pressed.
    if (ms > 0)
        Timer1->start(ms);
    else
        Timer1->stop();
}

void Form3::Form_Load()
{
    // The loading window carries the status lines while the skin region is worked out, and it is
    // hidden again before the timers start.
    loadk::instance().show();
    Picture1->move(0, 0);
    // The window takes exactly the skin picture's size, with the picture at its corner.
    setFixedSize(Picture1->size());
    loadk::ShowStatus(SHE::LangText(QStringLiteral("initialing"), QStringLiteral("Initialing")), 0);
    const QRegion region = SHE::MakeSkinRegion(Picture1->pixmap().toImage());
    if (loadk::isLoaded())
        loadk::instance().Label4->setText(loadk::instance().Label4->text() + QStringLiteral(" CDplayer"));
    loadk::ShowStatus(SHE::LangText(QStringLiteral("detectcd"), QStringLiteral("Detecting CD and MCI driver")), 0);
    // An empty region clears any mask, so the whole rectangle shows; otherwise the window is cut
    // to the skin's shape.
    if (region.isEmpty())
        clearMask();
    else
        setMask(region);
    loadk::instance().hide();
    // The tick runs from here on even when no disc is found, and that is what keeps retrying
    // openDevice.
    Timer1->start(1000);
    Timer2->start();
    openDevice();
}

void Form3::Form_Unload(int& cancel)
{
    (void)cancel;
    // However the window goes, the disc stops with it.
    Timer1->stop();
    Timer2->stop();
    // cancel is never set, so closing is never refused; stop is sent before close so that playback
    // ends before the alias is released.
    mci(QStringLiteral("stop song"));
    mci(QStringLiteral("close song"));
    emit unloaded();
}

void Form3::openDevice()
{
    // Closing every device first lets a reset open the alias song again without clashing with the
    // one still open.
    mci(QStringLiteral("close all"));
    mci(QStringLiteral("open cdaudio alias song"));
    const QString count = mci(QStringLiteral("status song number of tracks"));
    // No number, or zero tracks, leaves the list empty. Timer1's next tick then also sees zero
    // tracks, calls Command1_Click and comes back here, so the search repeats each second.
    if (val(count) <= 0) {
        Label4->setText(QStringLiteral("No Audio CD in cdrom"));
        Label2->setText(QStringLiteral("Searching..."));
        return;
    }
    // Label3 shows the track count and Label2 the current track number until the first tick
    // replaces them with times.
    Label3->setText(count);
    Label2->setText(mci(QStringLiteral("status song current track")));
    setTimer1Interval(1000);
    sht();
    List1->setListIndex(0);
}

void Form3::sht()
{
    List1->Clear();
    const QString count = mci(QStringLiteral("status song number of tracks"));
    // The count is clamped to the qint16 range so that a huge reply cannot wrap; zero or less
    // gives an empty list.
    TrackCount = qint16(qBound(-32768, val(count), 32767));
    QStringList rows;
    for (int t = 1; t <= TrackCount; ++t)
        rows.append(QStringLiteral(" \u25CETune_") + two(t));
    List1->AddItems(rows);
    const QString root = Dabs::FirstCdRom();
    // The option is the main window's; without the main window it is read where that keeps it.
    const bool dd = Form1::isLoaded() ? Form1::instance().dd->Checked() : SettingsStore::GetFlag(QStringLiteral("dd"));
    // Titles are looked for only when a CD-ROM drive is found and the dd option is on.
    if (!root.isEmpty() && dd) {
        const QString serial = Dabs::GetDabs(root);
        QDir().mkpath(ProgramFolder::file(QStringLiteral("CDs")));
        // Each disc's titles are kept in CDs/<serial>.pellum inside the program folder.
        const QString titles = ProgramFolder::file(QStringLiteral("CDs/") + serial + QStringLiteral(".pellum"));
        QStringList lines;
        // No title file is named by 0, which stands for no disc.
        if (serial != QLatin1String("0") && QFileInfo(titles).isFile() &&
            PlayListFile::read(titles, PlayListFile::Rule::TitleList, &lines)) {
            // A title list that reads successfully replaces the default rows entirely; if the read
            // fails, the default rows stay.
            List1->Clear();
            List1->AddItems(lines);
        }
    }
    Label3->setText(count);
}

// Subtracts time b from time a, taking the minutes from the first two characters and the seconds
// from characters 3 and 4. One borrow is enough because each seconds field is at most 59: "04:10"
// minus "02:50" gives dm 2 and ds -40, then "01 : 20". A later b gives a negative result: "02:00"
// minus "03:30" gives "-02 : 30".
QString Form3::TTA(const QString& a, const QString& b)
{
    int dm = val(a.mid(0, 2)) - val(b.mid(0, 2));
    int ds = val(a.mid(3, 2)) - val(b.mid(3, 2));
    if (ds < 0) {
        dm -= 1;
        ds += 60;
    }
    return two(dm) + QStringLiteral(" : ") + two(ds);
}

QString Form3::LastTrackLength(const QString& discLength, const QString& start)
{
    const QString x = TTA(discLength, start);
    int m = val(x.left(2));
    // Two seconds are added to what remains of the disc after the track's start, carrying into the
    // minutes: a disc length of "45:58" and a start of "40:00" give "05 : 58", then 60 seconds, so
    // "06 : 00".
    int s = val(x.right(2)) + 2;
    if (s >= 60) {
        m += 1;
        s -= 60;
    }
    return two(m) + QStringLiteral(" : ") + two(s);
}

// Adds a slider position in seconds to a track start "mm:ss" and returns "mm:ss:00": a start of
// "03:50" and 75 seconds give 4 minutes 65 seconds, carried to "05:05:00".
QString Form3::SeekTarget(const QString& start, int seconds)
{
    const int m = seconds / 60;
    const int s = seconds - 60 * m;
    int minutes = val(start.left(2)) + m;
    int secs = val(start.mid(3, 2)) + s;
    // Seconds past 59 are carried into the minutes, so that the point chosen is the point sought.
    minutes += secs / 60;
    secs %= 60;
    return two(minutes) + QStringLiteral(":") + two(secs) + QStringLiteral(":00");
}

void Form3::Timer1_Timer()
{
    const int cur = val(mci(QStringLiteral("status song current track")));
    // TrackCount is the count sht stored, not this tick's reply.
    setWindowTitle(QStringLiteral("PellumCDplayer >> Track %1 / %2").arg(cur).arg(TrackCount));
    Label4->setText(QStringLiteral("%1 / %2").arg(cur).arg(TrackCount));
    const QString start = mci(QStringLiteral("status song position track ") + QString::number(cur));
    const QString nextStart = mci(QStringLiteral("status song position track ") + QString::number(cur + 1));
    const QString pos = mci(QStringLiteral("status song position"));
    // The track's length is the next track's start minus its own start; the elapsed time is the
    // position minus the track's start.
    Label3->setText(TTA(nextStart, start));
    Label2->setText(TTA(pos, start));
    const int count = val(mci(QStringLiteral("status song number of tracks")));
    // With zero tracks, the length label is emptied and the device reopened, which retries once a
    // second until a disc answers.
    if (count <= 0) {
        Label3->clear();
        setTimer1Interval(1000);
        Command1_Click();
        return;
    }
    // The last track has no next track to measure against, so its length is taken from the disc
    // length instead.
    if (cur == count)
        Label3->setText(LastTrackLength(mci(QStringLiteral("status song length")), start));
    // The playing track's row, selected without a click, so the track is not started again. A title
    // list shorter than the disc has no row for a later track: then no row is selected.
    if (cur >= 1 && cur <= List1->ListCount())
        List1->SelectString(-1, List1->List(cur - 1));
    else
        List1->clearSelection();
    // Both labels are in the form "mm : ss" here, so labelSeconds can read them; qAbs keeps the
    // maximum from going negative.
    const int length = qAbs(labelSeconds(Label3->text()));
    const int elapsed = labelSeconds(Label2->text());
    SS->setMinimum(0);
    SS->setMaximum(length);
    if (elapsed >= 0 && elapsed <= length)
        SS->setValue(elapsed);
}

void Form3::List1_Click()
{
    // Row n plays track n + 1 from its start; the start reply is cut to its first eight characters
    // before it is sent back.
    const QString p = mci(QStringLiteral("status song position track ") + QString::number(List1->ListIndex() + 1));
    mci(QStringLiteral("play song from ") + p.left(8));
}

void Form3::SS_Change()
{
    const QString cur = mci(QStringLiteral("status song current track"));
    // The current track's start is read on every call, so the slider's seconds count from the
    // track now playing.
    const QString start = mci(QStringLiteral("status song position track ") + QString::number(val(cur)));
    const QString target = SeekTarget(start, SS->value());
    mci(QStringLiteral("pause song"));
    mci(QStringLiteral("seek song to ") + target);
    // The play after the seek sends the disc on from the sought point.
    mci(QStringLiteral("play song"));
}

bool Form3::eventFilter(QObject* watched, QEvent* event)
{
    // The tick leaves the slider alone while the user holds it.
    if (watched == SS && event->type() == QEvent::MouseButtonPress)
        setTimer1Interval(0);
    else if (watched == SS && event->type() == QEvent::MouseButtonRelease)
        setTimer1Interval(1000);
    // The press and release are only watched here; what is returned is VbForm's answer.
    return VbForm::eventFilter(watched, event);
}

void Form3::Command1_Click()
{
    // Reset: the list is emptied before the device is closed and reopened, so a failed open leaves
    // no stale titles.
    List1->Clear();
    ResetHighlight();
    openDevice();
}

void Form3::Command2_Click()
{
    mci(QStringLiteral("set song door open"));
    List1->Clear();
}

void Form3::Command3_Click()
{
    // The door is not shut while the mode reply starts with "playing"; otherwise it is shut and
    // the device reset so the new disc is read.
    if (mci(QStringLiteral("status song mode")).left(7) == QLatin1String("playing"))
        return;
    mci(QStringLiteral("set song door closed"));
    Command1_Click();
}

void Form3::Command4_Click() { mci(QStringLiteral("play song")); }

void Form3::Command5_Click()
{
    // Pause toggles: a playing disc is paused, and in any other mode play is sent.
    if (mci(QStringLiteral("status song mode")).left(7) == QLatin1String("playing"))
        mci(QStringLiteral("pause song"));
    else
        mci(QStringLiteral("play song"));
}

void Form3::Command6_Click()
{
    int c = val(mci(QStringLiteral("status song current track")));
    // From track 1, c becomes count + 1 so that the previous track wraps to the last: with 12
    // tracks, track 12 plays. A c of 0, from an empty reply, does nothing.
    if (c == 1)
        c = val(mci(QStringLiteral("status song number of tracks"))) + 1;
    if (c > 1) {
        const QString p = mci(QStringLiteral("status song position track ") + QString::number(c - 1));
        mci(QStringLiteral("play song from ") + p.left(8));
        // Shows the new track number until the next tick puts the elapsed time back.
        Label2->setText(mci(QStringLiteral("status song current track")));
    }
}

void Form3::Command7_Click()
{
    const int count = val(mci(QStringLiteral("status song number of tracks")));
    int c = val(mci(QStringLiteral("status song current track")));
    // From the last track, c becomes 0 so that track 1 plays: with 12 tracks, 12 wraps to 1. A
    // zero count does nothing.
    if (c == count)
        c = 0;
    if (c < count) {
        const QString p = mci(QStringLiteral("status song position track ") + QString::number(c + 1));
        mci(QStringLiteral("play song from ") + p.left(8));
        Label2->setText(mci(QStringLiteral("status song current track")));
    }
}

void Form3::command8_Click() { Unload(); }

// A mixer that cannot be started is logged by the shell and otherwise ignored.
void Form3::command10_Click() { SHE::StartMixer(this); }

void Form3::Label1_Click() { showMinimized(); }

void Form3::Highlight(QLabel* label)
{
    // Lights only the given label; ResetHighlight does nothing while the flag is set.
    HoverFlag = true;
    setLook(label, kLit);
}

void Form3::ResetHighlight()
{
    // While the pointer is taken to be on a button, nothing is reset, so a lit button stays lit
    // across Timer2's ticks.
    if (HoverFlag)
        return;
    for (SkinLabel* l : buttons_)
        setLook(l, kResting);
}
