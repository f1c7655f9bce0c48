/*
 * Runs a throwaway desktop for a GUI test suite and drives it through Xlib. start() brings up Xvfb
 * with openbox, and startWayland() brings up headless weston with its X server; both then start a
 * private dbus-daemon and export DISPLAY, the bus address and related variables so the application
 * under test joins that session. Every query, screenshot and XTest input call goes through one
 * lazily opened X connection that stop() closes along with the helper processes. Each input call
 * ends in settle(), which waits for a marker property change to echo back through the
 * application's own connection. XDragSource plays an XDND drag source from a second connection on
 * its own thread.
 */
#include "tests/xlane/xsession.h"

#include "tests/support/testenv.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <xcb/xproto.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Process ids of the helper programs; 0 means not running, and end() resets them to 0 so stop()
// can run after a partial start.
pid_t xvfbPid = 0;
pid_t wmPid = 0;
pid_t busPid = 0;
pid_t westonPid = 0;
// Path of the temporary bus configuration file, which stop() deletes.
std::string busConfig;
// Temporary folder used as XDG_RUNTIME_DIR for weston; it holds the socket and the log, and stop()
// removes it.
std::string westonFolder;
// The shared connection opened by display(); stop() resets it so the next session connects to the
// new DISPLAY.
Display* input = nullptr;

// Starts a program that ends with this suite: should the suite die on a fault before stop(), the kernel
// sends the program SIGTERM, so no server is left holding the test runner's output open. `closeFd` is
// closed in the program, and `quiet` sends its output to /dev/null. Gives 0 when the program is not installed.
pid_t spawn(const std::vector<std::string>& args, int closeFd, bool quiet)
{
    // Looks the program up on PATH before forking, so a missing program gives 0 instead of a child
    // that fails in execvp.
    if (QStandardPaths::findExecutable(QString::fromStdString(args.front())).isEmpty())
        return 0;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Taken before fork so the child can tell whether the parent died before the death signal was
    // armed.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        return 0;
    if (pid == 0) {
        // A parent that died between fork and prctl would never trigger the signal; a changed
        // parent id catches that case.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        // The child would otherwise keep the pipe's read end open through exec.
        if (closeFd >= 0)
            close(closeFd);
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
        }
        execvp(argv[0], argv.data());
        // _exit, not exit, so the child runs none of the parent's atexit handlers and flushes none
        // of its copied stdio buffers.
        _exit(127);
    }
    return pid;
}

// Asks with SIGTERM and polls 100 times at 20 ms (about 2 s) before SIGKILL and a blocking wait;
// pid ends at 0 either way, so a second call does nothing.
void end(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        usleep(20000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

// Reads the first line a program writes to the pipe (Xvfb's display number once it accepts connections,
// the bus's address once it listens); empty when none comes in time.
std::string readLine(int fd, int timeoutMs)
{
    std::string text;
    QElapsedTimer clock;
    clock.start();
    // Poll slices of 100 ms keep the timeout check running while nothing arrives.
    while (clock.elapsed() < timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[32];
        const ssize_t n = read(fd, buf, sizeof buf);
        // read() gives 0 once every write end is closed, e.g. the program exited without writing,
        // so the wait ends early.
        if (n <= 0)
            break;
        text.append(buf, size_t(n));
        // Input arrives in 32-byte pieces and is joined; "42\n" gives "42", and anything after the
        // newline is dropped.
        if (const size_t end = text.find('\n'); end != std::string::npos)
            return text.substr(0, end);
    }
    return std::string();
}

// Starts `args`, with the number of a new pipe's write end where "{fd}" stands, and gives the first line
// the program writes there; `pid` is 0 when the program is not installed. `quiet` as for spawn().
std::string startAndRead(std::vector<std::string> args, pid_t& pid, bool quiet = false)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::string();
    // Only the first "{fd}" in each argument is replaced: with write end 5, "--print-address={fd}"
    // becomes "--print-address=5".
    for (std::string& a : args)
        if (const size_t at = a.find("{fd}"); at != std::string::npos)
            a.replace(at, 4, std::to_string(fds[1]));
    // The pipe is not close-on-exec, so the program inherits the write end under that number.
    pid = spawn(args, fds[0], quiet);
    // The parent drops its write end so that a program that dies makes readLine() see end of file
    // rather than wait the full 15 s.
    close(fds[1]);
    const std::string line = pid ? readLine(fds[0], 15000) : std::string();
    close(fds[0]);
    return line;
}

// The session's bus, as a desktop session has one: without it every program on the display would have
// its bus library fork an autolaunch helper, from a process whose threads are already busy. It starts no
// services: the accessibility bus that Qt asks after is not there, and the answer comes at once.
// Gives the bus's address, empty when it does not come up.
std::string startBus()
{
    // mkstemp fills in the X's and creates the file, giving a name no other run holds.
    char config[] = "/tmp/pellum-xlane-bus-XXXXXX";
    const int fd = mkstemp(config);
    if (fd < 0)
        return std::string();
    // Recorded before writing so stop() deletes the file even when a later step fails.
    busConfig = config;
    // A session bus listening on a fresh socket in /tmp, with EXTERNAL authentication and a policy
    // that allows every send, eavesdrop and name.
    const std::string text =
        "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    // A short write counts as failure.
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    if (!written)
        return std::string();
    // --nofork keeps the daemon as the spawned child, so end() can stop it; the address arrives on
    // the pipe.
    return startAndRead({"dbus-daemon", "--config-file=" + busConfig, "--nofork", "--nopidfile", "--print-address={fd}"},
                        busPid, true);
}

// Connects with the DISPLAY in the environment at the first call, so it must come after start() or
// startWayland() sets it; a failed connection is retried at the next call.
Display* display()
{
    if (!input)
        input = XOpenDisplay(nullptr);
    return input;
}

}  // namespace

