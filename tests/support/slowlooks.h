#pragma once
// A slow disk for the looks at files (stat and lstat) that this program's own code makes: while a
// SlowLooks lives, each look at a path that begins with its prefix is counted and takes `delayMs` longer,
// as on a network share or a sleeping disk. Every other look goes to the C library as ever. The looks are
// caught by name in this program (no preload), so only the program's own calls are seen; calls a shared
// library makes to the C library inside itself are not.
//
//   SlowLooks slow(folder + "/song", 2);   // each look at a row's file takes 2 ms more
//   ... import the list ...
//   QCOMPARE(slow.count(), 0);
#include <QString>

class SlowLooks {
public:
    SlowLooks(const QString& prefix, int delayMs);
    ~SlowLooks();
    SlowLooks(const SlowLooks&) = delete;
    SlowLooks& operator=(const SlowLooks&) = delete;

    // The looks at paths under the prefix so far.
    int count() const;
};
