// The component registry as the player uses it: the Brimlet library registers itself in this test's
// own config folder, the registry loads it at run time and creates controls by name, the stored-design
// loader builds a window from a design file, and a host that cannot create the class gets a message.
#include "Riviviv/brimlet.h"
#include "Riviviv/registryfile.h"
#include "platform/components/componentregistry.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testenv.h"
#include "ui/design.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLibrary>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>

namespace {

// Canonical, because the registry entries are compared with it; Qt gives an empty string here if
// the library file is missing.
const QString LibraryPath = QFileInfo(QStringLiteral(BRIMLET_PATH)).canonicalFilePath();

// A solid-colour PNG in memory, used in designs both as a file and inline as base64.
QByteArray pngOf(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The text a host gets for the class when it has no entry; it names the library by its absolute
// path, not its canonical one.
QString notRegisteredMessage()
{
    return QStringLiteral("Brimlet.FlatButton is not registered: run brimlet-register %1")
        .arg(QFileInfo(QStringLiteral(BRIMLET_PATH)).absoluteFilePath());
}

}  // namespace

// Loads the library once and resolves its four entry points. Each test then makes its own TestEnv,
// so the registry file it writes lies in a fresh config folder.
class TestComponents : public QObject {
    Q_OBJECT
    QLibrary lib_{QStringLiteral(BRIMLET_PATH)};
    // Null until initTestCase resolves them.
    Brimlet::RegisterServerFn registerServer_ = nullptr;
    Brimlet::UnregisterServerFn unregisterServer_ = nullptr;
    Brimlet::GetClassObjectFn getClassObject_ = nullptr;
    Brimlet::CanUnloadNowFn canUnloadNow_ = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY2(lib_.load(), qPrintable(lib_.errorString()));
        registerServer_ = reinterpret_cast<Brimlet::RegisterServerFn>(lib_.resolve(Brimlet::RegisterServerName));
        unregisterServer_ = reinterpret_cast<Brimlet::UnregisterServerFn>(lib_.resolve(Brimlet::UnregisterServerName));
        getClassObject_ = reinterpret_cast<Brimlet::GetClassObjectFn>(lib_.resolve(Brimlet::GetClassObjectName));
        canUnloadNow_ = reinterpret_cast<Brimlet::CanUnloadNowFn>(lib_.resolve(Brimlet::CanUnloadNowName));
        // A missing entry point stops the whole test case before any test runs.
        QVERIFY(registerServer_ && unregisterServer_ && getClassObject_ && canUnloadNow_);
    }

    void registerCreateUnregister()
    {
        TestEnv env;
        QCOMPARE(registerServer_(), Brimlet::S_Ok);
        const QString file = env.config() + QStringLiteral("/PellumPlayer/components.ini");
        // With the TestEnv in place, the registry file lies under its config folder.
        QCOMPARE(ComponentRegistryFile::filePath(), file);
        const QString text = QString::fromUtf8(env.readFile(file));
        // One section per class identifier, with the programmatic name, the type library and the
        // library path as keys.
        QVERIFY(text.contains(QStringLiteral("[{30EBC964-2B77-4172-AF93-C65799EED6A3}]")));
        QVERIFY(text.contains(QStringLiteral("ProgID=Brimlet.FlatButton")));
        QVERIFY(text.contains(QStringLiteral("TypeLib={FD26EE54-5F64-4727-870C-10DD3C46E573}")));
        QVERIFY(text.contains(QStringLiteral("InprocServer=") + LibraryPath));
        // Registering twice keeps one entry; other classes' entries are kept.
        ComponentRegistryFile::ClassEntry other;
        other.classId = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
        other.progId = QStringLiteral("Other.Thing");
        other.path = QStringLiteral("/nowhere/libother.so");
        // Another class's entry, written between the two registrations, must survive the second
        // one.
        QVERIFY(ComponentRegistryFile::put(other));
        QCOMPARE(registerServer_(), Brimlet::S_Ok);
        QCOMPARE(QString::fromUtf8(env.readFile(file)).count(QStringLiteral("ProgID=Brimlet.FlatButton")), 1);

        // Created by programmatic name and by class identifier (braces and case ignored).
        QWidget host;
        for (const QString& name : {QStringLiteral("Brimlet.FlatButton"), QStringLiteral("brimlet.flatbutton"),
                                    QStringLiteral("30ebc964-2b77-4172-af93-c65799eed6a3")}) {
            // A non-empty starting error shows that success clears it.
            QString error = QStringLiteral("stale");
            QWidget* w = ComponentRegistry::CreateControl(name, &host, &error);
            QVERIFY2(w, qPrintable(error));
            QVERIFY(error.isEmpty());
            // Each control is a child of host and is deleted with it.
            QCOMPARE(w->parentWidget(), &host);
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("FlatButton"));
            // The host talks to it by name only.
            QVERIFY(w->setProperty("Caption", QStringLiteral("OK")));
            QCOMPARE(w->property("Caption").toString(), QStringLiteral("OK"));
            // The signal is looked up by its name string; isValid is false if the control has no
            // Click signal.
            QSignalSpy clicks(w, SIGNAL(Click()));
            QVERIFY(clicks.isValid());
        }

