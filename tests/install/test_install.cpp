// The install into a prefix of the suite's own, and a fresh build of the flat-button library: neither
// touches the registration of the user who builds or installs; the installed player registers the library
// installed with it for the user who runs it.
#include "Riviviv/brimlet.h"
#include "Riviviv/registryfile.h"
#include "tests/player_fixture.h"
#include "tests/support/playerprocess.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>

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

// The keys of the [Desktop Entry] group of a desktop file.
QMap<QString, QString> entryKeys(const QString& file)
{
    QMap<QString, QString> keys;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    bool inEntry = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0).trimmed(), line.section(u'=', 1).trimmed());
    }
    return keys;
}

// The extensions of the file types a filter ("Name|*.a;*.b|Other|*.c") offers under `name`.
QStringList extensionsOf(const QString& filter, const QString& name)
{
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i] != name)
            continue;
        QStringList out;
        for (const QString& pattern : parts[i + 1].split(u';'))
            out << pattern.mid(2).toLower();  // "*.mp3"
        return out;
    }
    return {};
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
        // The desktop as it finds the installed types, before anything here asks for a type.
        const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
        qputenv("XDG_DATA_DIRS", (prefix_ + QStringLiteral("/share:") + dirs).toUtf8());
    }

    // The installed desktop entry is valid, starts the installed program with the file, and shows the
    // installed icon.
    void desktopEntry()
    {
        const QString file = prefix_ + QStringLiteral("/share/applications/pellumplayer.desktop");
        QVERIFY(QFileInfo::exists(file));
        QString output;
        QVERIFY2(runAs(dir_.filePath(QStringLiteral("checker")), QStringLiteral("desktop-file-validate"), {file},
                       30000, &output),
                 qPrintable(output));
        QCOMPARE(output, QString());
        const QMap<QString, QString> entry = entryKeys(file);
        QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("pellum %f"));
        QVERIFY(QFileInfo::exists(prefix_ + QStringLiteral("/" INSTALL_BINDIR "/pellum")));
        const QString icon = prefix_ + QStringLiteral("/share/icons/hicolor/scalable/apps/")
                             + entry.value(QStringLiteral("Icon")) + QStringLiteral(".svg");
        QFile svg(icon);
        QVERIFY2(svg.open(QIODevice::ReadOnly), qPrintable(icon));
        QXmlStreamReader xml(&svg);
        QVERIFY(xml.readNextStartElement());
        QVERIFY(xml.name() == u"svg");
        QVERIFY(xml.attributes().value(QStringLiteral("viewBox")) == u"0 0 48 48");
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }

    // The entry names the type of every file that File > Open offers as a media file, and no other: a
    // file the file manager opens with the player is one the player opens itself. The list files get a
    // type of their own, which the install makes known to the desktop.
    void desktopEntryTakesWhatOpenTakes()
    {
        PlayerFixture fx;
        Form1& f = fx.fresh();
        Dialogs::answer(QString());
        f.openfile->trigger();
        QCOMPARE(Dialogs::shown().size(), 1);
        const QStringList extensions = extensionsOf(Dialogs::shown().first().text, QStringLiteral("Media Files"));
        QVERIFY(extensions.contains(QStringLiteral("mp3")) && extensions.contains(QStringLiteral("pellum")));

        QVERIFY(QFileInfo::exists(prefix_ + QStringLiteral("/share/mime/mime.cache")));
        QMimeDatabase db;
        const QMimeType list = db.mimeTypeForName(QStringLiteral("application/x-pellumplayer-list"));
        QVERIFY(list.isValid());
        QVERIFY(list.inherits(QStringLiteral("text/plain")));
        // A list the player wrote, by its name and by its name alone.
        const QString written = fx.env->writeFile(QStringLiteral("songs.pellum"), "/m/a.mp3\r\n/m/b.wav\r\n");
        QCOMPARE(db.mimeTypeForFile(written).name(), list.name());

        // Extensions the shared MIME database gives no type: files the desktop cannot tell by their name
        // alone (an MPEG video CD's .dat file is told by its content, as video/mpeg).
        const QSet<QString> untyped{"ivf", "wmp", "wmz", "wms", "rmi", "m1v", "mpa", "mpv2", "dat"};
        const QStringList listed =
            entryKeys(prefix_ + QStringLiteral("/share/applications/pellumplayer.desktop"))
                .value(QStringLiteral("MimeType"))
                .split(u';', Qt::SkipEmptyParts);
        QSet<QString> wanted;
        for (const QString& ext : extensions) {
            const QList<QMimeType> types = db.mimeTypesForFileName(QStringLiteral("x.") + ext);
            if (types.isEmpty())
                QVERIFY2(untyped.contains(ext), qPrintable(ext + QStringLiteral(" has no type")));
            for (const QMimeType& t : types)
                wanted.insert(t.name());
        }
        QSet<QString> named;
        for (const QString& name : listed)
            named.insert(db.mimeTypeForName(name).name());  // an alias counts as its type
        QStringList namedTypes(named.begin(), named.end());
        QStringList wantedTypes(wanted.begin(), wanted.end());
        namedTypes.sort();
        wantedTypes.sort();
        QCOMPARE(namedTypes.join(u' '), wantedTypes.join(u' '));
    }

    // Neither the install nor a configure and build of the flat-button library registers anything for
    // the user who runs them.
    void installRegistersNothing()
    {
        QVERIFY(QFileInfo::exists(prefix_ + QStringLiteral("/" INSTALL_LIBDIR "/libBrimlet.so")));
        QCOMPARE(filesNamed(installer_, QStringLiteral("components.ini")), QStringList());
    }
    // The library is installed under its SONAME, which carries the version of its binary boundary, as
    // Debian's rules for a shared library in the public library folder ask; the name a host registers
    // and loads is that one.
    void libraryCarriesItsVersion()
    {
        const QString folder = prefix_ + QStringLiteral("/" INSTALL_LIBDIR "/");
        const QFileInfo versioned(folder + QString::fromLatin1(Brimlet::LibraryFileName));
        QVERIFY(versioned.exists());
        QVERIFY(QString::fromLatin1(Brimlet::LibraryFileName).startsWith(QLatin1String("libBrimlet.so.")));
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), versioned.filePath()});
        QVERIFY2(readelf.waitForFinished(20000) && readelf.exitCode() == 0, "readelf (binutils) could not read the library");
        const QByteArray dynamic = readelf.readAllStandardOutput();
        QByteArray soname;
        for (const QByteArray& line : dynamic.split('\n'))
            if (line.contains("(SONAME)") && line.contains('[') && line.contains(']'))
                soname = line.mid(line.indexOf('[') + 1, line.indexOf(']') - line.indexOf('[') - 1);
        QCOMPARE(soname, QByteArray(Brimlet::LibraryFileName));
        // The unversioned name is a link to it, not a second copy.
        QCOMPARE(QFileInfo(folder + QStringLiteral("libBrimlet.so")).canonicalFilePath(), versioned.canonicalFilePath());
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
        PlayerProcess player;
        QVERIFY(player.start(prefix_ + QStringLiteral("/" INSTALL_BINDIR "/pellum"), {}));
        // Past the main window's load once the start counter is stored; the session's end then closes it.
        QVERIFY(waitFor([&] { return env.readFile(env.settingsFile()).contains("uc=1"); }, 30000));
        player.signal(SIGTERM);
        QVERIFY(player.waitEnded(10000));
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
