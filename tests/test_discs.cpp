// VCD and DVD play from "drives" that are folders of the test with small ISO images, the per-disc title
// list, the notices, real playback of MPEG track files, and the tray.
#include "platform/cdaudio/cdaudio.h"
#include "platform/drives/drives.h"
#include "player/she.h"
#include "player/tools/dabs.h"
#include "tests/drives/isoimage.h"
#include "tests/player_fixture.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Records each tray move the player asks for as "action device" and answers that it worked; the
// hook is installed on construction and removed on destruction, so a test holding one in scope
// sees every move made while it lives.
struct TrayLog {
    QStringList moves;
    TrayLog()
    {
        CdAudio::setTrayActionForTests([this](const QString& action, const QString& device) {
            moves << action + " " + device;
            return true;
        });
    }
    // An empty function clears the hook; without this a later tray move would call a lambda whose
    // captured this is gone.
    ~TrayLog() { CdAudio::setTrayActionForTests({}); }
};

// A drive of the test: its letter, type, the files below its root and its disc's serial (0: no image).
struct DriveSpec {
    char letter;
    int type;
    QStringList files;
    quint32 serial = 0;
};

}  // namespace

// Lets QList<DriveSpec> be a QTest data column, as in vcd_data.
Q_DECLARE_METATYPE(DriveSpec)

class DiscsTest : public QObject {
    Q_OBJECT
    PlayerFixture fx;

    // The trailing slash lets file names be appended directly, e.g. 'E' gives the environment's
    // "drives/E" folder plus "/", so "VIDEO_TS/" follows without a separator.
    QString rootOf(char letter) const { return fx.env->path(QString("drives/") + letter) + "/"; }

    // A fresh main window with drive C: and the drives given, each a folder with its files and, for a
    // serial, the ISO image of its disc.
    Form1& fresh(const QList<DriveSpec>& specs)
    {
        fx.freshEnv();
        // Drive C is always first, a Fixed drive with its own folder and no device.
        QList<Drives::Drive> table{{'C', Drives::Fixed, fx.env->path("C"), {}}};
        QDir().mkpath(fx.env->path("C"));
        for (const DriveSpec& s : specs) {
            const QString root = rootOf(s.letter);
            QDir().mkpath(root);
            for (const QString& file : s.files)
                fx.env->writeFile(root + file, "not really video");
            QString image;
            // Only a nonzero serial writes an ISO image, whose primary descriptor carries that
            // serial for Dabs::GetDabs to read.
            if (s.serial) {
                image = fx.env->path(QString("drives/%1.iso").arg(s.letter));
                IsoImage::write(image, IsoImage::image(IsoImage::primaryDescriptor(s.serial)));
            }
            // The fourth field is the image when there is one, else "/dev/sr" plus the letter's
            // distance from 'D': D gives /dev/sr0, E gives /dev/sr1, which is the device the eject
            // test expects for E.
            table.append({QChar(s.letter), s.type, root, image.isEmpty() ? QString("/dev/sr%1").arg(s.letter - 'D') : image});
        }
        // cleanup passes std::nullopt after each test function, so no table set here reaches the
        // next one.
        Drives::setTableForTests(table);
        Form1& f = Form1::instance();
        f.Timer1->stop();  // rows of files that do not play stay in the list
        return f;
    }

    // Makes a two-second 64x48 clip at 25 frames a second with a 440 Hz tone through the ffmpeg
    // found on the path: "vob" gets MPEG-2 video, any other format MPEG-1, and the audio is MP2.
    // Returns the path, or an empty string when ffmpeg is missing, takes over 30 seconds or exits
    // with an error, which realTracksPlay turns into a skip.
    static QString makeClip(const QString& path, const QString& format)
    {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty())
            return QString();
        // The parent folder is made first so ffmpeg has somewhere to write.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QProcess p;
        p.start(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=2", "-f", "lavfi",
                         "-i", "sine=frequency=440:duration=2", "-c:v", format == "vob" ? "mpeg2video" : "mpeg1video",
                         "-c:a", "mp2", "-f", format, "-y", path});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QString();
        return path;
    }

