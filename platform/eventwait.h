#pragma once
// Waits that go on handling the window's events (DoEvents while time passes) and let the process sleep
// while none comes: a key or a click acts at once, and nothing spins between them.
namespace EventWait {

// Handles the events that come, sleeping while none is pending, until some have been handled or `ms`
// milliseconds have passed; with `ms` <= 0 it handles the pending ones only.
void next(int ms);

// Handles events as they come until `ms` milliseconds have passed (the pending ones at least once).
// Whatever the events do, windows that go away included, is the caller's to look at afterwards.
void forMs(int ms);

}  // namespace EventWait
