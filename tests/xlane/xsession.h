#pragma once
// A real X display for the suites that need one: an Xvfb server with the openbox window manager,
// started by the suite before its QApplication, and pointer and key input sent through the X server's
// XTest extension, exactly as a person's mouse and keyboard arrive.
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace XSession {

// Starts Xvfb on a free display, a session bus and openbox on it, and points DISPLAY, QT_QPA_PLATFORM (xcb)
// and DBUS_SESSION_BUS_ADDRESS at them.
// The media engine's video goes to the real display; its sound goes to the null output.
// Returns false with `error` set when either program is missing or does not come up.
bool start(QSize screen, QString* error);
// A Wayland session as a desktop has one, with its X server for X programs: weston's headless back end
// with Xwayland, and a session bus. Points WAYLAND_DISPLAY (a path), DISPLAY (Xwayland) and
// DBUS_SESSION_BUS_ADDRESS at them, sets XDG_SESSION_TYPE to wayland and leaves QT_QPA_PLATFORM unset,
// as such a session does; weston's own X window manager keeps the X windows. Returns false with `error`
// set when weston or Xwayland is missing or does not come up.
bool startWayland(QSize screen, QString* error);
// Ends openbox and Xvfb, or weston and its X server.
void stop();

// Whether some client of the server holds the pointer grabbed: then no other program gets a click.
bool pointerGrabbed();
// The name of the window manager's check window (empty when no window manager runs).
QString windowManagerName();
// Whether the pointer, where it stands, shows no pixel at all (every pixel of its picture transparent).
bool pointerInvisible();
// The window that the window manager holds active (_NET_ACTIVE_WINDOW), 0 when none.
unsigned long activeWindow();
// The windows the window manager keeps, from the bottom of the stack to the top.
QList<unsigned long> stackingOrder();
// A window's title (_NET_WM_NAME).
QString windowName(unsigned long window);
// Where a window's inside lies on the screen.
QRect windowGeometry(unsigned long window);
// The mapped windows of the display, at any depth below the root, whose title (_NET_WM_NAME) holds
// `part`; found without a window manager's lists.
QList<unsigned long> windowsTitled(const QString& part);
// What a window shows, as 0xffRRGGBB pixels, its children drawn in; null when it cannot be read.
QImage windowImage(unsigned long window);
// A window property of 32-bit items (_NET_WM_ICON: width, height, then the pixels as 0xAARRGGBB, for
// each size the icon comes in); empty when the window has none.
QList<unsigned long> windowCardinals(unsigned long window, const char* property);
// A window's text property in its bytes (WM_CLASS: the instance name and the class name, each ending in
// a zero byte); empty when the window has none.
QByteArray windowText(unsigned long window, const char* property);

// The pixmap a root window property (_XROOTPMAP_ID, ESETROOT_PMAP_ID) names, 0 when none.
unsigned long rootPixmap(const char* property);
// The size of a pixmap the server holds; empty when it holds none of that id.
QSize pixmapSize(unsigned long pixmap);
// What a pixmap holds, or what the root window shows (`drawable` 0), as 0xffRRGGBB pixels.
QImage drawableImage(unsigned long drawable, QSize size);
// A pixmap this test's connection holds (freed when the suite's connection ends), named in the root
// window property `property` as another program would name it.
unsigned long holdRootPixmap(const char* property, QSize size);

}  // namespace XSession

namespace XScreen {

// How many of the test picture's bar colours (writeTestVideo: the mixes of bright or dark red, green and
// blue) show in the pixels of `area` of `image`. The desktop, a window's skin and a black video area
// show none.
int barColours(const QImage& image, const QRect& area);

}  // namespace XScreen

namespace XInput {

void moveTo(const QPoint& global);
void press(int button = 1);
void release(int button = 1);
void click(int button = 1);
// A press and its release sent together, so that both reach the program in one read: the zero-length
// click of a quick finger.
void quickClick(int button = 1);
void doubleClick(int button = 1);
// A key by its X key name ("Escape", "Return", "a").
void key(const QString& keysym);
// Keys held together, pressed in order and let go in the reverse order ({"Alt_L", "F4"}).
void keyChord(const QStringList& keysyms);
// Waits until the X server and the application have handled everything sent to the server so far (a
// marker sent after it comes back through the server to the application's own connection), then
// processes the application's events until none is left. Every input call above ends with it, and then
// gives the window manager a moment (a click that focuses a window goes through its grab first).
void settle();
// settle(), then processes events while `ms` milliseconds pass (times the suites' time scale): for a real
// duration, such as a timer's ticks, a clip playing on, or the window manager's own work, which no
// round trip of ours waits for.
void settle(int ms);

}  // namespace XInput

// A drag of files from another program: a client of its own on the X server that offers the files as
// "text/uri-list" and speaks the drag-and-drop protocol (XDND) to the window under the point it is
// moved to, as a file manager does. The window there is told of the drag entering, moving and
// leaving, answers whether it would take a drop, and fetches the files from this client on a drop.
class XDragSource {
public:
    explicit XDragSource(const QStringList& uris);
    ~XDragSource();
    XDragSource(const XDragSource&) = delete;
    XDragSource& operator=(const XDragSource&) = delete;

    // Whether the client is connected to the server.
    bool ready() const;
    // Moves the drag to a point of the screen and waits for the answer of the window there.
    void moveTo(const QPoint& global);
    // Whether the window under the drag answered its last position with "a drop would be taken".
    bool accepted() const;
    // Drops where the drag stands; returns whether the window took it (it fetched the files and
    // reported the drop done and accepted).
    bool drop();

private:
    struct Client;
    Client* c;
};

// main() for a suite of the X lane: the display comes up before the application.
#define PELLUM_XLANE_MAIN(TestObject)                                                     \
    int main(int argc, char** argv)                                                       \
    {                                                                                     \
        QString error;                                                                    \
        if (!XSession::start(QSize(1280, 1024), &error)) {                                \
            fprintf(stderr, "X lane: %s\n", qPrintable(error));                           \
            return 1;                                                                     \
        }                                                                                 \
        int rc;                                                                           \
        {                                                                                 \
            QApplication app(argc, argv);                                                 \
            TestObject tc;                                                                \
            rc = QTest::qExec(&tc, argc, argv);                                           \
        }                                                                                 \
        XSession::stop();                                                                 \
        return rc;                                                                        \
    }
