#include "platform/sessionend.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <optional>
#include <utility>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace SessionEnd {
namespace {

int wakeFds[2] = {-1, -1};  // the handler writes to [0], the loop reads [1]

std::function<void(const std::function<bool()>&)>& callback()
{
    static std::function<void(const std::function<bool()>&)> f;
    return f;
}

// Async-signal-safe: one byte into the socket, errno kept.
void onSignal(int sig)
{
    const int saved = errno;
    const char c = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[0], &c, 1);
    errno = saved;
}

void run(const std::function<bool()>& mayAsk)
{
    if (callback())
        callback()(mayAsk);
}

bool looping = false;                // exec() runs
std::function<void()>& endWaiting()  // an end on its way to exec()
{
    static std::function<void()> f;
    return f;
}

void install()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0) {
        qWarning("PellumPlayer: no socket pair for the session's end: %s", strerror(errno));
        return;
    }
    // A full socket never blocks the handler: one byte waiting is wake enough.
    ::fcntl(wakeFds[0], F_SETFL, ::fcntl(wakeFds[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(wakeFds[1], F_SETFL, ::fcntl(wakeFds[1], F_GETFL) | O_NONBLOCK);
    auto* notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, qGuiApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qGuiApp, [] {
        char buf[64];
        while (::read(wakeFds[1], buf, sizeof buf) > 0) {
        }
        if (callback())
            endFromTheTop([] { run([] { return false; }); });
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // Ctrl-C (SIGINT) and Ctrl-\ (SIGQUIT) in a terminal end the player as the session's end does, with
    // the list saved.
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        ::sigaction(sig, &sa, nullptr);
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qGuiApp, [](QSessionManager& manager) {
        // The manager is asked once, when the exit first wants to show something.
        std::optional<bool> allowed;
        run([&] {
            if (!allowed)
                allowed = manager.allowsErrorInteraction();
            return *allowed;
        });
        if (allowed)
            manager.release();
    });
}

}  // namespace

void watch(std::function<void(const std::function<bool()>& mayAsk)> ends)
{
    static bool installed = false;
    callback() = std::move(ends);
    if (!installed) {
        installed = true;
        install();
    }
}

int exec()
{
    looping = true;
    const int code = QCoreApplication::exec();
    looping = false;
    if (const std::function<void()> end = std::exchange(endWaiting(), nullptr)) {
        // Nothing is on the stack but this: the end may release every window.
        end();
        // What the end released goes now, as it would have in the loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return code;
}

void endFromTheTop(std::function<void()> end)
{
    if (!looping) {
        end();
        return;
    }
    if (endWaiting())
        return;
    endWaiting() = std::move(end);
    // Ends the main loop and every loop inside it (message boxes, menus); a road that yields to events
    // goes on to its end first.
    QCoreApplication::exit(0);
}

}  // namespace SessionEnd
