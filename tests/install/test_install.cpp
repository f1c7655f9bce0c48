// The install into a prefix of the suite's own, and a fresh build of the flat-button library: neither
// touches the registration of the user who builds or installs; the installed player registers the library
// installed with it for the user who runs it.
#include "Riviviv/registryfile.h"
#include "tests/support/playerprocess.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The environment of a user whose home and config folder lie below `root`.
QProcessEnvironment userBelow(const QString& root)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove(QStringLiteral("PELLUM_COMPONENTS"));
    e.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    QDir().mkpath(root + QStringLiteral("/home"));
    QDir().mkpath(root + QStringLiteral("/config"));
    return e;
}

// Runs `program` with `args` as the user below `root`; its output on failure.
bool runAs(const QString& root, const QString& program, const QStringList& args, int ms, QString* output)
{
    QProcess p;
    p.setProcessEnvironment(userBelow(root));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ended = p.waitForFinished(scaledMs(ms));
    *output = QString::fromLocal8Bit(p.readAll());
    if (!ended) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Every file below `root` whose name is `name`.
QStringList filesNamed(const QString& root, const QString& name)
{
    QStringList found;
    QDirIterator it(root, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

}  // namespace

class InstallTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString prefix_;
    QString installer_;  // the home and config folder of the user who installs

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        prefix_ = dir_.filePath(QStringLiteral("prefix"));
        installer_ = dir_.filePath(QStringLiteral("installer"));
        QString output;
        QVERIFY2(runAs(installer_, QStringLiteral(CMAKE_PROGRAM),
                       {QStringLiteral("--install"), QStringLiteral(PELLUM_BUILD), QStringLiteral("--prefix"), prefix_},
                       120000, &output),
                 qPrintable(output));
    }

    // Neither the install nor a configure and build of the flat-button library registers anything for
    // the user who runs them.
    void installRegistersNothing()
    {
        QVERIFY(QFileInfo::exists(prefix_ + QStringLiteral("/" INSTALL_LIBDIR "/libBrimlet.so")));
        QCOMPARE(filesNamed(installer_, QStringLiteral("components.ini")), QStringList());
    }
    void buildRegistersNothing()
    {
        const QString builder = dir_.filePath(QStringLiteral("builder"));
        const QString build = dir_.filePath(QStringLiteral("build"));
        QString output;
        QVERIFY2(runAs(builder, QStringLiteral(CMAKE_PROGRAM),
                       {QStringLiteral("-S"), QStringLiteral(PELLUM_SOURCE), QStringLiteral("-B"), build,
                        QStringLiteral("-DCMAKE_BUILD_TYPE=Debug"), QStringLiteral("-DPELLUM_BUILD_TESTS=OFF"),
                        QStringLiteral("-DPELLUM_BUILD_BENCH=OFF")},
                       120000, &output),
                 qPrintable(output));
        QVERIFY2(runAs(builder, QStringLiteral(CMAKE_PROGRAM),
                       {QStringLiteral("--build"), build, QStringLiteral("--target"), QStringLiteral("Brimlet"),
                        QStringLiteral("brimlet-register"), QStringLiteral("-j2")},
                       600000, &output),
                 qPrintable(output));
        QVERIFY(QFileInfo::exists(build + QStringLiteral("/libBrimlet.so")));
        QCOMPARE(filesNamed(builder, QStringLiteral("components.ini")), QStringList());
    }

    // The installed player, started by a user, registers the library installed with it when no library
    // that exists is registered for that user; a registration of a library that exists stays.
    void installedPlayerRegistersItsOwnLibrary_data()
    {
        QTest::addColumn<QString>("before");  // the library registered before the start; empty: none
        QTest::addColumn<bool>("replaced");
        QTest::newRow("none registered") << QString() << true;
        QTest::newRow("a library that is gone") << QStringLiteral("/nowhere/libBrimlet.so") << true;
        QTest::newRow("another library") << QFileInfo(QStringLiteral(BRIMLET_PATH)).canonicalFilePath() << false;
    }
    void installedPlayerRegistersItsOwnLibrary()
    {
        QFETCH(QString, before);
        QFETCH(bool, replaced);
        TestEnv env;
        const QString registry = env.config() + QStringLiteral("/PellumPlayer/components.ini");
        if (!before.isEmpty()) {
            ComponentRegistryFile::ClassEntry e;
            e.classId = QStringLiteral("{30EBC964-2B77-4172-AF93-C65799EED6A3}");
            e.progId = QStringLiteral("Brimlet.FlatButton");
            e.control = true;
            e.path = before;
            QVERIFY(ComponentRegistryFile::put(e, nullptr, registry));
        }
        qputenv("XDG_RUNTIME_DIR", env.runtime().toUtf8());
        qputenv("PELLUM_QUIT_WHEN_SHOWN", "1");
        PlayerProcess player;
        QVERIFY(player.start(prefix_ + QStringLiteral("/" INSTALL_BINDIR "/pellum"), {}));
        const bool ended = player.waitEnded(scaledMs(30000));
        qunsetenv("PELLUM_QUIT_WHEN_SHOWN");
        QVERIFY(ended);
        QCOMPARE(player.exitCode(), 0);
        const auto entry = ComponentRegistryFile::find(QStringLiteral("Brimlet.FlatButton"), registry);
        QVERIFY(entry);
        const QString installed = QFileInfo(prefix_ + QStringLiteral("/" INSTALL_LIBDIR "/libBrimlet.so")).canonicalFilePath();
        QVERIFY(!installed.isEmpty());
        QCOMPARE(entry->path, replaced ? installed : before);
    }
};

QTEST_MAIN(InstallTest)
#include "test_install.moc"