namespace XSession {

bool start(QSize screen, QString* error)
{
    // A screen of 1280×800 gives "1280x800x24", a 24-bit depth.
    const std::string geometry = std::to_string(screen.width()) + 'x' + std::to_string(screen.height()) + "x24";
    // -displayfd lets Xvfb pick a free display number and write it once it accepts connections;
    // -noreset keeps it from resetting when its last client leaves.
    const std::string number = startAndRead({"Xvfb", "-displayfd", "{fd}", "-screen", "0", geometry, "-nolisten",
                                             "tcp", "-noreset", "+extension", "XTEST"},
                                            xvfbPid);
    // 0 here means the program is missing or fork failed; a program that starts but never writes
    // is the next case.
    if (!xvfbPid) {
        *error = QStringLiteral("Xvfb could not be started (is the xvfb package installed?)");
        return false;
    }
    if (number.empty()) {
        end(xvfbPid);
        *error = QStringLiteral("Xvfb did not come up");
        return false;
    }
    // Exported so this process and every later child connect to the new display over X, not to a
    // Wayland compositor inherited from the caller.
    const std::string name = ':' + number;
    setenv("DISPLAY", name.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("PELLUM_NULL_OUTPUT");
    setenv("PELLUM_NULL_AUDIO", "1", 1);
    unsetenv("WAYLAND_DISPLAY");
    const std::string bus = startBus();
    if (bus.empty()) {
        // stop() also ends the Xvfb started above.
        stop();
        *error = QStringLiteral("dbus-daemon could not be started (is the dbus-daemon package installed?)");
        return false;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);

    // --sm-disable keeps openbox from looking for a session manager.
    wmPid = spawn({"openbox", "--sm-disable"}, -1, true);
    if (!wmPid) {
        stop();
        *error = QStringLiteral("openbox could not be started (is the openbox package installed?)");
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms, for up to 15 s, until a window manager has announced itself on the root
    // window; the first pass also opens the shared connection.
    while (windowManagerName().isEmpty()) {
        if (clock.elapsed() > 15000) {
            stop();
            *error = QStringLiteral("openbox did not take the display");
            return false;
        }
        usleep(20000);
    }
    return true;
}

bool startWayland(QSize screen, QString* error)
{
    // Weston's X server listens in the folder of the X sockets, which an X server makes when it is the
    // first on the machine; weston only binds there.
    if (mkdir("/tmp/.X11-unix", 01777) == 0)
        chmod("/tmp/.X11-unix", 01777);
    // mkdtemp creates a private folder with a unique name.
    char folder[] = "/tmp/pellum-xlane-wayland-XXXXXX";
    if (!mkdtemp(folder)) {
        *error = QStringLiteral("no folder for the Wayland session: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    westonFolder = folder;
    const std::string log = westonFolder + "/weston.log";
    // Weston puts its socket into XDG_RUNTIME_DIR; clients are given its whole path.
    setenv("XDG_RUNTIME_DIR", folder, 1);
    // Headless backend with its X server, no idle timeout, and a fixed socket name inside the
    // folder set as XDG_RUNTIME_DIR above.
    westonPid = spawn({"weston", "--backend=headless-backend.so", "--xwayland", "--no-config", "--idle-time=0",
                       "--socket=wayland-pellum", "--width=" + std::to_string(screen.width()),
                       "--height=" + std::to_string(screen.height()), "--log=" + log},
                      -1, true);
    if (!westonPid) {
        stop();
        *error = QStringLiteral("weston could not be started (is the weston package installed?)");
        return false;
    }
    // Its X server's display, from its log: "xserver listening on display :N".
    std::string number;
    QElapsedTimer clock;
    clock.start();
    // The same clock runs on into the connection wait below, so its 30 s limit counts from
    // weston's start.
    while (number.empty() && clock.elapsed() < 15000) {
        // Weston has exited; westonPid is cleared so stop() does not wait on it.
        if (waitpid(westonPid, nullptr, WNOHANG) == westonPid) {
            westonPid = 0;
            break;
        }
        // The whole log is reread on each pass; "xserver listening on display :1" yields "1", with
        // the digits collected up to the first non-digit.
        QFile file(QString::fromStdString(log));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            const qsizetype at = text.indexOf("listening on display :");
            if (at >= 0) {
                qsizetype end = at + qsizetype(strlen("listening on display :"));
                while (end < text.size() && text[end] >= '0' && text[end] <= '9')
                    number += text[end++];
            }
        }
        if (number.empty())
            usleep(20000);
    }
    if (number.empty()) {
        QFile file(QString::fromStdString(log));
        // The last 600 bytes of the log go into the error message to show why it failed.
        const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll().right(600) : QByteArray();
        stop();
        *error = QStringLiteral("weston's X server did not come up (is the xwayland package installed?): %1")
                     .arg(QString::fromLocal8Bit(text));
        return false;
    }
    // Clients get the socket's full path, so they do not depend on XDG_RUNTIME_DIR.
    setenv("WAYLAND_DISPLAY", (westonFolder + "/wayland-pellum").c_str(), 1);
    setenv("DISPLAY", (':' + number).c_str(), 1);
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    // Unset so Qt picks its platform from the session rather than being held to xcb.
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("PELLUM_NULL_OUTPUT");
    setenv("PELLUM_NULL_AUDIO", "1", 1);
    const std::string bus = startBus();
    if (bus.empty()) {
        stop();
        *error = QStringLiteral("dbus-daemon could not be started (is the dbus-daemon package installed?)");
        return false;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    // Weston starts its X server at the first connection.
    while (!display()) {
        if (clock.elapsed() > 30000) {
            stop();
            *error = QStringLiteral("weston's X server does not take connections");
            return false;
        }
        usleep(50000);
    }
    return true;
}

// The shared connection closes first: Xlib's default I/O error handler ends the process when a
// server goes away under an open connection. The window manager and bus go before the servers they
// use; end() ignores pids that are 0, so stop() works after any partial start and when called
// twice.
void stop()
{
    if (input) {
        XCloseDisplay(input);
        input = nullptr;
    }
    end(wmPid);
    end(busPid);
    if (!busConfig.empty()) {
        unlink(busConfig.c_str());
        busConfig.clear();
    }
    end(xvfbPid);
    end(westonPid);
    if (!westonFolder.empty()) {
        QDir(QString::fromStdString(westonFolder)).removeRecursively();
        westonFolder.clear();
    }
}

// Tests for a grab by trying one: a grab that succeeds is released at once, and only
// AlreadyGrabbed, meaning another client holds the pointer, gives true.
bool pointerGrabbed()
{
    Display* d = display();
    if (!d)
        return false;
    const int r = XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                               None, CurrentTime);
    if (r == GrabSuccess)
        XUngrabPointer(d, CurrentTime);
    XSync(d, False);
    return r == AlreadyGrabbed;
}

// Follows the EWMH check window: the root's _NET_SUPPORTING_WM_CHECK names a window whose
// _NET_WM_NAME is the manager's name, read up to 64 longs (256 bytes). Empty when there is no
// manager or display.
QString windowManagerName()
{
    Display* d = display();
    if (!d)
        return QString();
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom wmName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    QString name;
    if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1) {
        const Window w = *reinterpret_cast<Window*>(data);
        // Freed before the second read reuses the pointer.
        XFree(data);
        data = nullptr;
        if (XGetWindowProperty(d, w, wmName, 0, 64, False, utf8, &type, &format, &count, &after, &data) == Success &&
            data)
            name = QString::fromUtf8(reinterpret_cast<char*>(data), int(count));
    }
    if (data)
        XFree(data);
    return name;
}

// XFixes gives the current cursor as ARGB values, one per long; the cursor counts as invisible
// when every alpha byte is 0. A pixel of 0x00FFFFFF counts as clear and 0xFF000000 does not. A
// cursor image with no pixels counts as invisible.
bool pointerInvisible()
{
    Display* d = display();
    int event = 0, error = 0;
    if (!d || !XFixesQueryExtension(d, &event, &error))
        return false;
    XFixesCursorImage* image = XFixesGetCursorImage(d);
    if (!image)
        return false;
    bool invisible = true;
    for (int i = 0; i < int(image->width) * int(image->height); ++i)
        invisible = invisible && (image->pixels[i] >> 24) == 0;
    XFree(image);
    return invisible;
}

namespace {

// The root window's property `name`, a list of windows.
QList<unsigned long> rootWindows(const char* name)
{
    // Reads up to 4096 items of type WINDOW; Xlib hands format-32 data back as longs, one per
    // window. A missing property gives an empty list.
    QList<unsigned long> out;
    Display* d = display();
    if (!d)
        return out;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False), 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        const auto* windows = reinterpret_cast<const Window*>(data);
        for (unsigned long i = 0; i < count; ++i)
            out << windows[i];
    }
    if (data)
        XFree(data);
    return out;
}

}  // namespace

unsigned long activeWindow()
{
    // 0 when no window is active or there is no display.
    const QList<unsigned long> w = rootWindows("_NET_ACTIVE_WINDOW");
    return w.isEmpty() ? 0 : w.first();
}

// Under EWMH this list runs from the bottom of the stack to the top.
QList<unsigned long> stackingOrder() { return rootWindows("_NET_CLIENT_LIST_STACKING"); }

// Reads up to 256 longs (1024 bytes) of UTF-8 text; count is in bytes, since the property has
// format 8.
QString windowName(unsigned long window)
{
    Display* d = display();
    if (!d || !window)
        return QString();
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    QString name;
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
        data)
        name = QString::fromUtf8(reinterpret_cast<char*>(data), int(count));
    if (data)
        XFree(data);
    return name;
}

