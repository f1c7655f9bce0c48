// One player at a time: a start while a player runs hands its command line over and ends. The player is
// either this test itself (so that its rows and its playback can be seen) or the real program in a child
// process; the later starts are always the real program, each with the test's own program folder,
// settings and runtime folder.
#include "Riviviv/registryfile.h"
#include "platform/keptvariables.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "player/she.h"
#include "tests/player_fixture.h"
#include "tests/support/playerprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QThread>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Args = QList<QByteArray>;

}  // namespace

class InstanceTest : public QObject {
    Q_OBJECT
    PlayerFixture fx;

    QString afore() const { return ProgramFolder::file(QStringLiteral("afore.pellum")); }
    QByteArray root() const { return QFile::encodeName(fx.env->root()); }

    // New surroundings with a runtime folder of their own, so that no player of the user's or of
    // another test is ever reached.
    void freshEnv()
    {
        fx.freshEnv();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(fx.env->runtime()));
    }

    // A WAV file under the test's root, named by `name` in its own bytes; returns its full name's bytes.
    QByteArray wavNamed(const QByteArray& name, double seconds = 30.0)
    {
        const QString plain = writeWav(fx.env->path(QStringLiteral("plain.wav")), seconds);
        const QByteArray full = root() + '/' + name;
        QDir().mkpath(fx.env->path(QFile::decodeName(name.left(name.lastIndexOf('/')))));
        if (::rename(QFile::encodeName(plain).constData(), full.constData()) != 0)
            qFatal("cannot name %s", full.constData());
        return full;
    }

    // This test as the player, in the main window or the compact mode, with one row from the last run.
    void playHere(bool compact)
    {
        freshEnv();
        fx.env->writeFile("home/afore.pellum", "/m/previous.wav\r\n");
        if (compact)
            SettingsStore::SaveSetting("start", "pellum");
        QCOMPARE(Module1::ClaimPlayer(QByteArray()), SingleInstance::Outcome::Alone);
        Module1::Main(QString());
        QCOMPARE(pellum::InUse(), compact);
    }

    static ListBox* modeList(bool compact) { return compact ? Form6::instance().List1 : Form1::instance().List1; }
    static MediaPlayer& modePlayer(bool compact) { return compact ? *Form5::instance().mk : *Form1::instance().mp; }

    // A later start of the real program, which should hand over and end at once with exit code 0.
    static bool startHandingOver(const Args& args, const QString& folder = QString())
    {
        PlayerProcess later;
        if (!later.start(QStringLiteral(PELLUM_PROGRAM), args, folder))
            return false;
        if (!later.waitEnded(15000)) {
            qWarning("the later start is still running: it did not hand over");
            return false;
        }
        if (later.exitCode() != 0)
            qWarning("the later start ended with exit code %d", later.exitCode());
        // The line was taken before the start ended; the player's event loop hands it on.
        QCoreApplication::sendPostedEvents();
        return later.exitCode() == 0;
    }

    // The real program as the player, past its main window's load (the start counter is stored).
    bool startPlayer(PlayerProcess& p, const Args& args, int starts = 1)
    {
        return p.start(QStringLiteral(PELLUM_PROGRAM), args) && waitFor([&] { return startCount() >= starts; }, 15000);
    }
    int startCount() const
    {
        QSettings s(fx.env->settingsFile(), QSettings::IniFormat);
        return s.value("myplay/uc").toInt();
    }
    QString storedSetting(const QString& key) const
    {
        QSettings s(fx.env->settingsFile(), QSettings::IniFormat);
        return s.value("myplay/" + key).toString();
    }
    QByteArrayList aforeRows() const
    {
        QByteArrayList rows = fx.env->readFile(afore()).split('\n');
        for (QByteArray& r : rows)
            r = r.trimmed();
        rows.removeAll(QByteArray());
        return rows;
    }
    QStringList sockets() const
    {
        return QDir(fx.env->runtime()).entryList({"*.socket"}, QDir::System);
    }

