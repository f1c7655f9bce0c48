// The player under a Wayland session, as GNOME or Plasma run one: a Wayland display, its X server
// (Xwayland), Qt's Wayland platform plugin installed and no platform chosen by the user. The player's
// video and windows need X, so the program runs on the session's X server and a video shows its picture
// there. The session is weston's headless back end with Xwayland; the real player program is started.
#include "tests/player_fixture.h"
#include "tests/support/playerprocess.h"
#include "tests/support/testenv.h"
#include "tests/xlane/xsession.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTest>

#include <csignal>

class TestXWayland : public QObject {
    Q_OBJECT

private slots:
    void videoShowsOnTheSessionsXServer()
    {
        // The session as the desktop leaves it: the Wayland display named, no platform chosen, and the
        // plugin that Qt would load for it there.
        QVERIFY(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
        QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
        QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so"),
                 "Qt's Wayland platform plugin (qt6-wayland) is not installed");

        TestEnv env;
        registerFlatButtons();
        const KeptVariables kept({"XDG_RUNTIME_DIR"});
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(env.runtime()));
        const QString clip = env.path(QStringLiteral("clip.mp4"));
        QVERIFY2(writeTestVideo(clip, 20), "ffmpeg could not make the clip");
        PlayerProcess p;
        QVERIFY(p.start(QStringLiteral(PELLUM_PROGRAM), {QFile::encodeName(clip)}));
        unsigned long window = 0;
        const bool shown = waitFor(
            [&] {
                const QList<unsigned long> found = XSession::windowsTitled(QStringLiteral("PellumPlayer >> "));
                window = found.isEmpty() ? 0 : found.first();
                return window != 0 || !p.running();
            },
            20000);
        QVERIFY2(p.running(), "the player ended at its start");
        QVERIFY2(shown && window, "no window of the player on the session's X server");
        // The clip's picture in the window's video area.
        QImage picture;
        QVERIFY2(waitFor([&] {
                     picture = XSession::windowImage(window);
                     return XScreen::barColours(picture, picture.rect()) >= 5;
                 }, 15000),
                 qPrintable(QStringLiteral("the window shows no picture of the clip (%1 of the bars' colours)")
                                .arg(XScreen::barColours(picture, picture.rect()))));
        p.signal(SIGTERM);
        QVERIFY(p.waitEnded());
    }
};

// The session comes up before the application, which itself needs no display.
int main(int argc, char** argv)
{
    QString error;
    if (!XSession::startWayland(QSize(1280, 1024), &error)) {
        fprintf(stderr, "X lane under Wayland: %s\n", qPrintable(error));
        return 1;
    }
    int rc;
    {
        QCoreApplication app(argc, argv);
        TestXWayland tc;
        rc = QTest::qExec(&tc, argc, argv);
    }
    XSession::stop();
    return rc;
}

#include "test_xwayland.moc"
