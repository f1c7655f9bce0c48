#pragma once
// A bound on how long one step of a test may take, for the steps that must never hold a window (a huge
// line read, a menu of huge entries shown): a second, times the time scale, from the clock's start or
// its last restart().
#include "testenv.h"

#include <QElapsedTimer>
#include <QString>
#include <QTest>

class StepClock {
public:
    StepClock() { t_.start(); }
    void restart() { t_.restart(); }
    // Empty when the step took less than the bound, else "<step> after N ms".
    QString late(const QString& step) const
    {
        const qint64 ms = t_.elapsed();
        return ms < scaledMs(1000) ? QString() : QStringLiteral("%1 after %2 ms").arg(step).arg(ms);
    }

private:
    QElapsedTimer t_;
};

// Fails the test when the step timed by `clock` since its last start took the bound or longer.
#define VERIFY_QUICK(clock, step)                                   \
    do {                                                            \
        const QString late_ = (clock).late(QStringLiteral(step));   \
        QVERIFY2(late_.isEmpty(), qPrintable(late_));               \
    } while (false)