// XGetGeometry gives the size, and translating the window's origin to the root gives its position
// on the screen; the border is not included. An empty rectangle means failure.
QRect windowGeometry(unsigned long window)
{
    Display* d = display();
    Window root = 0, child = 0;
    int x = 0, y = 0, gx = 0, gy = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!d || !XGetGeometry(d, window, &root, &x, &y, &w, &h, &border, &depth) ||
        !XTranslateCoordinates(d, window, root, 0, 0, &gx, &gy, &child))
        return QRect();
    return QRect(gx, gy, int(w), int(h));
}

namespace {

// Walks the whole tree depth-first, so a match comes before any matching descendants; the search
// continues below windows that are not viewable or do not match. Siblings come in XQueryTree's
// bottom-to-top order, and an empty part matches every viewable window.
void collectNamed(Display* d, Window w, const QString& part, QList<unsigned long>& out)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
            windowName(children[i]).contains(part))
            out << children[i];
        collectNamed(d, children[i], part, out);
    }
    if (children)
        XFree(children);
}

// Reads a window property; false when the window has none (or is gone).
bool readProperty(unsigned long window, const char* property, Atom* type, int* format, unsigned long* count,
                  unsigned char** data)
{
    Display* d = display();
    if (!d || !window)
        return false;
    // Cleared first so callers can free *data after a failed read without checking further.
    unsigned long after = 0;
    *data = nullptr;
    // Up to 1 << 22 longs of any type, in effect the whole property; the caller frees *data
    // whatever the result.
    return XGetWindowProperty(d, window, XInternAtom(d, property, False), 0, 1 << 22, False, AnyPropertyType,
                              type, format, count, &after, data) == Success &&
           *data && *type != None;
}

}  // namespace