        QCOMPARE(unregisterServer_(), Brimlet::S_Ok);
        // Unregistering removes only this library's class.
        QVERIFY(!ComponentRegistry::Find(QStringLiteral("Brimlet.FlatButton")));
        QVERIFY(ComponentRegistry::Find(QStringLiteral("Other.Thing")));  // untouched
        QString error;
        QVERIFY(!ComponentRegistry::CreateControl(QStringLiteral("Brimlet.FlatButton"), &host, &error));
        // Creating a class that has no entry fails with the message that names the register tool.
        QCOMPARE(error, notRegisteredMessage());
        QCOMPARE(unregisterServer_(), Brimlet::S_Ok);  // removing what is not there succeeds
    }

    // The library registering itself on a full disk fails and leaves the registry as it was: the other
    // classes' entries are not lost.
    void registerOnAFullDiskKeepsTheRegistry()
    {
        TestEnv env;
        const QString folder = env.config() + QStringLiteral("/PellumPlayer");
        // A small filesystem mounted over the config folder; the test is skipped where one cannot
        // be mounted.
        SmallDisk disk(folder, 64);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.whyNot()));
        ComponentRegistryFile::ClassEntry other;
        other.classId = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
        other.progId = QStringLiteral("Other.Thing");
        other.path = QStringLiteral("/nowhere/libother.so");
        // The other entry is written while space remains, so there is something that could be
        // lost.
        QVERIFY(ComponentRegistryFile::put(other));
        const QString file = ComponentRegistryFile::filePath();
        const QByteArray before = env.readFile(file);
        QVERIFY(before.contains("ProgID=Other.Thing"));
        QVERIFY(disk.fill(0));
        // Once the disk is full, registering must fail and leave the file byte for byte as it was.
        QCOMPARE(registerServer_(), Brimlet::E_RegisterClass);
        QCOMPARE(env.readFile(file), before);
        QString error;
        // A changed path makes put rewrite the file, so it meets the full disk too and must report
        // the file name and the system's error text.
        other.path = QStringLiteral("/elsewhere/libother.so");
        QVERIFY(!ComponentRegistryFile::put(other, &error));
        QCOMPARE(error, QStringLiteral("cannot write %1: No space left on device").arg(file));
        QCOMPARE(env.readFile(file), before);
    }

    // Each row gives the tool's arguments, its expected exit code and whether the class is
    // registered afterwards: 0 for success, 1 for a file that is no library, 2 for an unknown
    // option.
    void registerTool_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("registeredAfter");
        QTest::newRow("register") << QStringList{LibraryPath} << 0 << true;
        // With no arguments the tool must still register this same library, since the path it
        // records is checked against LibraryPath below.
        QTest::newRow("beside the tool") << QStringList{} << 0 << true;
        QTest::newRow("unregister") << QStringList{QStringLiteral("--unregister"), LibraryPath} << 0 << false;
        QTest::newRow("not a library") << QStringList{QStringLiteral("@junk")} << 1 << false;
        QTest::newRow("bad option") << QStringList{QStringLiteral("-x")} << 2 << false;
    }
    void registerTool()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(bool, registeredAfter);
        TestEnv env;
        // A file with a library's name but plain text as content.
        const QString junk = env.writeFile(QStringLiteral("libjunk.so"), "not an ELF file");
        // The junk file exists only within this TestEnv, so its path is put into the arguments
        // here.
        for (QString& a : args)
            if (a == QLatin1String("@junk"))
                a = junk;
        // The unregister row registers first, so that the tool's removal can be seen.
        if (args.contains(QStringLiteral("--unregister")))
            QCOMPARE(registerServer_(), Brimlet::S_Ok);
        QProcess tool;
        tool.start(QStringLiteral(BRIMLET_REGISTER_PATH), args);  // inherits this test's XDG_CONFIG_HOME
        // The tool has twenty seconds to finish; a crash fails the exit-status check.
        QVERIFY(tool.waitForFinished(20000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), exitCode);
        // A failing run must say why on standard error.
        if (exitCode != 0)
            QVERIFY(!tool.readAllStandardError().isEmpty());
        ComponentRegistry::ClassInfo info;
        // Find returns whether the class has an entry.
        QCOMPARE(ComponentRegistry::Find(QStringLiteral("Brimlet.FlatButton"), &info), registeredAfter);
        if (registeredAfter) {
            QCOMPARE(info.libraryPath, LibraryPath);
            QVERIFY(info.control);
        }
    }

    // A build's own run (tools/run.sh) registers the build's library in a registry of its own, named by
    // PELLUM_COMPONENTS, and the host finds it there: the user's registration stays as it was.
    void aRegistryOfItsOwn()
    {
        TestEnv env;
        const QString users = env.config() + QStringLiteral("/PellumPlayer/components.ini");
        ComponentRegistryFile::ClassEntry installed;
        installed.classId = QString::fromLatin1(Brimlet::FlatButtonClassId);
        installed.progId = QString::fromLatin1(Brimlet::FlatButtonProgId);
        installed.control = true;
        installed.path = QStringLiteral("/usr/local/lib/libBrimlet.so");
        // The third argument names the file to write, here the user's registry; no error text is
        // asked for.
        QVERIFY(ComponentRegistryFile::put(installed, nullptr, users));
        const QByteArray before = env.readFile(users);
        const QString own = env.path(QStringLiteral("build/components.ini"));
        // PELLUM_COMPONENTS names the registry file that both the tool, which inherits it, and
        // this process read.
        qputenv("PELLUM_COMPONENTS", own.toUtf8());
        QProcess tool;
        tool.start(QStringLiteral(BRIMLET_REGISTER_PATH), {LibraryPath});
        QVERIFY(tool.waitForFinished(20000));
        QCOMPARE(tool.exitCode(), 0);
        ComponentRegistry::ClassInfo info;
        const bool found = ComponentRegistry::Find(QStringLiteral("Brimlet.FlatButton"), &info);
        QWidget host;
        QString error;
        // Declared after host, so it is destroyed first and the button leaves host before host
        // deletes its children.
        std::unique_ptr<QWidget> button(ComponentRegistry::CreateControl(QStringLiteral("Brimlet.FlatButton"), &host, &error));
        // Unset before any check, since a failed QVERIFY returns at once and would leave the
        // variable set for later tests.
        qunsetenv("PELLUM_COMPONENTS");
        QVERIFY(found);
        QCOMPARE(info.libraryPath, LibraryPath);
        QVERIFY2(button, qPrintable(error));
        // The user's file is unchanged, and the build's own file has been created.
        QCOMPARE(env.readFile(users), before);
        QVERIFY(QFileInfo::exists(own));
    }

    void classFactoryAndUnloadTest()
    {
        // Nothing from the library is alive at the start, so earlier tests must have freed
        // everything they made.
        QCOMPARE(canUnloadNow_(), Brimlet::S_Ok);
        // Preset to non-null to show that a failed lookup writes null.
        void* object = reinterpret_cast<void*>(1);
        QCOMPARE(getClassObject_("{00000000-0000-0000-0000-000000000000}", &object), Brimlet::E_ClassNotAvailable);
        QVERIFY(object == nullptr);
        QCOMPARE(getClassObject_(nullptr, &object), Brimlet::E_ClassNotAvailable);
        // A null out pointer is refused with E_Pointer rather than with a class error.
        QCOMPARE(getClassObject_(Brimlet::FlatButtonClassId, nullptr), Brimlet::E_Pointer);

        QCOMPARE(getClassObject_(Brimlet::FlatButtonClassId, &object), Brimlet::S_Ok);
        auto factory = static_cast<Brimlet::ClassFactory*>(object);
        // CanUnloadNow answers S_False while a factory or an instance is alive: first the factory,
        // then the button after Release. It answers S_Ok only once both are gone.
        QCOMPARE(canUnloadNow_(), Brimlet::S_False);  // a factory is alive
        QWidget* button = nullptr;
        QCOMPARE(factory->CreateInstance(nullptr, &button), Brimlet::S_Ok);
        QVERIFY(button);
        factory->Release();
        QCOMPARE(canUnloadNow_(), Brimlet::S_False);  // an instance is alive
        delete button;
        QCOMPARE(canUnloadNow_(), Brimlet::S_Ok);

        // Through the registry and a host window: alive until the window ends.
        TestEnv env;
        QCOMPARE(registerServer_(), Brimlet::S_Ok);
        // Owned only by this pointer; deleting it deletes both controls.
        auto host = new QWidget;
        QVERIFY(ComponentRegistry::CreateControl(QStringLiteral("Brimlet.FlatButton"), host));
        QVERIFY(ComponentRegistry::CreateControl(QStringLiteral("Brimlet.FlatButton"), host));
        QCOMPARE(canUnloadNow_(), Brimlet::S_False);
        delete host;
        QCOMPARE(canUnloadNow_(), Brimlet::S_Ok);
    }

    // Each row gives the registered path and a part of the message the host must show.
    void hostCannotCreate_data()
    {
        QTest::addColumn<QString>("registeredPath");  // empty: no entry at all
        QTest::addColumn<QString>("expected");
        QTest::newRow("not registered") << QString() << notRegisteredMessage();
        QTest::newRow("library gone") << QStringLiteral("@gone") << QStringLiteral("which does not exist");
        QTest::newRow("not a library") << QStringLiteral("@junk") << QStringLiteral("cannot be loaded");
        // A real library that loads but has no control entry points.
        QTest::newRow("not a control library")
            << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6")
            << QStringLiteral("is not a control library");
    }
    void hostCannotCreate()
    {
        QFETCH(QString, registeredPath);
        QFETCH(QString, expected);
        TestEnv env;
        // The missing and junk libraries belong to this TestEnv, so their paths are made here.
        if (registeredPath == QLatin1String("@gone"))
            registeredPath = env.path(QStringLiteral("gone/libBrimlet.so"));
        else if (registeredPath == QLatin1String("@junk"))
            registeredPath = env.writeFile(QStringLiteral("lib/libBrimlet.so"), QByteArray(4096, '\x7f'));
        // With no path, no entry is written.
        if (!registeredPath.isEmpty()) {
            ComponentRegistryFile::ClassEntry e;
            e.classId = QString::fromLatin1(Brimlet::FlatButtonClassId);
            e.progId = QString::fromLatin1(Brimlet::FlatButtonProgId);
            e.control = true;
            e.path = registeredPath;
            QVERIFY(ComponentRegistryFile::put(e));
        }
        QWidget host;
        QString message;
        // Unlike ComponentRegistry::CreateControl, this never returns null here: a class that
        // cannot be created comes back as a placeholder label showing the message.
        QWidget* w = Design::CreateControl(QStringLiteral("Brimlet.FlatButton"), &host, &message);
        QVERIFY(w);
        QVERIFY(Design::IsPlaceholder(w));
        auto label = qobject_cast<QLabel*>(w);
        QVERIFY(label);
        QCOMPARE(label->text(), message);
        QVERIFY2(message.contains(expected), qPrintable(message));
        // The message starts with the programmatic name and names the register tool.
        QVERIFY(message.startsWith(QStringLiteral("Brimlet.FlatButton ")));
        QVERIFY(message.contains(QStringLiteral("brimlet-register")));
    }

    void designLoad()
    {
        TestEnv env;
        QCOMPARE(registerServer_(), Brimlet::S_Ok);
        // The design names this file relative to the design's own folder.
        env.writeFile(QStringLiteral("designs/pics/ok.png"), pngOf(100, 32, Qt::red));
        const QString inlinePic = QString::fromLatin1(pngOf(20, 19, Qt::blue).toBase64());
        // Positions and sizes are in twips. At the 15 twips per pixel the checks below expect,
        // 150, 300, 1500 and 480 become 10, 20, 100 and 32, and the placeholder's 0, 900, 600 and
        // 300 become 0, 60, 40 and 20.
        const QString path = env.writeFile(QStringLiteral("designs/frmTest.json"), QStringLiteral(R"({
          "window": "frmTest",
          "controls": [
            { "name": "cmdOK", "class": "Brimlet.FlatButton", "left": 150, "top": 300, "width": 1500, "height": 480,
              "ToolTipText": "Close",
              "properties": {
                "Picture": { "file": "pics/ok.png" },
                "DownPicture": { "base64": "%1" },
                "MoveInPic": { "file": "pics/missing.png" },
                "Caption": "OK",
                "BackColor": { "colour": "&H00FF00&" },
                "DarkLine": 255,
                "Font": { "family": "Serif", "size": 13, "bold": true } } },
            { "name": "Other", "class": "Nobody.Thing", "left": 0, "top": 900, "width": 600, "height": 300 }
          ] })").arg(inlinePic).toUtf8());

        QWidget window;
        const Design::Loaded loaded = Design::Load(path, &window);
        QVERIFY(loaded.ok);
        // controls maps each design name to its widget, whether placeholder or not.
        QWidget* ok = loaded.controls.value(QStringLiteral("cmdOK"));
        QVERIFY(ok && !Design::IsPlaceholder(ok));
        QCOMPARE(ok->objectName(), QStringLiteral("cmdOK"));
        QCOMPARE(ok->geometry(), QRect(10, 20, 100, 32));
        QCOMPARE(ok->property("ToolTipText").toString(), QStringLiteral("Close"));
        QCOMPARE(ok->property("Caption").toString(), QStringLiteral("OK"));
        QCOMPARE(ok->property("Picture").value<QImage>().size(), QSize(100, 32));
        QCOMPARE(ok->property("DownPicture").value<QImage>().size(), QSize(20, 19));
        // A picture file that is missing leaves the property null and adds a message.
        QVERIFY(ok->property("MoveInPic").value<QImage>().isNull());
        // The colour written as "&H00FF00&" comes back as the number 0x00FF00.
        QCOMPARE(ok->property("BackColor").toUInt(), 0x00FF00u);
        QCOMPARE(ok->property("DarkLine").toUInt(), 255u);
        QCOMPARE(ok->property("LightLine").toUInt(), 0x80000009u);  // default
        QCOMPARE(ok->property("Font").value<QFont>().pointSize(), 13);
        QVERIFY(ok->property("Font").value<QFont>().bold());

        QWidget* other = loaded.controls.value(QStringLiteral("Other"));
        QVERIFY(Design::IsPlaceholder(other));
        QCOMPARE(other->geometry(), QRect(0, 60, 40, 20));
        // Two messages, the missing picture's before the unknown class's, in the order the design
        // lists them.
        QCOMPARE(loaded.messages.size(), 2);
        QVERIFY(loaded.messages.at(0).contains(QStringLiteral("missing.png")));
        QVERIFY(loaded.messages.at(1).startsWith(QStringLiteral("Nobody.Thing is not registered")));

        // The host receives Click by name.
        window.show();
        QSignalSpy clicks(ok, SIGNAL(Click()));
        QVERIFY(clicks.isValid());
        // The point is the middle of the 100×32 button; the window was shown above so that the
        // click is delivered.
        QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(50, 16));
        QCOMPARE(clicks.count(), 1);
    }

    void badDesigns_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // empty: no file
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("does not exist");
        QTest::newRow("garbage") << QByteArray("\x01\x02{{not json") << QStringLiteral("cannot be read");
        // Valid JSON without a controls array.
        QTest::newRow("no controls") << QByteArray(R"({"window": "x"})") << QStringLiteral("no list of controls");
    }
    void badDesigns()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        TestEnv env;
        const QString path = bytes.isEmpty() ? env.path(QStringLiteral("none.json"))
                                             : env.writeFile(QStringLiteral("bad.json"), bytes);
        QWidget window;
        const Design::Loaded loaded = Design::Load(path, &window);
        // A design that fails yields no controls and exactly one message.
        QVERIFY(!loaded.ok);
        QVERIFY(loaded.controls.isEmpty());
        QCOMPARE(loaded.messages.size(), 1);
        QVERIFY2(loaded.messages.first().contains(expected), qPrintable(loaded.messages.first()));
    }

    void propertyBagRoundTrip()
    {
        // A new instance with every property at its default stores only the three pictures.
        TestEnv env;
        QCOMPARE(registerServer_(), Brimlet::S_Ok);
        QWidget window;
        QWidget* w = Design::CreateControl(QStringLiteral("Brimlet.FlatButton"), &window);
        // Both methods are reached only by name through the meta-object; invokeMethod returns
        // false if either one is missing.
        QVERIFY(QMetaObject::invokeMethod(w, "InitProperties"));
        Design::PropertyBag bag;
        bool ok = false;
        // WriteProperties takes the bag as a QObject* and returns a bool through Q_RETURN_ARG.
        QVERIFY(QMetaObject::invokeMethod(w, "WriteProperties", Q_RETURN_ARG(bool, ok), Q_ARG(QObject*, &bag)));
        QVERIFY(ok);
        QStringList keys;
        for (const auto& kv : bag.written)
            keys << kv.first;
        // QStringList equality also checks the order in which the bag received the keys.
        QCOMPARE(keys, (QStringList{"Picture", "DownPicture", "MoveInPic"}));
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TestComponents)
#include "test_components.moc"