private slots:
    void cleanup() { Drives::setTableForTests(std::nullopt); }

    // The expectations: only the first CD-ROM drive holding matching tracks in mpegav is read; a
    // Removable drive is passed over even with the folder; only upper-case .DAT names count.
    void vcd_data()
    {
        QTest::addColumn<QList<DriveSpec>>("drives");
        QTest::addColumn<QStringList>("expected");  // below the drive roots, as "D/mpegav/NAME"
        const QStringList tracks{"mpegav/AVSEQ01.DAT", "mpegav/AVSEQ02.DAT"};
        // Both drives hold tracks, yet only D's are listed.
        QTest::newRow("VCD in D and in E") << QList<DriveSpec>{{'D', Drives::CdRom, tracks}, {'E', Drives::CdRom, tracks}}
                                           << QStringList{"D/mpegav/AVSEQ01.DAT", "D/mpegav/AVSEQ02.DAT"};
        // D's tracks lie outside mpegav, so E is used.
        QTest::newRow("D without mpegav")
            << QList<DriveSpec>{{'D', Drives::CdRom, {"other/AVSEQ01.DAT"}}, {'E', Drives::CdRom, tracks}}
            << QStringList{"E/mpegav/AVSEQ01.DAT", "E/mpegav/AVSEQ02.DAT"};
        QTest::newRow("a stick with mpegav is no disc")
            << QList<DriveSpec>{{'D', Drives::Removable, tracks}, {'E', Drives::CdRom, {"mpegav/AVSEQ09.DAT"}}}
            << QStringList{"E/mpegav/AVSEQ09.DAT"};
        // avseq01.dat, MUSIC01.Dat and x.vob are all expected to be left out.
        QTest::newRow("lower-case .dat not taken")
            << QList<DriveSpec>{{'Z', Drives::CdRom, {"mpegav/avseq01.dat", "mpegav/AVSEQ02.DAT", "mpegav/MUSIC01.Dat", "mpegav/x.vob"}}}
            << QStringList{"Z/mpegav/AVSEQ02.DAT"};
        // Nothing matches: both lists end empty and no notice is shown either.
        QTest::newRow("no matching file") << QList<DriveSpec>{{'D', Drives::CdRom, {"mpegav/readme.txt"}}} << QStringList{};
    }

    void vcd()
    {
        QFETCH(QList<DriveSpec>, drives);
        QFETCH(QStringList, expected);
        Form1& f = fresh(drives);
        // The list starts with an unrelated file, so the comparisons below show the disc tracks
        // replace it rather than join it.
        PlayerFixture::add(f, {"/music/old.mp3"});
        // Taken before the press, to show the VCD search leaves Form2's file list where it was.
        const QString before = Form2::instance().ff->Path();
        NoticeWatcher notices;
        f.pv->Click();
        QVERIFY(notices.texts.isEmpty());
        QStringList paths;
        for (const QString& e : expected)
            paths << fx.env->path("drives/" + e);
        QCOMPARE(f.List1->items(), paths);
        QCOMPARE(f.List2->ListCount(), paths.size());
        if (!paths.isEmpty()) {
            // Rows are numbered from "01- " followed by the bare file name, while List1 keeps the
            // full path; the first track is loaded and selected.
            QCOMPARE(f.List2->List(0), "01- " + SHE::FileNameOf(paths[0]));
            QCOMPARE(f.mp->FileName(), paths[0]);
            QCOMPARE(f.List2->ListIndex(), 0);
        }
        // The current index is 0 even in the row where nothing was found.
        QCOMPARE(f.CurrentIndex, 0);
        QCOMPARE(Form2::instance().ff->Path(), before);  // the file list is put back
        QVERIFY(!Form2::instance().isVisible());
    }

    void dvd()
    {
        Form1& f = fresh({{'D', Drives::CdRom, {}},
                          {'E', Drives::CdRom, {"VIDEO_TS/VIDEO_TS.VOB", "VIDEO_TS/VTS_01_0.VOB", "VIDEO_TS/VTS_01_1.VOB",
                                                "VIDEO_TS/vts_01_2.vob", "VIDEO_TS/VIDEO_TS.IFO"}}});
        f.pdvd_Command();  // the skin button
        const QString folder = rootOf('E') + "VIDEO_TS/";
        // The test expects VIDEO_TS.VOB, the lower-case vts_01_2.vob and the .IFO file to be left
        // out, and the empty drive D passed over.
        QCOMPARE(f.List1->items(), (QStringList{folder + "VTS_01_0.VOB", folder + "VTS_01_1.VOB"}));
        QCOMPARE(f.List2->items(), (QStringList{"01- VTS_01_0.VOB", "02- VTS_01_1.VOB"}));
        QCOMPARE(f.mp->FileName(), folder + "VTS_01_0.VOB");
        // The list is emptied so that the menu item, second entry point to the same search, must
        // fill it again.
        f.List1->Clear();
        f.pdvd->Click();  // the menu item
        QCOMPARE(f.List1->ListCount(), 2);
    }

    void noDisc_data()
    {
        QTest::addColumn<bool>("dvd");
        QTest::newRow("VCD") << false;
        QTest::newRow("DVD") << true;
    }

    void noDisc()
    {
        QFETCH(bool, dvd);
        // No disc is present: D is an empty CD-ROM and E, though it holds both folders, is
        // Removable.
        Form1& f = fresh({{'D', Drives::CdRom, {}}, {'E', Drives::Removable, {"mpegav/AVSEQ01.DAT", "VIDEO_TS/VTS_01_1.VOB"}}});
        PlayerFixture::add(f, {"/music/a.mp3", "/music/b.mp3"});
        NoticeWatcher notices;
        // Image2_Click is the DVD entry point and pv_Click the VCD one, as in realTracksPlay.
        dvd ? f.Image2_Click() : f.pv_Click();
        // The notice comes once, the list of the two songs stays, and nothing is loaded.
        QCOMPARE(notices.texts, QStringList{dvd ? "Please check your DVD whether in cdrom" : "Please check your VCD whether in cdrom"});
        QCOMPARE(f.List1->items(), (QStringList{"/music/a.mp3", "/music/b.mp3"}));
        QCOMPARE(f.List2->ListCount(), 2);
        QCOMPARE(f.mp->FileName(), QString());
    }

    void titleList_data()
    {
        QTest::addColumn<bool>("detect");
        QTest::addColumn<quint32>("serial");
        QTest::addColumn<QByteArray>("titles");     // the file -2.pellum (or none for an empty text)
        QTest::addColumn<QStringList>("rows");
        const QStringList own{"01- AVSEQ01.DAT", "02- AVSEQ02.DAT", "03- AVSEQ03.DAT"};
        // The serial 0xFFFFFFFE is read as the signed number -2 (see serialAsText), hence the file
        // name -2.pellum; the empty line and the "#" line are kept as titles verbatim.
        QTest::newRow("three titles, an empty one and a # one")
            << true << quint32(0xFFFFFFFE) << QByteArray("Opening\r\n\r\n#Finale\r\n") << QStringList{"Opening", "", "#Finale"};
        // Five titles for three tracks: one row per track, the titles beyond the last track left out.
        QTest::newRow("five titles") << true << quint32(0xFFFFFFFE) << QByteArray("t1\r\nt2\r\nt3\r\nt4\r\nt5\r\n")
                                     << QStringList{"t1", "t2", "t3"};
        // One title for three tracks: the other tracks keep their own rows.
        QTest::newRow("one title") << true << quint32(0xFFFFFFFE) << QByteArray("only\r\n")
                                   << QStringList{"only", own[1], own[2]};
        // Each title decoded on its own: one line in the old code page leaves the UTF-8 ones as they are.
        QTest::newRow("titles in two code pages")
            << true << quint32(0xFFFFFFFE) << QByteArray("Ouverture \xc3\xa9t\xc3\xa9\r\nFinal \xe9t\xe9\r\n\xe6\x97\xa5\r\n")
            << QStringList{QString::fromUtf8("Ouverture été"), QString::fromUtf8("Final été"), QString::fromUtf8("日")};
        // Without the dd click the title file is not read, and each track keeps its numbered row.
        QTest::newRow("DetectDabs off") << false << quint32(0xFFFFFFFE) << QByteArray("t1\r\nt2\r\nt3\r\n") << own;
        QTest::newRow("no title file") << true << quint32(0xFFFFFFFE) << QByteArray() << own;
        // Serial 5 looks for 5.pellum, which is never written, so the tracks keep their rows.
        QTest::newRow("another disc") << true << quint32(0x00000005) << QByteArray("t1\r\nt2\r\nt3\r\n") << own;
        // No ISO image: the serial is 0, which names no disc, even when a file 0.pellum exists.
        QTest::newRow("no serial") << true << quint32(0) << QByteArray("t1\r\nt2\r\nt3\r\n") << own;
    }

    // Titles go to both -2.pellum and 0.pellum, so the "another disc" and "no serial" rows fail on
    // the serial and not on a missing file.
    void titleList()
    {
        QFETCH(bool, detect);
        QFETCH(quint32, serial);
        QFETCH(QByteArray, titles);
        QFETCH(QStringList, rows);
        Form1& f = fresh({{'D', Drives::CdRom, {"mpegav/AVSEQ01.DAT", "mpegav/AVSEQ02.DAT", "mpegav/AVSEQ03.DAT"}, serial}});
        if (!titles.isEmpty()) {
            fx.env->writeFile("home/CDs/-2.pellum", titles);
            fx.env->writeFile("home/CDs/0.pellum", titles);
        }
        // Only rows with detect click dd; the "DetectDabs off" row shows the titles stay unused
        // without it.
        if (detect)
            f.dd_Click();
        f.pv_Click();
        QCOMPARE(f.List2->items(), rows);
        QCOMPARE(f.List1->ListCount(), 3);
        QCOMPARE(f.List1->List(2), rootOf('D') + "mpegav/AVSEQ03.DAT");
        // Each row still plays its own track.
        f.List2->setListIndex(2);
        // A row chosen by its title still loads the track of the same position in List1.
        QCOMPARE(f.mp->FileName(), rootOf('D') + "mpegav/AVSEQ03.DAT");
    }

    // GetDabs is expected to give the serial as a signed 32-bit decimal: 0xFFFFFFFE is "-2",
    // 0x7FFFFFFF is "2147483647".
    void serialAsText()
    {
        fresh({{'D', Drives::CdRom, {}, 0xFFFFFFFE}, {'E', Drives::CdRom, {}, 0x7FFFFFFF}, {'F', Drives::CdRom, {}, 0}});
        // Both the "D:\" form and the drive's root folder name the same disc.
        QCOMPARE(Dabs::GetDabs("D:\\"), QStringLiteral("-2"));
        QCOMPARE(Dabs::GetDabs(rootOf('D')), QStringLiteral("-2"));
        QCOMPARE(Dabs::GetDabs("E:\\"), QStringLiteral("2147483647"));
        // A drive with no image and a letter outside the table both give "0".
        QCOMPARE(Dabs::GetDabs("F:\\"), QStringLiteral("0"));
        QCOMPARE(Dabs::GetDabs("Q:\\"), QStringLiteral("0"));
    }

    void realTracksPlay_data()
    {
        QTest::addColumn<bool>("dvd");
        QTest::newRow("VCD, MPEG-1 .DAT") << false;
        QTest::newRow("DVD, .VOB") << true;
    }

    void realTracksPlay()
    {
        QFETCH(bool, dvd);
        Form1& f = fresh({{'D', Drives::CdRom, {}}});
        // The clip is written into D's folder after fresh, so the drive already exists when the
        // search runs.
        const QString clip = dvd ? makeClip(rootOf('D') + "VIDEO_TS/VTS_01_1.VOB", "vob")
                                 : makeClip(rootOf('D') + "mpegav/AVSEQ01.DAT", "mpeg");
        if (clip.isEmpty())
            QSKIP("ffmpeg is not installed or could not make the clip");
        dvd ? f.Image2_Click() : f.pv_Click();
        QCOMPARE(f.mp->FileName(), clip);
        // Play state 2 with a duration above 1.5 seconds, for a two-second clip, and no error flag
        // show the track was really decoded.
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2 && f.mp->Duration() > 1.5; }));
        QVERIFY(!f.mp->ErrorFlag());
    }

    void ejectWhileAFileOfTheDrivePlays()
    {
        TrayLog tray;
        // E is the first CD-ROM, with device /dev/sr1; F is a second one that no move is expected
        // to reach.
        Form1& f = fresh({{'D', Drives::Removable, {}}, {'E', Drives::CdRom, {}}, {'F', Drives::CdRom, {}}});
        const QString song = writeWav(rootOf('E') + "song.wav", 20);
        const QString other = writeWav(fx.env->path("C/other.wav"), 20);
        PlayerFixture::add(f, {other, song});
        // Row 1 is the song on drive E, so the file playing belongs to the drive being ejected.
        f.List2->setListIndex(1);
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
        // Hidden first, so the later check shows the eject brings it back.
        f.Picture2->hide();
        f.ej->Click();
        QCOMPARE(tray.moves, QStringList{"eject /dev/sr1"});
        // Ejecting the drive of the playing file unloads it, stops playback and empties the shown
        // rows, while List1 keeps every file.
        QCOMPARE(f.mp->FileName(), QString());
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 0; }));
        QCOMPARE(f.List2->ListCount(), 0);
        QCOMPARE(f.List1->items(), (QStringList{other, song}));  // the next rebuild brings every row back
        QVERIFY(f.Picture2->isVisibleTo(&f));
        QVERIFY(!f.mp->flagMember(23));
        // REL rebuilds the rows from List1: both come back.
        f.REL();
        QCOMPARE(f.List2->ListCount(), 2);

        // A file of another drive plays on; the tray still opens.
        f.List2->setListIndex(0);
        QVERIFY(waitFor([&] { return f.mp->PlayState() == 2; }));
        // Now the file playing is on C: it plays on, the rows stay, and the tray still moves,
        // making two moves in all.
        f.ej_Click();
        QCOMPARE(f.mp->FileName(), other);
        QCOMPARE(f.List2->ListCount(), 2);
        QCOMPARE(tray.moves.size(), 2);
        // Close moves the same device as eject.
        f.cll->Click();
        QCOMPARE(tray.moves.last(), QStringLiteral("close /dev/sr1"));
        QCOMPARE(CdAudio::deviceOf("songs"), QString());  // each command closes the device again
    }

    void trayWithoutAnOpticalDrive()
    {
        TrayLog tray;
        Form1& f = fresh({{'D', Drives::Removable, {}}});
        const QString song = writeWav(fx.env->path("C/song.wav"), 20);
        PlayerFixture::add(f, {song});
        f.List2->setListIndex(0);
        // Eject says that there is no optical drive, once for each time it is asked.
        for (int times = 1; times <= 2; ++times) {
            f.ej->Click();
            // Dialogs::shown accumulates, so each press adds one: 1, then 2.
            QCOMPARE(Dialogs::shown().size(), times);
            QCOMPARE(Dialogs::shown().last().text, QStringLiteral("No optical drive was found to eject."));
        }
        // Close says so too.
        f.cll->Click();
        // No tray move is attempted at all; only the dialogs are shown, and the song stays loaded
        // with its row.
        QVERIFY(tray.moves.isEmpty());
        QCOMPARE(Dialogs::shown().size(), 3);
        QCOMPARE(Dialogs::shown().last().text, QStringLiteral("No optical drive was found to close."));
        QCOMPARE(f.mp->FileName(), song);
        QCOMPARE(f.List2->ListCount(), 1);
    }

    // A drive that refuses to move its tray (no permission, a tray-less drive): the user is told.
    void trayThatDoesNotMove()
    {
        // A hook answering false stands for a tray that did not move.
        CdAudio::setTrayActionForTests([](const QString&, const QString&) { return false; });
        Form1& f = fresh({{'E', Drives::CdRom, {}}});
        f.ej->Click();
        f.cll->Click();
        // The hook is removed before the checks, so a failing comparison, which leaves the
        // function, cannot leave it installed for later tests.
        CdAudio::setTrayActionForTests({});
        QCOMPARE(Dialogs::shown().size(), 2);
        QCOMPARE(Dialogs::shown().at(0).text, QStringLiteral("The drive's tray could not be opened."));
        QCOMPARE(Dialogs::shown().at(1).text, QStringLiteral("The drive's tray could not be closed."));
    }
};

// Creates the application that the widgets of Form1 need and runs every private slot in order.
QTEST_MAIN(DiscsTest)
#include "test_discs.moc"
