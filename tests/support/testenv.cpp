/*
 * Builds each test's own surroundings: a temporary root holding home, config and data folders,
 * exported through environment variables so that the settings store and program folder, reset at
 * both ends of a TestEnv's life, find only these. Beside it are helpers that write files, silent
 * WAV data and ffmpeg clips, a wait loop stretched by the time scale, and a rerun of the suite on
 * a session bus of its own.
 */
#include "tests/support/testenv.h"

#include "platform/programfolder.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

TestEnv::TestEnv()
{
    QDir(root()).mkpath(QStringLiteral("home"));
    QDir(root()).mkpath(QStringLiteral("config"));
    QDir(root()).mkpath(QStringLiteral("data"));
    qputenv("PELLUM_HOME", home().toUtf8());
    qputenv("XDG_CONFIG_HOME", config().toUtf8());
    // The component registry of this test is the one in its config folder, never a build's own.
    qunsetenv("PELLUM_COMPONENTS");
    qputenv("XDG_DATA_HOME", (root() + QStringLiteral("/data")).toUtf8());
    // Reset only after the variables are set, so that the next use of each meets this test's
    // folders.
    SettingsStore::reset();
    ProgramFolder::reset();
}

TestEnv::~TestEnv()
{
    // Reset again so the next test does not meet these folders, which dir_ removes after this body
    // ends.
    SettingsStore::reset();
    ProgramFolder::reset();
}

QString TestEnv::home() const { return root() + QStringLiteral("/home"); }
QString TestEnv::config() const { return root() + QStringLiteral("/config"); }
QString TestEnv::settingsFile() const { return config() + QStringLiteral("/zozid.ini"); }

QString TestEnv::runtime() const
{
    const QString folder = root() + QStringLiteral("/runtime");
    QDir().mkpath(folder);
    // Owner-only rights, as XDG_RUNTIME_DIR asks; they are set on every call, not just the first.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QString TestEnv::writeFile(const QString& name, const QByteArray& bytes) const
{
    // A relative name goes below root(); an absolute one is written where it points, even outside
    // root().
    const QString full = QFileInfo(name).isAbsolute() ? name : path(name);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(full));
    f.write(bytes);
    return full;
}

QByteArray TestEnv::readFile(const QString& fullPath) const
{
    QFile f(fullPath);
    // A missing or unreadable file reads as empty, the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QByteArray wavBytes(double seconds, int rate)
{
    // Two bytes per 16-bit mono sample: 2.0 s at 8000 Hz gives 16000 samples, 32000 bytes; the
    // count is truncated before doubling.
    const quint32 dataSize = quint32(seconds * rate) * 2;
    QByteArray b;
    auto u32 = [&b](quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); };
    auto u16 = [&b](quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); };
    b.append("RIFF");
    // Counts everything after this field: the 36 header bytes that follow, plus the data.
    u32(36 + dataSize);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);              // PCM
    u16(1);              // mono
    u32(quint32(rate));
    // Byte rate: rate times the two-byte block, which the next two fields give as block align and
    // 16 bits.
    u32(quint32(rate) * 2);
    u16(2);
    u16(16);
    b.append("data");
    u32(dataSize);
    b.append(QByteArray(int(dataSize), '\0'));
    return b;
}

QString writeWav(const QString& path, double seconds, int rate)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(wavBytes(seconds, rate));
    return path;
}

bool writeMedia(const QString& path, const QStringList& ffmpegArgs)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess p;
    // "-v error" keeps only errors, "-y" overwrites an existing output, and the output path goes
    // last, after the caller's arguments.
    p.start(ffmpeg, QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + ffmpegArgs +
                        QStringList{path});
    // A run that does not end within a minute, crashes or exits nonzero counts as a failure.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool writeRealMediaClip(const QString& path)
{
    return writeMedia(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("sine=frequency=440:duration=8"), QStringLiteral("-c:a"),
                             QStringLiteral("ac3")});
}

bool writeTestVideo(const QString& path, double seconds, const QString& size)
{
    return writeMedia(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("testsrc=size=%1:rate=25").arg(size), QStringLiteral("-t"),
                             QString::number(seconds), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
}

int timeScale()
{
    // Read once; an unset, zero, negative or non-numeric value gives 1.
    static const int scale = qMax(1, qEnvironmentVariableIntValue("PELLUM_TEST_TIME_SCALE"));
    return scale;
}

bool waitFor(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer t;
    t.start();
    // With scale 3, the default 8000 ms becomes 24000.
    ms = scaledMs(ms);
    // The answer is the last look's: a condition read from the screen may hold for a moment only (a
    // window manager settling a window), and a look again after it held could see the moment gone.
    for (;;) {
        if (cond())
            return true;
        if (t.elapsed() >= ms)
            return false;
        // Lets events run between looks, so the condition can change.
        QTest::qWait(10);
    }
}

bool waitForTicks(QTimer* timer, int ticks, int ms)
{
    int seen = 0;
    // The counter owns the connection, so it ends when this returns and the lambda never outlives
    // seen; ticks before the call are not counted.
    QObject counter;
    QObject::connect(timer, &QTimer::timeout, &counter, [&seen] { ++seen; });
    return waitFor([&] { return seen >= ticks; }, ms);
}

int rerunOnPrivateBus(int argc, char** argv)
{
    const QString runner = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (runner.isEmpty())
        return -1;
    // Set before the child starts, so the rerun inherits it and does not rerun itself.
    qputenv("PELLUM_TEST_PRIVATE_BUS", "1");
    QStringList args{QStringLiteral("--"), QCoreApplication::applicationFilePath()};
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return QProcess::execute(runner, args);
}

std::optional<int> onPrivateBus(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("PELLUM_TEST_PRIVATE_BUS"))
        return std::nullopt;
    {
        // applicationFilePath needs an application; this one is gone by the block's end, before
        // the suite makes its own.
        QCoreApplication probe(argc, argv);
        const int code = rerunOnPrivateBus(argc, argv);
        if (code != -1)
            return code;
    }
    // No dbus-run-session: dropping the address leaves the suite with no session bus.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    return std::nullopt;
}