QList<unsigned long> windowsTitled(const QString& part)
{
    QList<unsigned long> out;
    if (Display* d = display())
        collectNamed(d, DefaultRootWindow(d), part, out);
    return out;
}

QList<unsigned long> windowCardinals(unsigned long window, const char* property)
{
    QList<unsigned long> out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
    // Only format-32 properties are read; any other format gives an empty list.
    if (readProperty(window, property, &type, &format, &count, &data) && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);  // Xlib gives format 32 as longs
        for (unsigned long i = 0; i < count; ++i)
            out << items[i];
    }
    if (data)
        XFree(data);
    return out;
}

QByteArray windowText(unsigned long window, const char* property)
{
    QByteArray out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
    // Only format-8 properties are read; other formats give an empty array.
    if (readProperty(window, property, &type, &format, &count, &data) && format == 8)
        out = QByteArray(reinterpret_cast<const char*>(data), qsizetype(count));
    if (data)
        XFree(data);
    return out;
}

unsigned long rootPixmap(const char* property)
{
    Display* d = display();
    if (!d)
        return 0;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    // Takes the value only from a PIXMAP property with exactly one item; 0 otherwise.
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, property, False), 0, 1, False, XA_PIXMAP, &type,
                           &format, &count, &after, &data) == Success &&
        type == XA_PIXMAP && count == 1 && data)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return value;
}

