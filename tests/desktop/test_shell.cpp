// The shell stand-in: which program would be started with which arguments (the desktop programs are
// fake executables on a test PATH), and one real start with an awkward file name.
#include "platform/desktop/shell.h"
#include "tests/support/standins.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QUrl>
#include <QtTest>

// Runs each Shell entry point against a recording launcher, so the choice of program and arguments
// is checked without starting anything; only the last two tests clear the recorder and start real
// processes.
class ShellTest : public QObject {
    Q_OBJECT
    TestEnv env;
    // Saved once before the first test and put back after every test, because fakePrograms
    // replaces PATH for the whole process.
    QByteArray oldPath;
    // Each (program, arguments) pair the recording launcher received, in call order; emptied in
    // init so every test and data row starts from none.
    QList<QPair<QString, QStringList>> started;
    // What the recorder hands back to Shell as the outcome of a start; false makes the recorder
    // act as a launch that failed.
    bool launcherResult = true;

    // A PATH holding only empty executables with these names.
    void fakePrograms(const QStringList& names)
    {
        // The random suffix gives every call a new directory, so fakes from an earlier data row in
        // the same TestEnv are not on the new PATH.
        const QString bin = env.path(QStringLiteral("bin-%1").arg(QRandomGenerator::global()->generate()));
        QDir().mkpath(bin);
        for (const QString& n : names) {
            // writeFile takes a path relative to the environment root, hence the conversion. The
            // script only has to exist and be executable, because the recorder never runs it.
            const QString p = env.writeFile(QDir(env.root()).relativeFilePath(bin + '/' + n), "#!/bin/false\n");
            QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // PATH is replaced, not extended, so only these fakes can be found; an empty list leaves a
        // PATH holding one empty directory.
        qputenv("PATH", bin.toLocal8Bit());
    }

private slots:
    void initTestCase() { oldPath = qgetenv("PATH"); }
    void init()
    {
        started.clear();
        launcherResult = true;
        // Installed before every test, so no test can reach a real launch unless it clears the
        // launcher itself.
        Shell::setLauncherForTests([this](const QString& program, const QStringList& args) {
            started.append({program, args});
            return launcherResult;
        });
    }
    void cleanup()
    {
        // An empty function stands for no recorder; the last two tests rely on this to start real
        // processes.
        Shell::setLauncherForTests({});
        qputenv("PATH", oldPath);
    }

    void mixer_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        // The rows show the preference order: pavucontrol before kmix and xfce4-mixer,
        // gnome-control-center with "sound" before pavucontrol-qt, kmix before xfce4-mixer, and a
        // terminal running alsamixer last.
        QTest::newRow("all") << QStringList{"kmix", "pavucontrol", "xfce4-mixer"} << "pavucontrol" << QStringList();
        QTest::newRow("qt one") << QStringList{"pavucontrol-qt", "kmix"} << "pavucontrol-qt" << QStringList();
        QTest::newRow("gnome") << QStringList{"gnome-control-center", "xfce4-mixer"} << "gnome-control-center" << QStringList{"sound"};
        QTest::newRow("gnome before the qt one") << QStringList{"pavucontrol-qt", "gnome-control-center"}
                                                 << "gnome-control-center" << QStringList{"sound"};
        QTest::newRow("kmix") << QStringList{"kmix", "xfce4-mixer"} << "kmix" << QStringList();
        QTest::newRow("xfce") << QStringList{"xfce4-mixer"} << "xfce4-mixer" << QStringList();
        QTest::newRow("terminal") << QStringList{"x-terminal-emulator", "alsamixer"} << "x-terminal-emulator"
                                  << QStringList{"-e", "alsamixer"};
    }
    void mixer()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        fakePrograms(present);
        QVERIFY(Shell::startMixer());
        QCOMPARE(started.size(), 1);
        QCOMPARE(QFileInfo(started[0].first).fileName(), program);
        // The program is expected as the absolute path found on PATH, never as a bare name.
        QVERIFY(QFileInfo(started[0].first).isAbsolute());
        QStringList got = started[0].second;
        // Arguments given as absolute paths, such as the alsamixer found on PATH, are cut to file
        // names so the rows can list bare names.
        for (QString& a : got)
            if (QFileInfo(a).isAbsolute())
                a = QFileInfo(a).fileName();
        QCOMPARE(got, args);
    }

    void noMixer_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::newRow("nothing") << QStringList();
        // A terminal alone is not enough: alsamixer must be on PATH as well.
        QTest::newRow("terminal without alsamixer") << QStringList{"x-terminal-emulator"};
    }
    void noMixer()
    {
        QFETCH(QStringList, present);
        fakePrograms(present);
        // ignoreMessage also makes the test fail if this warning is never printed.
        QTest::ignoreMessage(QtWarningMsg, "Shell: no volume mixer found");
        QVERIFY(!Shell::startMixer());
        QVERIFY(started.isEmpty());
    }

    void failedStartIsReported()
    {
        fakePrograms({"kmix"});
        launcherResult = false;
        // A failed launch must give false and a warning naming the absolute path that was tried.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Shell: could not start .*/kmix$"));
        QVERIFY(!Shell::startMixer());
        QCOMPARE(started.size(), 1);
        const QString file = env.writeFile("f.txt", "x");
        // openDocument reports a refused launch the same way, with the file name at the end of the
        // warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Shell: could not open .*f.txt$"));
        QVERIFY(!Shell::openDocument(file));
    }

    void textEditor_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("program");
        // The rows show the order: gnome-text-editor before kate and leafpad, gedit before kate,
        // kate before mousepad and leafpad, pluma before xed, featherpad before leafpad.
        QTest::newRow("first") << QStringList{"leafpad", "gnome-text-editor", "kate"} << "gnome-text-editor";
        QTest::newRow("gedit") << QStringList{"gedit", "kate"} << "gedit";
        QTest::newRow("kate") << QStringList{"kate", "mousepad", "leafpad"} << "kate";
        QTest::newRow("pluma") << QStringList{"pluma", "xed"} << "pluma";
        QTest::newRow("featherpad") << QStringList{"featherpad", "leafpad"} << "featherpad";
        QTest::newRow("leafpad") << QStringList{"leafpad"} << "leafpad";
    }
    void textEditor()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, program);
        fakePrograms(present);
        // A name that begins with '-', given relative to the current directory, must reach the
        // editor as the absolute path and so cannot be read as an option.
        const QString file = env.writeFile("notes/-read me.txt", "x");
        QDir::setCurrent(env.path("notes"));
        QVERIFY(Shell::startTextEditor("-read me.txt", true));
        QCOMPARE(started.size(), 1);
        QCOMPARE(QFileInfo(started[0].first).fileName(), program);
        QCOMPARE(started[0].second, QStringList{file});  // absolute: never read as an option
    }

    void textEditorFallsBackToTheDefaultProgram()
    {
        // With no editor on PATH, the file goes to Shell::kOpenUrl as a file URL; the space in the
        // name checks that the URL converts back to the same path.
        fakePrograms({});
        const QString file = env.writeFile("a b.txt", "x");
        QVERIFY(Shell::startTextEditor(file));
        QCOMPARE(started.size(), 1);
        QCOMPARE(started[0].first, QString::fromLatin1(Shell::kOpenUrl));
        QCOMPARE(QUrl(started[0].second.value(0)).toLocalFile(), file);
    }

    void openDocument_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("url");  // what is opened
        // '#' and '%' in the name would be read as a fragment and an escape if the path were not
        // encoded, so the expected URL is the FullyEncoded file URL.
        const QString file = env.writeFile("docs/list #1 100%.txt", "x");
        QTest::newRow("file") << file << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
        QTest::newRow("folder") << env.path("docs") << QUrl::fromLocalFile(env.path("docs")).toString(QUrl::FullyEncoded);
        QTest::newRow("http") << "http://example.org/a?b=c" << "http://example.org/a?b=c";
        // URLs are passed through, with only the space encoded as %20.
        QTest::newRow("https") << "https://example.org/x y" << "https://example.org/x%20y";
        QTest::newRow("mailto") << "mailto:someone@example.org" << "mailto:someone@example.org";
    }
    void openDocument()
    {
        QFETCH(QString, input);
        QFETCH(QString, url);
        QVERIFY(Shell::openDocument(input));
        QCOMPARE(started.size(), 1);
        QCOMPARE(started[0].first, QString::fromLatin1(Shell::kOpenUrl));
        QCOMPARE(started[0].second, QStringList{url});
    }

    void openFileManager()
    {
        QDir().mkpath(env.path("a folder"));
        QVERIFY(Shell::openFileManager(env.path("a folder")));
        // value(0) gives an empty pair when nothing started, so that case fails the comparison
        // instead of indexing out of range.
        QCOMPARE(started.value(0).second, QStringList{QUrl::fromLocalFile(env.path("a folder")).toString(QUrl::FullyEncoded)});
    }

    void openNothing_data()
    {
        QTest::addColumn<QString>("input");
        // A missing file, an empty string and a blank string must each be refused with a warning
        // and start nothing.
        QTest::newRow("missing file") << env.path("no such file.txt");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
    }
    void openNothing()
    {
        QFETCH(QString, input);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Shell: "));
        QVERIFY(!Shell::openDocument(input));
        QVERIFY(started.isEmpty());
    }

    // A real program started with an argument list: the name reaches it unchanged and nothing in it is
    // run.
    void oddFileNameReachesTheProgram()
    {
        Shell::setLauncherForTests({});
        const QString dir = env.path("odd");
        QDir().mkpath(dir);
        // A leading dash, quotes, command substitution, backticks, a semicolon and a newline: if a
        // shell read this string it would create other files, such as one named injected or tick.
        const QString name = QStringLiteral("-n a \"quoted\" 'single' $(touch injected) `touch tick`;\nline two");
        QDir::setCurrent(dir);
        // "--" stops touch from reading "-n" as an option, and the relative name is created in
        // dir, the current directory.
        QVERIFY(Shell::start("/usr/bin/touch", {"--", name}));
        // start does not wait for the child to finish, so the file is polled for up to five
        // seconds.
        QVERIFY(waitFor([&] { return QFile::exists(dir + '/' + name); }, 5000));
        // A single file with the exact name shows that the string was neither split nor run.
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{name});  // nothing else was created
    }

    void missingProgramFails()
    {
        Shell::setLauncherForTests({});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Shell: could not start"));
        // A program that does not exist must give false and a warning, not a silent success.
        QVERIFY(!Shell::start(env.path("no-such-program"), {}));
    }
};

QTEST_MAIN(ShellTest)
#include "test_shell.moc"
