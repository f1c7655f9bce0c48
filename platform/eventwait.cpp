#include "platform/eventwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace EventWait {

void next(int ms)
{
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    // Waiting for events blocks until one comes; the timer's own event ends the wait when none does.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void forMs(int ms)
{
    QElapsedTimer clock;
    clock.start();
    qint64 left = ms;
    do {
        next(int(left));
        left = ms - clock.elapsed();
    } while (left > 0);
}

}  // namespace EventWait