namespace {
// Set by noteXError; callers clear it, install the handler, sync, and then check it.
bool xFailed = false;
// Records the error instead of letting Xlib's default handler print it and end the process.
int noteXError(Display*, XErrorEvent*)
{
    xFailed = true;
    return 0;
}
}  // namespace

QSize pixmapSize(unsigned long pixmap)
{
    Display* d = display();
    if (!d || !pixmap)
        return {};
    // XSync makes the server report a stale pixmap id while noteXError is still installed; the
    // previous handler is restored afterwards. A pixmap that is gone gives an empty size.
    xFailed = false;
    XErrorHandler before = XSetErrorHandler(noteXError);
    Window r;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    const bool ok = XGetGeometry(d, pixmap, &r, &x, &y, &w, &h, &border, &depth);
    XSync(d, False);
    XSetErrorHandler(before);
    return ok && !xFailed ? QSize(int(w), int(h)) : QSize();
}

// A drawable of 0 means the root window. Each pixel's low 24 bits are read as 0xRRGGBB with alpha
// forced opaque, matching the 24-bit depth start() asks for.
QImage drawableImage(unsigned long drawable, QSize size)
{
    Display* d = display();
    if (!d)
        return {};
    XImage* xi = XGetImage(d, drawable ? drawable : DefaultRootWindow(d), 0, 0, unsigned(size.width()),
                           unsigned(size.height()), AllPlanes, ZPixmap);
    if (!xi)
        return {};
    QImage out(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            out.setPixel(x, y, 0xFF000000 | (XGetPixel(xi, x, y) & 0xFFFFFF));
    XDestroyImage(xi);
    return out;
}

QImage windowImage(unsigned long window)
{
    Display* d = display();
    XWindowAttributes a;
    // Size comes from the window's attributes; windows without a size, or gone, give an empty
    // image.
    if (!d || !window || !XGetWindowAttributes(d, window, &a) || a.width <= 0 || a.height <= 0)
        return {};
    // A window that is not all on the screen cannot be read: an error, not an end of the suite.
    xFailed = false;
    XErrorHandler before = XSetErrorHandler(noteXError);
    XImage* xi = XGetImage(d, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    XSync(d, False);
    XSetErrorHandler(before);
    if (!xi || xFailed) {
        if (xi)
            XDestroyImage(xi);
        return {};
    }
    QImage out(a.width, a.height, QImage::Format_RGB32);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            out.setPixel(x, y, 0xFF000000 | (XGetPixel(xi, x, y) & 0xFFFFFF));
    XDestroyImage(xi);
    return out;
}

unsigned long holdRootPixmap(const char* property, QSize size)
{
    Display* d = display();
    if (!d)
        return 0;
    // The pixmap has the root's depth, undefined contents, and is owned by the shared connection,
    // so closing it in stop() frees it.
    Pixmap p = XCreatePixmap(d, DefaultRootWindow(d), unsigned(size.width()), unsigned(size.height()),
                             unsigned(DefaultDepth(d, DefaultScreen(d))));
    // The pixmap id is stored as a single 32-bit item, the form rootPixmap() reads.
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, property, False), XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&p), 1);
    XSync(d, False);
    return p;
}

}  // namespace XSession

namespace XInput {

namespace {

// Counts the changes of the root window's marker property that reach the application's connection (Qt
// watches the root window's properties).
class MarkerWatch : public QAbstractNativeEventFilter {
public:
    // The marker property's atom, set once by settle().
    unsigned long atom = 0;
    // Notifications of the marker seen so far; settle() compares this with the number it has sent.
    quint64 seen = 0;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        // Only Qt's xcb platform delivers events of this type.
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of response_type marks events sent with SendEvent and is masked off.
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t*>(e)->atom == atom)
            ++seen;
        // Never consumes the event, so Qt still handles it.
        return false;
    }
};

// Processes the application's events until a pass finds none (a timer due at every pass ends it after a
// while).
void processUntilIdle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // At most 200 passes; processEvents() returns false when a pass handled nothing, which ends
    // the loop.
    for (int pass = 0; pass < 200; ++pass) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

}  // namespace

// What the input calls give the window manager after the round trip: it may hold a grab on a window
// (a click that focuses it) and pass the event on only then, which no round trip of ours waits for. The
// window manager is not built with the sanitizers, so this span is not scaled with the suites' waits:
// an input call takes as long in either lane, and a test that sends input from inside a timed loop
// sees the same timing.
constexpr int kWindowManagerMs = 60;

