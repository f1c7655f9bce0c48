#include "tests/support/slowlooks.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <time.h>

namespace {

// The prefix and delay of the SlowLooks alive (one at a time), read by the looks on any thread.
std::mutex watchLock;
QByteArray watched;
int delayMs = 0;
std::atomic<bool> watching{false};
std::atomic<int> looks{0};

void seen(const char* path)
{
    if (!watching.load() || !path)
        return;
    int delay = 0;
    {
        const std::lock_guard<std::mutex> lock(watchLock);
        if (watched.isEmpty() || std::strncmp(path, watched.constData(), size_t(watched.size())) != 0)
            return;
        delay = delayMs;
    }
    ++looks;
    if (delay > 0) {
        const timespec wait{delay / 1000, long(delay % 1000) * 1000000L};
        ::nanosleep(&wait, nullptr);
    }
}

// The buffer is the C library's business: it is passed on as it came.
using StatCall = int (*)(const char*, void*);

StatCall next(const char* name)
{
    return reinterpret_cast<StatCall>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// The looks of this program's code, by the names the C library gives them (stat64 is stat's other name).
// <sys/stat.h> is not included here, so that these stand as plain C functions whatever its declarations.
extern "C" {
int stat(const char* path, void* st)
{
    static const StatCall call = next("stat");
    seen(path);
    return call(path, st);
}
int lstat(const char* path, void* st)
{
    static const StatCall call = next("lstat");
    seen(path);
    return call(path, st);
}
int stat64(const char* path, void* st)
{
    static const StatCall call = next("stat64");
    seen(path);
    return call(path, st);
}
int lstat64(const char* path, void* st)
{
    static const StatCall call = next("lstat64");
    seen(path);
    return call(path, st);
}
}

SlowLooks::SlowLooks(const QString& prefix, int delay)
{
    const std::lock_guard<std::mutex> lock(watchLock);
    watched = prefix.toUtf8();
    delayMs = delay;
    looks = 0;
    watching = true;
}

SlowLooks::~SlowLooks()
{
    const std::lock_guard<std::mutex> lock(watchLock);
    watching = false;
    watched.clear();
}

int SlowLooks::count() const { return looks.load(); }
