#pragma once
// The end of the desktop session as one call on the event loop: SIGTERM, SIGHUP, SIGINT and SIGQUIT (whose
// handler only wakes the loop) and the session manager's request to save at logout.
#include <functional>

namespace SessionEnd {

// From now on `ends` runs on the GUI thread, from the event loop, whenever the session ends. Its argument
// says whether the user may be asked something: never after a signal; at the session manager's request
// as far as the manager lets the program interact (asked only when called). A QGuiApplication must exist.
void watch(std::function<void(const std::function<bool()>& mayAsk)> ends);

// Runs the application's event loop until the program ends (in place of QCoreApplication::exec) and
// returns its code. While it runs, an end does not run from wherever events are handled at that moment:
// a road that yields to events on its way (the switch between the modes, Shuffle's long draw, a list
// read, a message box's own loop) would go on with the windows the end released. Every event loop is
// told to end instead, and the end runs from here, once every such road has come back.
int exec();

// Runs `end` as a signal's end runs: from exec() once every road has come back to it, after which exec()
// returns; at once where exec() does not run (the start-up, or a caller that handles the events itself).
// While one end is on its way, another is the same end and is dropped.
void endFromTheTop(std::function<void()> end);

}  // namespace SessionEnd