void settle()
{
    // Created once and installed for the rest of the process; the counter numbers every marker
    // sent since then.
    static MarkerWatch* watch = nullptr;
    static quint64 sent = 0;
    // On other platforms the application's events do not arrive through this X connection, so the
    // marker could never be seen and only the event processing below runs.
    Display* d = QGuiApplication::platformName() == QLatin1String("xcb") ? display() : nullptr;
    if (d && !watch) {
        watch = new MarkerWatch;  // for the rest of the suite
        watch->atom = XInternAtom(d, "_PELLUM_TEST_SETTLE", False);
        QCoreApplication::instance()->installNativeEventFilter(watch);
    }
    if (d) {
        // The server handles this connection's requests in order: once the application has heard of the
        // marker, it has been sent every event that the requests before it caused.
        const long n = long(++sent);
        XChangeProperty(d, DefaultRootWindow(d), Atom(watch->atom), XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&n), 1);
        XSync(d, False);
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        // Without the timer, a wait with WaitForMoreEvents could sleep past the deadline when no
        // event comes.
        QTimer wake;  // the wait below wakes at least this often to look at the clock
        wake.start(50);
        QElapsedTimer clock;
        clock.start();
        // Bounded by scaledMs(5000); a marker that never returns only produces the warning below.
        while (dispatcher && watch->seen < sent && clock.elapsed() < scaledMs(5000))
            dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (watch->seen < sent)
            qWarning("XInput::settle: the marker did not come back through the server");
    }
    processUntilIdle();
}

// settle(), then `realMs` milliseconds of events, as they are.
static void settleFor(int realMs)
{
    settle();
    // qWait keeps processing events during the wait.
    QTest::qWait(realMs);
    processUntilIdle();
}

// Here the span is scaled, unlike the fixed kWindowManagerMs the input calls pass to settleFor().
void settle(int ms) { settleFor(scaledMs(ms)); }

void moveTo(const QPoint& global)
{
    if (Display* d = display()) {
        // Screen -1 makes XTest use the current screen.
        XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
        XSync(d, False);
    }
    settleFor(kWindowManagerMs);
}

void press(int button)
{
    if (Display* d = display()) {
        XTestFakeButtonEvent(d, unsigned(button), True, CurrentTime);
        XSync(d, False);
    }
    settleFor(kWindowManagerMs);
}

void release(int button)
{
    if (Display* d = display()) {
        XTestFakeButtonEvent(d, unsigned(button), False, CurrentTime);
        XSync(d, False);
    }
    settleFor(kWindowManagerMs);
}

// Press and release each settle in turn, so the window manager and the application see them as
// separate events.
void click(int button)
{
    press(button);
    release(button);
}

// Press and release go out in one batch, with one wait after both.
void quickClick(int button)
{
    if (Display* d = display()) {
        XTestFakeButtonEvent(d, unsigned(button), True, CurrentTime);
        XTestFakeButtonEvent(d, unsigned(button), False, CurrentTime);
        XSync(d, False);
    }
    settleFor(kWindowManagerMs);
}

// Both clicks are sent together so they fall within a double-click interval; the wait covers two
// clicks.
void doubleClick(int button)
{
    if (Display* d = display()) {
        for (int i = 0; i < 2; ++i) {
            XTestFakeButtonEvent(d, unsigned(button), True, CurrentTime);
            XTestFakeButtonEvent(d, unsigned(button), False, CurrentTime);
        }
        XSync(d, False);
    }
    settleFor(2 * kWindowManagerMs);
}

void key(const QString& keysym)
{
    Display* d = display();
    if (!d)
        return;
    // Names such as "Return" go through XStringToKeysym; an unknown name, or a keysym absent from
    // the keymap, gives code 0, and then nothing is sent, though the call still settles.
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym.toLatin1().constData()));
    if (code) {
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        XSync(d, False);
    }
    settleFor(kWindowManagerMs);
}

void keyChord(const QStringList& keysyms)
{
    Display* d = display();
    if (!d)
        return;
    QList<KeyCode> codes;
    for (const QString& k : keysyms)
        codes << XKeysymToKeycode(d, XStringToKeysym(k.toLatin1().constData()));
    // Keys go down in list order and come up in reverse: {"Control_L", "c"} presses Control, then
    // c, releases c, then Control.
    for (const KeyCode code : codes)
        XTestFakeKeyEvent(d, code, True, CurrentTime);
    for (auto it = codes.crbegin(); it != codes.crend(); ++it)
        XTestFakeKeyEvent(d, *it, False, CurrentTime);
    XSync(d, False);
    settleFor(kWindowManagerMs);
}

}  // namespace XInput