private slots:
    void cleanup() { SingleInstance::release(); }

    // A file named by a later start joins the list of the mode in use and plays, named from the root
    // and in its own bytes; at the exit the list keeps both the earlier rows and the new one.
    void handedFileJoinsTheListAndPlays_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QByteArray>("file");    // under the test's root
        QTest::addColumn<QString>("folder");     // the later start's working folder, under the root
        QTest::addColumn<Args>("args");          // "@" stands for the root
        QTest::newRow("main window, full name") << false << QByteArray("music/song.wav") << QString()
                                                << Args{"@/music/song.wav"};
        QTest::newRow("compact mode, full name") << true << QByteArray("music/song.wav") << QString()
                                                 << Args{"@/music/song.wav"};
        QTest::newRow("main window, relative, blank between arguments")
            << false << QByteArray("music/my song.wav") << "music/sub" << Args{"../my", "song.wav"};
        QTest::newRow("compact mode, relative") << true << QByteArray("music/song.wav") << "music"
                                                << Args{"song.wav"};
        QTest::newRow("main window, name not UTF-8") << false << QByteArray("music/caf\xe9.wav") << QString()
                                                     << Args{"@/music/caf\xe9.wav"};
        QTest::newRow("compact mode, relative name not UTF-8")
            << true << QByteArray("music/caf\xe9 \xe0.wav") << "music" << Args{"caf\xe9", "\xe0.wav"};
    }
    void handedFileJoinsTheListAndPlays()
    {
        QFETCH(bool, compact);
        QFETCH(QByteArray, file);
        QFETCH(QString, folder);
        QFETCH(Args, args);
        playHere(compact);
        if (QTest::currentTestFailed())
            return;
        const QByteArray full = wavNamed(file);
        // The temporary folder's own clean-up does not reach a name that is not UTF-8.
        const struct Unlink {
            QByteArray name;
            ~Unlink() { ::unlink(name.constData()); }
        } unlinkAtEnd{full};
        ListBox* list = modeList(compact);
        const int before = list->ListCount();
        for (QByteArray& a : args)
            a.replace('@', root());
        QDir().mkpath(fx.env->path(folder));
        QVERIFY(startHandingOver(args, folder.isEmpty() ? QString() : fx.env->path(folder)));
        QCOMPARE(list->ListCount(), before + 1);
        const QString row = list->List(before);
        QCOMPARE(TextFile::nativePath(row), full);
        if (!compact)
            QCOMPARE(Form1::instance().List2->List(before),
                     QStringLiteral("%1- %2").arg(before + 1, 2, 10, QLatin1Char('0')).arg(SHE::FileNameOf(row)));
        MediaPlayer& player = modePlayer(compact);
        QVERIFY(waitFor([&] { return player.PlayState() == 2; }));
        QCOMPARE(player.FileName(), row);
        QVERIFY(!player.ErrorFlag());
        Module1::ExitModeInUse();
        const QByteArray stored = fx.env->readFile(afore());
        QVERIFY2(stored.endsWith(full + "\r\n"), stored.constData());
        if (!compact)
            QCOMPARE(stored, "/m/previous.wav\r\n" + full + "\r\n");
    }

    // "/J", "/C" and an empty command line add no row: the compact player, the CD player or the window
    // of the mode in use is shown.
    void handedSwitchShowsItsWindow_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("main window, nothing") << false << QByteArray();
        QTest::newRow("main window, /J") << false << QByteArray("/J");
        QTest::newRow("main window, /c") << false << QByteArray("/c");
        QTest::newRow("compact mode, nothing") << true << QByteArray();
        QTest::newRow("compact mode, /j") << true << QByteArray("/j");
        QTest::newRow("compact mode, /C") << true << QByteArray("/C");
    }
    void handedSwitchShowsItsWindow()
    {
        QFETCH(bool, compact);
        QFETCH(QByteArray, line);
        playHere(compact);
        if (QTest::currentTestFailed())
            return;
        const QStringList rows{"/m/a.wav", "/m/b.wav"};
        if (compact)
            Form6::instance().List1->AddItems(rows);
        else
            PlayerFixture::add(Form1::instance(), rows);
        const QStringList listed = modeList(compact)->items();
        QVERIFY(startHandingOver(line.isEmpty() ? Args() : Args{line}));
        const bool toCompact = compact || line.toUpper() == "/J";
        QCOMPARE(pellum::InUse(), toCompact);
        QCOMPARE(Form1::instance().isVisible(), !toCompact);
        QCOMPARE(modeList(toCompact)->items(), listed);
        QCOMPARE(Form3::isLoaded() && Form3::instance().isVisible(), line.toUpper() == "/C");
    }

    // Both players real: the later start ends at once, the one that runs plays its file, and the list
    // it stores at its end holds both starts' files, each in its own bytes.
    void laterStartHandsOverToTheProgram_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QByteArray>("firstName");
        QTest::addColumn<QByteArray>("secondName");
        QTest::newRow("main window") << false << QByteArray("first.wav") << QByteArray("second.wav");
        QTest::newRow("compact mode") << true << QByteArray("first.wav") << QByteArray("second.wav");
        QTest::newRow("main window, names not UTF-8") << false << QByteArray("caf\xe9.wav")
                                                     << QByteArray("\xe0 second.wav");
    }
    void laterStartHandsOverToTheProgram()
    {
        QFETCH(bool, compact);
        QFETCH(QByteArray, firstName);
        QFETCH(QByteArray, secondName);
        freshEnv();
        fx.env->writeFile("home/afore.pellum", "/m/previous.wav\r\n");
        if (compact)
            SettingsStore::SaveSetting("start", "pellum");
        const QByteArray first = wavNamed(firstName);
        const QByteArray second = wavNamed(secondName, 0.4);
        const struct Unlink {
            QByteArrayList names;
            ~Unlink()
            {
                for (const QByteArray& n : names)
                    ::unlink(n.constData());
            }
        } unlinkAtEnd{{first, second}};
        PlayerProcess player;
        QVERIFY(startPlayer(player, {first}));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(startHandingOver({second}));
        qInfo("the later start ended after %lld ms", qlonglong(clock.elapsed()));
        // Played to its end, it is the newest recent file.
        // (The names here are Latin-1 letters, which the old code page shows as they are.)
        QVERIFY(waitFor([&] { return storedSetting("f0") == QString::fromLatin1(second); }, 8000));
        QVERIFY(player.running());
        player.signal(SIGTERM);
        QVERIFY(player.waitEnded(10000));
        QCOMPARE(player.exitCode(), 0);
        const QByteArray stored = fx.env->readFile(afore());
        QVERIFY2(stored.endsWith(first + "\r\n" + second + "\r\n"), stored.constData());
        if (!compact)
            QCOMPARE(stored, "/m/previous.wav\r\n" + first + "\r\n" + second + "\r\n");
    }

    // What a start hands over may yield to events while it is taken: the loading window shows its status,
    // a message box waits for its OK. The start, answered at once, ends its connection meanwhile. The
    // player takes each line whole and goes on to take the next start's.
    void handlingThatYieldsOutlivesTheStart()
    {
        freshEnv();
        const QString key = QStringLiteral("yielding");
        QByteArrayList taken;
        const auto yielding = [&taken](const QByteArray& line) {
            taken << line;
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 300)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        };
        QCOMPARE(SingleInstance::claim(key, {}, yielding), SingleInstance::Outcome::Alone);
        const QByteArrayList lines{"/C", "/m/a.wav", "/J"};
        for (const QByteArray& line : lines) {
            std::atomic<int> outcome{-1};
            std::thread start([&] { outcome = int(SingleInstance::claim(key, line, {})); });
            const bool ended = waitFor([&] { return outcome >= 0; }, 15000);
            start.join();
            QVERIFY(ended);
            QCOMPARE(SingleInstance::Outcome(outcome.load()), SingleInstance::Outcome::HandedOver);
            QVERIFY(waitFor([&] { return taken.size() == lines.indexOf(line) + 1; }));
        }
        QCOMPARE(taken, lines);
    }

    // The window thread is kept busy (as a long handler keeps it: a list read from a slow disk, say) while
    // later starts hand their files over: each start is answered at once all the same and ends with
    // success, and once the window thread is free the files join the list in the order the starts came,
    // and the last one plays.
    void startsWhileTheWindowIsBusyAreTakenInOrder()
    {
        playHere(false);
        if (QTest::currentTestFailed())
            return;
        const QByteArrayList songs{wavNamed("first.wav"), wavNamed("second.wav"), wavNamed("third.wav")};
        ListBox* list = modeList(false);
        const int before = list->ListCount();
        // From here this thread, the player's window thread, handles no event until every start has ended.
        for (const QByteArray& song : songs) {
            PlayerProcess later;
            QVERIFY(later.start(QStringLiteral(PELLUM_PROGRAM), {song}));
            QElapsedTimer clock;
            clock.start();
            while (later.running() && clock.elapsed() < scaledMs(8000))
                QThread::msleep(5);
            QVERIFY2(!later.running(), "the later start waits for the busy window thread");
            QCOMPARE(later.exitCode(), 0);
            qInfo("a later start ended after %lld ms while the window thread was busy", qlonglong(clock.elapsed()));
        }
        QCOMPARE(list->ListCount(), before);  // nothing could be taken yet
        QVERIFY(waitFor([&] { return list->ListCount() == before + songs.size(); }));
        for (int i = 0; i < songs.size(); ++i)
            QCOMPARE(TextFile::nativePath(list->List(before + i)), songs[i]);
        MediaPlayer& player = modePlayer(false);
        QVERIFY(waitFor([&] { return player.PlayState() == 2 && player.FileName() == list->List(before + 2); }));
        Module1::ExitModeInUse();
        QVERIFY(fx.env->readFile(afore()).endsWith(songs.join("\r\n") + "\r\n"));
    }

    // A player that hangs as a whole (stopped here) cannot take a start's file: the start tells the user so
    // in a message box, naming the file, rather than only in the log, and ends. Nothing is lost: should the
    // player come back to life, it takes the file after all.
    void aPlayerThatHangsIsToldOfInAMessageBox_data()
    {
        QTest::addColumn<QByteArray>("line");  // "@" stands for the song's full name
        QTest::addColumn<QString>("named");    // what the message names
        QTest::newRow("a file") << QByteArray("@") << "@";
        QTest::newRow("nothing") << QByteArray() << QString();
        QTest::newRow("/J") << QByteArray("/J") << QString();
    }
    void aPlayerThatHangsIsToldOfInAMessageBox()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, named);
        freshEnv();
        const QByteArray song = wavNamed("song.wav");
        line.replace('@', song);
        named.replace('@', QFile::decodeName(song));
        PlayerProcess player;
        QVERIFY(startPlayer(player, {}));
        player.signal(SIGSTOP);
        // Stopped as a whole, every thread of it.
        const auto stopped = [&] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(player.pid()));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray line = stat.readAll();
            return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
        };
        QVERIFY(waitFor(stopped));
        Dialogs::clearScript();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(Module1::ClaimPlayer(line), SingleInstance::Outcome::NoAnswer);
        qInfo("the start gave up after %lld ms", qlonglong(clock.elapsed()));
        if (named.isEmpty()) {
            // Come back to life, it takes what was sent (the switch to the compact mode, say) while the
            // user's system ends it: it ends normally all the same.
            player.signal(SIGCONT);
            player.signal(SIGTERM);
            QVERIFY(player.waitEnded(10000));
            QCOMPARE(player.exitCode(), 0);
        } else {
            // Come back to life, the player still takes the file the start had sent.
            player.signal(SIGCONT);
            QVERIFY(waitFor([&] { return aforeRows().contains(song); }));
            player.signal(SIGTERM);
            QVERIFY(player.waitEnded(10000));
            QCOMPARE(player.exitCode(), 0);
        }
        const QList<Dialogs::Shown>& shown = Dialogs::shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QStringLiteral("msgbox"));
        QCOMPARE(shown[0].title, QStringLiteral("PellumPlayer"));
        const QString text = shown[0].text;
        QVERIFY2(text.startsWith(named.isEmpty() ? QStringLiteral("PellumPlayer runs already but does not answer.")
                                                 : QStringLiteral("PellumPlayer runs already but does not answer, "
                                                                  "so it could not open %1.").arg(named)),
                 qPrintable(text));
        // This start did not become a player of its own.
        QVERIFY(!Form1::isLoaded());
    }

    // A start's "/J" switches a player in the main window to the compact mode, and a signal ends the player
    // at about the same moment. The switch handles events on its way (the compact windows are built, the
    // title is cut from the file's name): the end waits until it is through, and the player ends normally
    // with its list stored, in the mode it was in when the end ran. Many rounds, each a fresh player, the
    // signal at close moments after the start was answered.
    void handedSwitchAndAnEndAtOnce_data()
    {
        QTest::addColumn<int>("afterUs");  // the signal, this long after the answer
        QTest::newRow("at once") << 0;
        QTest::newRow("0.5 ms later") << 500;
        QTest::newRow("2 ms later") << 2000;
        QTest::newRow("10 ms later") << 10000;
    }
    void handedSwitchAndAnEndAtOnce()
    {
        QFETCH(int, afterUs);
        int compactEnds = 0;
        for (int round = 0; round < 6; ++round) {
            freshEnv();
            fx.env->writeFile("home/afore.pellum", "/m/previous.wav\r\n");
            // Every folder of the name is one more step of the title's cut.
            const QByteArray song = wavNamed("a/b/c/d/e/f/g/h/song.wav");
            PlayerProcess player;
            QVERIFY(startPlayer(player, {song}));
            QCOMPARE(Module1::ClaimPlayer("/J"), SingleInstance::Outcome::HandedOver);
            std::this_thread::sleep_for(std::chrono::microseconds(afterUs));
            player.signal(SIGTERM);
            QVERIFY2(player.waitEnded(scaledMs(10000)), qPrintable(QStringLiteral("round %1").arg(round)));
            QVERIFY2(player.exitCode() == 0, qPrintable(QStringLiteral("round %1: the player ended with %2")
                                                            .arg(round)
                                                            .arg(player.exitCode())));
            QCOMPARE(aforeRows(), (QByteArrayList{"/m/previous.wav", song}));
            const QString start = storedSetting("start");
            QVERIFY2(start == "form1" || start == "pellum", qPrintable(start));
            compactEnds += start == "pellum" ? 1 : 0;
            SingleInstance::release();
        }
        qInfo("the end ran in the compact mode in %d of 6 rounds", compactEnds);
    }

    // The settings, the component registry, the program folder and the socket are found by one reading of
    // the user's folders: a relative or empty XDG value is ignored (the freedesktop rule), one from the
    // root is taken. Asked in this process and seen in what the real program, started in a folder that
    // holds the relative names, writes: every file lands where every reader looks, none in that folder.
    void everyReaderFindsTheSameFolders_data()
    {
        QTest::addColumn<QString>("config");   // XDG_CONFIG_HOME; "@" stands for the root, "-" for unset
        QTest::addColumn<QString>("data");     // XDG_DATA_HOME
        QTest::addColumn<QString>("runtime");  // XDG_RUNTIME_DIR
        QTest::addColumn<QString>("expectedConfig");  // "~" stands for HOME, "%" for the user's own temp folder
        QTest::addColumn<QString>("expectedData");
        QTest::addColumn<QString>("expectedRuntime");
        QTest::newRow("relative values") << "relcfg" << "reldata" << "relrun" << "~/.config" << "~/.local/share"
                                         << "%";
        QTest::newRow("relative, ./ and ../") << "./relcfg" << "../work/reldata" << "relrun/" << "~/.config"
                                              << "~/.local/share" << "%";
        QTest::newRow("empty values") << "" << "" << "" << "~/.config" << "~/.local/share" << "%";
        QTest::newRow("unset") << "-" << "-" << "-" << "~/.config" << "~/.local/share" << "%";
        QTest::newRow("from the root") << "@/cfg" << "@/dat/" << "@/run" << "@/cfg" << "@/dat" << "@/run";
    }
    void everyReaderFindsTheSameFolders()
    {
        QFETCH(QString, config);
        QFETCH(QString, data);
        QFETCH(QString, runtime);
        QFETCH(QString, expectedConfig);
        QFETCH(QString, expectedData);
        QFETCH(QString, expectedRuntime);
        freshEnv();
        const KeptVariables kept({"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR",
                                  "PELLUM_HOME", "PELLUM_COMPONENTS"});
        const QString root = fx.env->root();
        const QString home = root + "/user";
        const QString work = root + "/work";
        for (const QString& f : {home, work + "/relcfg", work + "/reldata", work + "/relrun", root + "/temp"})
            QVERIFY(QDir().mkpath(f));
        const QString run = fx.env->path("run");
        QVERIFY(QDir().mkpath(run));
        QVERIFY(QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("HOME", QFile::encodeName(home));
        qputenv("TMPDIR", QFile::encodeName(root + "/temp"));
        qunsetenv("PELLUM_HOME");
        qunsetenv("PELLUM_COMPONENTS");
        const auto set = [&](const char* name, QString value) {
            if (value == "-")
                qunsetenv(name);
            else
                qputenv(name, QFile::encodeName(value.replace('@', root)));
        };
        set("XDG_CONFIG_HOME", config);
        set("XDG_DATA_HOME", data);
        set("XDG_RUNTIME_DIR", runtime);
        const auto expected = [&](QString f) {
            return f.replace('~', home).replace('@', root)
                .replace('%', root + QStringLiteral("/temp/pellumplayer-%1").arg(::getuid()));
        };
        expectedConfig = expected(expectedConfig);
        expectedData = expected(expectedData);
        expectedRuntime = expected(expectedRuntime);

        // Asked here, in the folder that holds the relative names.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work));
        const struct Back {
            QString folder;
            ~Back() { QDir::setCurrent(folder); }
        } back{before};
        SettingsStore::reset();
        ProgramFolder::reset();
        QCOMPARE(SettingsStore::filePath(), expectedConfig + "/zozid.ini");
        QCOMPARE(ComponentRegistryFile::filePath(), expectedConfig + "/PellumPlayer/components.ini");
        QCOMPARE(ProgramFolder::path(), expectedData + "/PellumPlayer");
        QCOMPARE(QFileInfo(SingleInstance::socketPath("key")).absolutePath(), expectedRuntime);
        // The library registers itself where the player looks.
        registerFlatButtons();
        QVERIFY(QFileInfo::exists(expectedConfig + "/PellumPlayer/components.ini"));

        // The real program, started there.
        PlayerProcess player;
        QVERIFY(player.start(QStringLiteral(PELLUM_PROGRAM), {}, work));
        const QString settings = expectedConfig + "/zozid.ini";
        QVERIFY2(waitFor([&] { return fx.env->readFile(settings).contains("uc=1"); }, 15000),
                 "the player stored no start in the settings where the settings are read");
        QVERIFY(QFileInfo::exists(expectedData + "/PellumPlayer/readme.txt"));
        QCOMPARE(QDir(expectedRuntime).entryList({"pellumplayer-*.socket"}, QDir::System).size(), 1);
        player.signal(SIGTERM);
        QVERIFY(player.waitEnded(10000));
        QCOMPARE(player.exitCode(), 0);
        QVERIFY(QFileInfo::exists(expectedData + "/PellumPlayer/afore.pellum"));
        for (const char* f : {"relcfg", "reldata", "relrun"})
            QCOMPARE(QDir(work + "/" + QLatin1String(f)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList());
        SettingsStore::reset();
        ProgramFolder::reset();
    }

    // A player killed outright leaves its socket behind: the next start is the player all the same, and
    // the start after it hands over to that one.
    void socketOfAKilledPlayerDoesNotBlock()
    {
        freshEnv();
        const QByteArray song = wavNamed("song.wav");
        const QByteArray later = wavNamed("later.wav");
        {
            PlayerProcess killed;
            QVERIFY(startPlayer(killed, {}));
            QCOMPARE(sockets().size(), 1);
            killed.signal(SIGKILL);
            QVERIFY(killed.waitEnded());
        }
        QCOMPARE(sockets().size(), 1);  // left behind
        PlayerProcess player;
        QVERIFY(startPlayer(player, {song}, 2));
        QTest::qWait(scaledMs(300));  // time for a wrong exit over the socket left behind to show
        QVERIFY(player.running());
        QVERIFY(startHandingOver({later}));
        player.signal(SIGTERM);
        QVERIFY(player.waitEnded(10000));
        QCOMPARE(aforeRows(), (QByteArrayList{song, later}));
    }

    // With no runtime folder the socket lies in a folder of the user's own in the temporary folder, made
    // or closed to others as needed; one that is a link to elsewhere is not used, and the player runs on.
    void ownFolderWithoutARuntimeFolder_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("none yet") << "none";
        QTest::newRow("open to others") << "open";
        QTest::newRow("a link to elsewhere") << "link";
    }
    void ownFolderWithoutARuntimeFolder()
    {
        QFETCH(QString, before);
        freshEnv();
        const QString temp = fx.env->path(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(temp));
        const KeptVariables kept({"TMPDIR"});
        qputenv("TMPDIR", QFile::encodeName(temp));
        qunsetenv("XDG_RUNTIME_DIR");
        const QString own = temp + QStringLiteral("/pellumplayer-%1").arg(::getuid());
        if (before == "open") {
            QVERIFY(QDir().mkpath(own));
            QVERIFY(QFile::setPermissions(own, QFileDevice::Permissions(0x7777)));
        } else if (before == "link") {
            QVERIFY(QDir().mkpath(fx.env->path("elsewhere")));
            QVERIFY(QFile::link(fx.env->path("elsewhere"), own));
        }
        if (before == "link") {
            QCOMPARE(Module1::ClaimPlayer(QByteArray()), SingleInstance::Outcome::Unguarded);
            QCOMPARE(QDir(fx.env->path("elsewhere")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                     QStringList());
            return;
        }
        QCOMPARE(Module1::ClaimPlayer(QByteArray()), SingleInstance::Outcome::Alone);
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(own).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(QDir(own).entryList({"*.socket"}, QDir::System).size(), 1);
        Module1::Main(QString());
        const QByteArray song = wavNamed("song.wav");
        QVERIFY(startHandingOver({song}));
        QCOMPARE(Form1::instance().List1->items(), QStringList{QFile::decodeName(song)});
    }

    // Starts at the same moment: one of them is the player and takes the others' files.
    void startsAtTheSameMomentMakeOnePlayer()
    {
        freshEnv();
        const QByteArrayList songs{wavNamed("a.wav"), wavNamed("b.wav"), wavNamed("c.wav")};
        PlayerProcess starts[3];
        for (int i = 0; i < 3; ++i)
            QVERIFY(starts[i].start(QStringLiteral(PELLUM_PROGRAM), {songs[i]}));
        const auto runningCount = [&] {
            int n = 0;
            for (PlayerProcess& p : starts)
                n += p.running() ? 1 : 0;
            return n;
        };
        QVERIFY(waitFor([&] { return runningCount() == 1; }, 15000));
        QTest::qWait(scaledMs(300));  // time for a second player that stayed up to show
        QCOMPARE(runningCount(), 1);
        PlayerProcess* player = nullptr;
        for (PlayerProcess& p : starts) {
            if (p.running())
                player = &p;
            else
                QCOMPARE(p.exitCode(), 0);
        }
        QVERIFY(waitFor([&] { return startCount() == 1; }, 15000));
        player->signal(SIGTERM);
        QVERIFY(player->waitEnded(10000));
        QByteArrayList rows = aforeRows();
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, songs);
        QCOMPARE(startCount(), 1);
    }
};

QTEST_MAIN(InstanceTest)
#include "test_instance.moc"
