#include "player/module1.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    const int code = Module1::run(argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build looks for leaks here, once the player's own work is over, and not at the exit
    // proper: there Qt's own threads (the D-Bus connection's) are ended by the library's teardown while
    // the leak checker runs, and what such a thread held in its last moment is reported as lost.
    __lsan_do_leak_check();
#endif
    return code;
}