namespace XScreen {

// Counts the distinct saturated colours in area, which is clipped to the image, sampling every
// third pixel in each direction. Each channel above 170 is on and below 70 is off; a pixel with
// any channel in between is skipped. The bits make a code: (255, 20, 20) is 4 and (200, 200, 20)
// is 6. Black (0) and white (7) are left out, so the result is between 0 and 6.
int barColours(const QImage& image, const QRect& area)
{
    auto level = [](int v) { return v > 170 ? 1 : v < 70 ? 0 : -1; };
    QSet<int> seen;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); y += 3)
        for (int x = r.left(); x <= r.right(); x += 3) {
            const QRgb c = image.pixel(x, y);
            const int red = level(qRed(c)), green = level(qGreen(c)), blue = level(qBlue(c));
            if (red < 0 || green < 0 || blue < 0)
                continue;
            const int code = red * 4 + green * 2 + blue;
            if (code != 0 && code != 7)  // neither black nor white
                seen.insert(code);
        }
    return int(seen.size());
}

}  // namespace XScreen

// --- a drag from another client ---

// The client runs on a thread of its own, so that it answers the target's request for the files while
// the application's thread waits for them inside its own event handling.
struct XDragSource::Client {
    // The client's own connection, used only on its thread once that thread runs.
    Display* d = nullptr;
    // A 1×1 window that is never mapped; it owns XdndSelection and is named in l[0] of every
    // message.
    Window source = 0;
    Window target = 0;  // the window told of the drag, 0 when none
    // The text/uri-list payload: each URI followed by CRLF.
    QByteArray data;
    Atom aware, enter, position, status, leave, dropAtom, finished, selection, uriList, copy;

