// The drive table: the system's default, a table set by a test, looking drives up, the folder test and
// the volume serial number of a disc image.
#include "platform/drives/drives.h"
#include "tests/drives/isoimage.h"
#include "tests/support/cdimage.h"
#include "tests/support/standins.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using Drives::Drive;

// Tests of the drive table, each against folders made below `tmp`; a slot that sets a table relies
// on `cleanup` to put back the system's default before the next slot or data row runs.
class DrivesTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

    // Makes `name` below the temporary folder, parents included, so "D/mpegav" makes D as well;
    // the path it returns has no trailing slash, and asking again for a folder that exists just
    // returns the same path.
    QString folder(const QString& name)
    {
        QDir(tmp.path()).mkpath(name);
        return tmp.path() + QLatin1Char('/') + name;
    }

private slots:
    // Runs after every test function and every data row, so a table set by one case never reaches
    // the next.
    void cleanup() { Drives::setTableForTests(std::nullopt); }

    // The system's default puts the home folder at C and follows it with removable or CD-ROM
    // drives only, lettered without gaps from D.
    void systemTableStartsWithHome()
    {
        const QList<Drive> t = Drives::table();
        QVERIFY(!t.isEmpty());
        QCOMPARE(t[0].letter, QChar('C'));
        QCOMPARE(t[0].type, int(Drives::Fixed));
        QCOMPARE(t[0].root, QDir::homePath() + "/");
        for (int i = 1; i < t.size(); ++i) {
            // Drive i has letter 'C' + i, so the second entry is D and the third E.
            QCOMPARE(t[i].letter.unicode(), char16_t('C' + i));
            QVERIFY(t[i].type == Drives::Removable || t[i].type == Drives::CdRom);
            // An empty root stands for a drive with no disc in it; any other root ends in a slash.
            QVERIFY(t[i].root.isEmpty() || t[i].root.endsWith('/'));
        }
        QCOMPARE(Drives::GetDriveType("C:\\"), int(Drives::Fixed));
    }

    void aTableSetByATest()
    {
        const QString d = folder("D"), e = folder("E");
        // The lowercase 'c' comes back as 'C', and roots come back with exactly one trailing slash
        // whether or not they were given one; F has a device but no root.
        Drives::setTableForTests(QList<Drive>{{'c', Drives::Fixed, folder("C"), {}},
                                              {'D', Drives::CdRom, d, d + ".iso"},
                                              {'E', Drives::CdRom, e + "/", {}},
                                              {'F', Drives::CdRom, {}, "/dev/sr1"}});
        const QList<Drive> t = Drives::table();
        QCOMPARE(t.size(), 4);
        QCOMPARE(t[0].letter, QChar('C'));
        QCOMPARE(t[1].root, d + "/");
        QCOMPARE(t[2].root, e + "/");
        // An empty root stays empty rather than becoming "/".
        QCOMPARE(t[3].root, QString());

        // A drive is named by its letter in any of the usual forms, or by its root folder.
        for (const QString& name : {QString("D:\\"), QString("d:"), QString("D:/"), QString("d"), d, d + "/"}) {
            const auto found = Drives::find(name);
            QVERIFY2(found && found->letter == QChar('D'), qPrintable(name));
        }
        QCOMPARE(Drives::GetDriveType("D:\\"), int(Drives::CdRom));
        QCOMPARE(Drives::GetDriveType("C:"), int(Drives::Fixed));
        QCOMPARE(Drives::GetDriveType("F:\\"), int(Drives::CdRom));  // an empty tray is still a drive
        // A letter with no entry in the table, like a folder that is no drive's root, gives
        // NoRootDir.
        QCOMPARE(Drives::GetDriveType("Z:\\"), int(Drives::NoRootDir));
        QCOMPARE(Drives::GetDriveType(tmp.path() + "/nowhere"), int(Drives::NoRootDir));
        // Two letters before the colon name no drive.
        QVERIFY(!Drives::find("DD:\\"));

        // Any path at or below a drive's root belongs to that drive, the root itself included.
        QCOMPARE(Drives::containing(e + "/mpegav/x.dat")->letter, QChar('E'));
        QCOMPARE(Drives::containing(e)->letter, QChar('E'));
        QVERIFY(!Drives::containing(e + "x/a"));  // a sibling folder whose name begins alike
        // The folder that holds every root is itself below none of them.
        QVERIFY(!Drives::containing(tmp.path()));

        // The default comes back at once, not only when `cleanup` runs.
        Drives::setTableForTests(std::nullopt);
        QCOMPARE(Drives::table().first().root, QDir::homePath() + "/");
    }

    void nativeFolder_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");  // "@C" and "@D" stand for the drives' folders
        QTest::newRow("a drive root") << "c:\\" << "@C/";
        QTest::newRow("a letter and colon") << "C:" << "@C/";
        QTest::newRow("a folder") << "C:\\Pictures\\Holiday" << "@C/Pictures/Holiday";
        QTest::newRow("forward slashes, a trailing one") << "d:/Pictures/" << "@D/Pictures";
        QTest::newRow("no separator after the colon") << "c:Pictures" << "@C/Pictures";
        // These rows come back unchanged: a letter with no entry, a drive with no root, a path
        // with no letter, an empty string and a lone letter with no colon.
        QTest::newRow("a drive not in the table") << "q:\\Pictures" << "q:\\Pictures";
        QTest::newRow("a drive with no disc") << "f:\\" << "f:\\";
        QTest::newRow("a folder of this system") << "/srv/pictures" << "/srv/pictures";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("a name") << "c" << "c";
    }
    // A folder written with a drive letter becomes the drive table's folder.
    void nativeFolder()
    {
        QFETCH(QString, written);
        QFETCH(QString, expected);
        const QString c = folder("C"), d = folder("D");
        Drives::setTableForTests(QList<Drive>{{'C', Drives::Fixed, c, {}}, {'D', Drives::Removable, d, {}},
                                              {'F', Drives::CdRom, {}, "/dev/sr1"}});
        // Both drive roots are known only once they are made, so the placeholders are swapped in
        // here; for example "C:\\Pictures\\Holiday" becomes c + "/Pictures/Holiday", and only a
        // root keeps its trailing slash.
        QCOMPARE(Drives::nativeFolder(written), expected.replace("@C", c).replace("@D", d));
    }

    void logicalDriveMask()
    {
        Drives::setTableForTests(QList<Drive>{{'A', Drives::Removable, folder("A"), {}},
                                              {'C', Drives::Fixed, folder("C"), {}},
                                              {'D', Drives::CdRom, folder("D"), {}},
                                              {'F', Drives::CdRom, {}, "/dev/sr1"}});
        // Bit n stands for letter 'A' + n: A is 1, C is 4, D is 8 and F is 32, giving 45.
        QCOMPARE(Drives::GetLogicalDrives(), quint32(1 | 4 | 8 | 32));  // an empty tray keeps its bit
        Drives::setTableForTests(QList<Drive>{});
        // An empty table sets no bits at all.
        QCOMPARE(Drives::GetLogicalDrives(), quint32(0));
    }

    void folderOfALetterPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");  // below the test folder; "-" for none
        QTest::newRow("root") << "C:\\" << "C/";
        QTest::newRow("letter and colon") << "c:" << "C/";
        QTest::newRow("sub-folders") << "C:\\Music\\Pop" << "C/Music/Pop/";
        QTest::newRow("forward slashes") << "d:/a/b/" << "D/a/b/";
        QTest::newRow("no volume") << "F:\\" << "-";
        QTest::newRow("no such drive") << "Q:\\x" << "-";
        QTest::newRow("no drive letter") << "/tmp" << "-";
        // A path needs at least a letter and a colon to name a drive.
        QTest::newRow("too short") << "C" << "-";
    }
    void folderOfALetterPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        Drives::setTableForTests(QList<Drive>{{'C', Drives::Fixed, this->folder("C"), {}},
                                              {'D', Drives::Removable, this->folder("D"), {}},
                                              {'F', Drives::CdRom, {}, "/dev/sr1"}});
        // Unlike `nativeFolder`, `folderOf` always ends a folder with a slash, so "C:\\Music\\Pop"
        // becomes the test folder + "/C/Music/Pop/".
        QCOMPARE(Drives::folderOf(path), folder == "-" ? QString() : tmp.path() + "/" + folder);
    }

    void folderTest()
    {
        const QString d = folder("D/mpegav");
        // A folder counts with or without a trailing slash; a missing path, an empty string and an
        // ordinary file do not.
        QVERIFY(Drives::FolderExists(d));
        QVERIFY(Drives::FolderExists(d + "/"));
        QVERIFY(!Drives::FolderExists(d + "/missing"));
        QVERIFY(!Drives::FolderExists(QString()));
        IsoImage::write(d + "/AVSEQ01.DAT", "x");
        QVERIFY(!Drives::FolderExists(d + "/AVSEQ01.DAT"));
    }

    void serialOfADescriptor()
    {
        // Byte i goes to sum i mod 4, each kept modulo 256; the first sum is the top byte.
        QByteArray d(2048, '\0');
        d[0] = 1;           // sum 0: 1 + 2 = 0x03
        d[4] = 2;
        d[1] = char(0xFF);  // sum 1: 0xFF + 0x02 = 0x101 -> 0x01
        d[2045] = 2;
        d[2] = 0x10;        // sum 2: 0x10
        d[3] = char(0x80);  // sum 3: 0x80 + 0x80 + 0x01 = 0x101 -> 0x01
        d[7] = char(0x80);
        d[2047] = 1;
        // The four sums 0x03, 0x01, 0x10 and 0x01, first sum to top byte, make 0x03011001.
        QCOMPARE(Drives::serialOfDescriptor(d), quint32(0x03011001));
        QCOMPARE(Drives::serialOfDescriptor(QByteArray(2048, '\0')), quint32(0));
        // The helper that makes test images reaches the serial it is asked for.
        QCOMPARE(Drives::serialOfDescriptor(IsoImage::primaryDescriptor(0xFFFFFFFE)), quint32(0xFFFFFFFE));
        QCOMPARE(Drives::serialOfDescriptor(IsoImage::primaryDescriptor(0x12345678, "VIDEOCD")), quint32(0x12345678));
    }

    void serialOfADiscImage_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("found");
        QTest::addColumn<quint32>("serial");
        const QByteArray pvd = IsoImage::primaryDescriptor(0xFFFFFFFE);
        // The volume descriptors start at sector 16, that is at byte 16 * 2048.
        QTest::newRow("primary at 16") << IsoImage::image(pvd) << true << quint32(0xFFFFFFFE);
        // A boot record before the primary descriptor is stepped over.
        QTest::newRow("boot record first")
            << QByteArray(16 * 2048, '\0') + IsoImage::descriptor(0) + IsoImage::primaryDescriptor(0x0A0B0C0D) +
                   IsoImage::descriptor(255)
            << true << quint32(0x0A0B0C0D);
        QTest::newRow("no ISO volume") << QByteArray(20 * 2048, 'x') << false << quint32(0);
        // A terminator met before any primary descriptor ends the search with nothing found.
        QTest::newRow("terminator only") << QByteArray(16 * 2048, '\0') + IsoImage::descriptor(255) << false << quint32(0);
        // The cut falls 100 bytes into the primary descriptor's sector, so that whole sector can't
        // be read.
        QTest::newRow("cut short") << IsoImage::image(pvd).left(16 * 2048 + 100) << false << quint32(0);
        QTest::newRow("empty file") << QByteArray() << false << quint32(0);
    }

    void serialOfADiscImage()
    {
        QFETCH(QByteArray, image);
        QFETCH(bool, found);
        QFETCH(quint32, serial);
        const QString root = folder("D");
        const QString iso = tmp.path() + "/D.iso";
        QVERIFY(IsoImage::write(iso, image));
        Drives::setTableForTests(QList<Drive>{{'C', Drives::Fixed, folder("C"), {}}, {'D', Drives::CdRom, root, iso}});
        // Starting from 1 shows that a failed lookup writes 0 rather than leaving the value as it
        // was.
        quint32 got = 1;
        QCOMPARE(Drives::VolumeSerialNumber("D:\\", &got), found);
        QCOMPARE(got, serial);
        // The drive's root folder names the drive just as its letter does.
        QCOMPARE(Drives::VolumeSerialNumber(root, &got), found);
        QCOMPARE(got, serial);
    }

    // An audio disc has no volume: its serial comes from the start addresses of its tracks (each as
    // 0x00MMSSFF), with the disc's length in frames added when it has fewer than three tracks.
    void serialOfAnAudioDisc_data()
    {
        QTest::addColumn<QList<int>>("trackFrames");
        QTest::addColumn<quint32>("serial");
        // Tracks at 00:02:00, 00:05:00 and 00:10:00.
        QTest::newRow("three tracks") << QList<int>{225, 375, 300} << quint32(0x000200 + 0x000500 + 0x000A00);
        // With fewer than three tracks the length 225 + 375 = 600 frames is added as a plain
        // number.
        QTest::newRow("two tracks") << QList<int>{225, 375} << quint32(0x000200 + 0x000500 + 600);
        QTest::newRow("one track") << QList<int>{301} << quint32(0x000200 + 301);
        // Tracks at 01:00:00 and 01:01:00 after the first.
        QTest::newRow("minutes") << QList<int>{4350, 75, 75} << quint32(0x000200 + 0x010000 + 0x010100);
    }

    void serialOfAnAudioDisc()
    {
        QFETCH(QList<int>, trackFrames);
        QFETCH(quint32, serial);
        const QString cue = CdImage::write(tmp.path() + "/audio", "disc", trackFrames);
        QVERIFY(!cue.isEmpty());
        const std::optional<Drives::Toc> toc = Drives::readToc(cue);
        QVERIFY(toc);
        QCOMPARE(toc->trackCount(), trackFrames.size());
        // The first track starts at frame 150, the two seconds before the first track that the
        // serial counts as 00:02:00.
        QCOMPARE(toc->starts.first(), 150);
        // D has no root folder, only the cue sheet as its device, and the serial is still read
        // through its letter.
        Drives::setTableForTests(QList<Drive>{{'C', Drives::Fixed, folder("C"), {}}, {'D', Drives::CdRom, {}, cue}});
        quint32 got = 1;
        QVERIFY(Drives::VolumeSerialNumber("D:\\", &got));
        QCOMPARE(got, serial);
    }

    void serialWithoutADisc()
    {
        Drives::setTableForTests(QList<Drive>{{'C', Drives::Fixed, folder("C"), {}},
                                              {'D', Drives::CdRom, {}, tmp.path() + "/missing.iso"}});
        quint32 got = 1;
        // A device file that is missing counts as no disc: the call fails and sets `got` to 0.
        QVERIFY(!Drives::VolumeSerialNumber("D:\\", &got));
        QCOMPARE(got, quint32(0));
        QVERIFY(!Drives::VolumeSerialNumber("C:\\", &got));  // a folder with no device
        QVERIFY(!Drives::VolumeSerialNumber("Q:\\", &got));  // no such drive
        QCOMPARE(got, quint32(0));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(DrivesTest)
#include "test_drives.moc"
