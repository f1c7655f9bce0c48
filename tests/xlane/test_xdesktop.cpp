// What the desktop learns of the player's windows on a real display: the shipped icon (not Qt's
// generic one) and the names that tie the windows to the desktop entry pellumplayer.desktop, so that a
// taskbar shows them as the player's. The real player program is started and its window read through Xlib.
#include "tests/player_fixture.h"
#include "tests/support/playerprocess.h"
#include "tests/xlane/xsession.h"

#include <QApplication>
#include <QFile>

#include <csignal>
#include <cstring>

namespace {

// How far a pixel's colour lies from `want`, the largest of the three channels' differences.
int distance(QRgb pixel, QRgb want)
{
    return qMax(qAbs(qRed(pixel) - qRed(want)), qMax(qAbs(qGreen(pixel) - qGreen(want)), qAbs(qBlue(pixel) - qBlue(want))));
}

}  // namespace

class TestXDesktop : public QObject {
    Q_OBJECT
    PlayerFixture fx;

private slots:
    void windowsCarryTheIconAndTheEntry()
    {
        fx.freshEnv();
        const KeptVariables kept({"XDG_RUNTIME_DIR"});
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(fx.env->runtime()));
        PlayerProcess p;
        QVERIFY(p.start(QStringLiteral(PELLUM_PROGRAM), {}));
        unsigned long window = 0;
        QVERIFY2(waitFor([&] {
                     const QList<unsigned long> found = XSession::windowsTitled(QStringLiteral("PellumPlayer - "));
                     window = found.isEmpty() ? 0 : found.first();
                     return window != 0;
                 }, 15000),
                 "the player's main window did not show");

        // The icon: one or more pictures (width, height, pixels), each the shipped one: the blue face,
        // its light triangle and the orange bar.
        QList<unsigned long> icon;
        QVERIFY(waitFor([&] { return !(icon = XSession::windowCardinals(window, "_NET_WM_ICON")).isEmpty(); }, 4000));
        int pictures = 0, largest = 0;
        for (qsizetype at = 0; at + 2 <= icon.size();) {
            const int w = int(icon[at]), h = int(icon[at + 1]);
            QVERIFY2(w > 0 && h > 0 && at + 2 + qsizetype(w) * h <= icon.size(), "a broken icon picture");
            int blue = 0, orange = 0, light = 0, opaque = 0;
            for (qsizetype i = 0; i < qsizetype(w) * h; ++i) {
                const QRgb px = QRgb(icon[at + 2 + i] & 0xffffffffu);
                if (qAlpha(px) < 250)
                    continue;
                ++opaque;
                blue += distance(px, qRgb(0x2f, 0x6f, 0xb3)) < 24;
                orange += distance(px, qRgb(0xff, 0x7a, 0x45)) < 24;
                light += distance(px, qRgb(0xf3, 0xf5, 0xf9)) < 24;
            }
            // (The thin bar blends into the face below 32 pixels.)
            QVERIFY2(blue > opaque / 3 && light > 0 && (orange > 0 || w < 32),
                     qPrintable(QStringLiteral("the %1x%2 icon is not the player's (%3 blue, %4 orange, %5 light of %6)")
                                    .arg(w).arg(h).arg(blue).arg(orange).arg(light).arg(opaque)));
            ++pictures;
            largest = qMax(largest, qMin(w, h));
            at += 2 + qsizetype(w) * h;
        }
        QVERIFY(pictures > 0);
        QVERIFY2(largest >= 32, "the icon comes in no size a taskbar shows");

        // The names: the window's class is the entry's StartupWMClass, and where the toolkit names the
        // entry itself, it names pellumplayer.
        const QList<QByteArray> wmClass = XSession::windowText(window, "WM_CLASS").split('\0');
        QVERIFY2(wmClass.size() >= 2, "the window has no class");
        QFile entry(QStringLiteral(PELLUM_SOURCE_DIR "/data/desktop/pellumplayer.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QByteArray startupClass;
        for (const QByteArray& line : entry.readAll().split('\n'))
            if (line.startsWith("StartupWMClass="))
                startupClass = line.mid(int(strlen("StartupWMClass="))).trimmed();
        QVERIFY(!startupClass.isEmpty());
        QCOMPARE(wmClass[1], startupClass);
        for (const char* property : {"_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID"}) {
            const QByteArray named = XSession::windowText(window, property);
            if (!named.isEmpty())
                QCOMPARE(named, QByteArray("pellumplayer"));
        }
        p.signal(SIGTERM);
        QVERIFY(p.waitEnded());
    }
};

PELLUM_XLANE_MAIN(TestXDesktop)
#include "test_xdesktop.moc"