    // Guards only the command queue; the counters are atomics, read by the test's thread.
    std::mutex lock;
    std::deque<std::function<void()>> commands;  // run on the client's thread
    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};       // XdndStatus messages seen
    std::atomic<bool> lastAccept{false};
    std::atomic<int> finishes{0};      // XdndFinished messages seen
    std::atomic<bool> finishAccept{false};
    std::atomic<int> fetches{0};       // requests for the files answered
    std::thread thread;

    // XDND messages carry the source window in l[0]; XFlush sends the message at once without
    // waiting for a reply.
    void send(Window to, Atom type, long l1, long l2, long l3, long l4)
    {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.display = d;
        ev.xclient.window = to;
        ev.xclient.message_type = type;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = long(source);
        ev.xclient.data.l[1] = l1;
        ev.xclient.data.l[2] = l2;
        ev.xclient.data.l[3] = l3;
        ev.xclient.data.l[4] = l4;
        XSendEvent(d, to, False, NoEventMask, &ev);
        XFlush(d);
    }

    // The window that takes drags under a point of the screen: the innermost window there that
    // carries XdndAware, with the version it speaks.
    Window awareAt(int x, int y, long* version)
    {
        // Descends from the root for up to 16 levels, each step finding the child under the point,
        // and keeps the deepest window that has XdndAware, with its first value as the version. 0
        // when none has it.
        const Window root = DefaultRootWindow(d);
        Window parent = root, found = 0;
        for (int depth = 0; depth < 16; ++depth) {
            Window child = 0;
            int cx = 0, cy = 0;
            if (!XTranslateCoordinates(d, root, parent, x, y, &cx, &cy, &child))
                break;
            if (!child)
                break;
            Atom type = 0;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* prop = nullptr;
            if (XGetWindowProperty(d, child, aware, 0, 1, False, AnyPropertyType, &type, &format, &n, &after, &prop) ==
                    Success &&
                prop && n == 1) {
                found = child;
                *version = *reinterpret_cast<long*>(prop);
            }
            if (prop)
                XFree(prop);
            parent = child;
        }
        return found;
    }

    void moveTo(int x, int y)
    {
        long version = 0;
        const Window under = awareAt(x, y, &version);
        // When the window under the point changes, the old one gets XdndLeave and the new one
        // XdndEnter, with the version (capped at 5) in the top byte of l[1] and the single offered
        // type in l[2]; version 5 gives 0x05000000.
        if (under != target) {
            if (target)
                send(target, leave, 0, 0, 0, 0);
            target = under;
            if (target)
                send(target, enter, long(qMin(5L, version)) << 24, long(uriList), 0, 0);
        }
        // The point is packed as x << 16 | y: (100, 50) becomes 0x00640032.
        if (target)
            send(target, position, 0, (long(x) << 16) | long(y), CurrentTime, long(copy));
        else
            answers.fetch_add(1);  // no window to answer
    }

    void handle(XEvent& ev)
    {
        // Bit 0 of l[1] holds the target's accept flag in both XdndStatus and XdndFinished.
        if (ev.type == ClientMessage && ev.xclient.message_type == status) {
            lastAccept = (ev.xclient.data.l[1] & 1) != 0;
            answers.fetch_add(1);
        } else if (ev.type == ClientMessage && ev.xclient.message_type == finished) {
            finishAccept = (ev.xclient.data.l[1] & 1) != 0;
            finishes.fetch_add(1);
        } else if (ev.type == SelectionRequest) {
            const XSelectionRequestEvent& r = ev.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = d;
            reply.xselection.requestor = r.requestor;
            reply.xselection.selection = r.selection;
            reply.xselection.target = r.target;
            reply.xselection.time = r.time;
            reply.xselection.property = None;
            // Only a request for text/uri-list that names a property is served; any other request
            // gets a reply whose property is None, which refuses it.
            if (r.target == uriList && r.property != None) {
                XChangeProperty(d, r.requestor, r.property, uriList, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
                reply.xselection.property = r.property;
                fetches.fetch_add(1);
            }
            XSendEvent(d, r.requestor, False, NoEventMask, &reply);
            XFlush(d);
        }
    }

    void run()
    {
        // Commands are swapped out under the lock and run outside it, so post() never waits on an
        // X call; events are then drained, with a 2 ms pause per round. Commands still queued when
        // stop is set are never run.
        while (!stop) {
            std::deque<std::function<void()>> now;
            {
                std::lock_guard<std::mutex> g(lock);
                now.swap(commands);
            }
            for (auto& f : now)
                f();
            while (XPending(d)) {
                XEvent ev;
                XNextEvent(d, &ev);
                handle(ev);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Called from the test's thread; the command runs on the client's thread at its next round.
    void post(std::function<void()> f)
    {
        std::lock_guard<std::mutex> g(lock);
        commands.push_back(std::move(f));
    }
};

XDragSource::XDragSource(const QStringList& uris) : c(new Client)
{
    // If no connection can be made no thread starts, and ready() stays false.
    c->d = XOpenDisplay(nullptr);
    if (!c->d)
        return;
    for (const QString& u : uris)
        c->data += u.toUtf8() + "\r\n";
    auto atom = [this](const char* name) { return XInternAtom(c->d, name, False); };
    c->aware = atom("XdndAware");
    c->enter = atom("XdndEnter");
    c->position = atom("XdndPosition");
    c->status = atom("XdndStatus");
    c->leave = atom("XdndLeave");
    c->dropAtom = atom("XdndDrop");
    c->finished = atom("XdndFinished");
    c->selection = atom("XdndSelection");
    c->uriList = atom("text/uri-list");
    c->copy = atom("XdndActionCopy");
    // Placed off-screen at (-10, -10); the window is only an id for the selection and the
    // messages.
    c->source = XCreateSimpleWindow(c->d, DefaultRootWindow(c->d), -10, -10, 1, 1, 0, 0, 0);
    // Owning XdndSelection means the target's request for the data comes to this client.
    XSetSelectionOwner(c->d, c->selection, c->source, CurrentTime);
    // Ownership is settled before the thread takes over the connection.
    XSync(c->d, False);
    // Started last, once every field it reads has been set.
    c->thread = std::thread([this] { c->run(); });
}

XDragSource::~XDragSource()
{
    // The thread is joined before the connection it uses is closed.
    if (c->thread.joinable()) {
        c->stop = true;
        c->thread.join();
    }
    if (c->d) {
        XDestroyWindow(c->d, c->source);
        XCloseDisplay(c->d);
    }
    delete c;
}

// True only with a connection and a running thread.
bool XDragSource::ready() const { return c->d && c->thread.joinable(); }

void XDragSource::moveTo(const QPoint& global)
{
    if (!ready())
        return;
    // Records the answer count, then waits, with a limit of 2000 given to waitFor, for the
    // target's XdndStatus; moves with no target count an answer at once. XInput::settle() then
    // lets the application finish its own handling.
    const int before = c->answers;
    c->post([this, global] { c->moveTo(global.x(), global.y()); });
    waitFor([&] { return c->answers != before; }, 2000);
    XInput::settle();
}

// The accept flag of the last XdndStatus received.
bool XDragSource::accepted() const { return c->lastAccept; }

bool XDragSource::drop()
{
    if (!ready())
        return false;
    const int before = c->finishes;
    // XdndDrop goes only to a window that took the drag; without one no XdndFinished comes and the
    // wait runs out.
    c->post([this] {
        if (c->target)
            c->send(c->target, c->dropAtom, 0, CurrentTime, 0, 0);
    });
    waitFor([&] { return c->finishes != before; }, 5000);
    XInput::settle();
    // True only when XdndFinished arrived and reported acceptance, and the files were fetched at
    // least once since construction.
    return c->finishes != before && c->finishAccept && c->fetches > 0;
}
