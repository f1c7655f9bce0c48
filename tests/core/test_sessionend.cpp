// The session's end: SIGTERM, SIGHUP, SIGINT (Ctrl-C) and SIGQUIT reach the program as one call from the
// event loop.
#include "platform/sessionend.h"
#include "tests/support/testenv.h"

#include <QEventLoop>
#include <QtTest>
#include <csignal>

class SessionEndTest : public QObject {
    Q_OBJECT
private slots:
    void signalsWakeTheLoop_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGQUIT") << int(SIGQUIT);
    }
    void signalsWakeTheLoop()
    {
        QFETCH(int, sig);
        int calls = 0;
        bool mayAsk = true;
        SessionEnd::watch([&](const std::function<bool()>& ask) {
            ++calls;
            mayAsk = ask();
        });
        ::raise(sig);
        ::raise(sig);
        // The handler only wakes the loop: nothing has run yet.
        QCOMPARE(calls, 0);
        QVERIFY(waitFor([&] { return calls > 0; }));
        QVERIFY(!mayAsk);  // after a signal nobody is there to answer
        // Two signals before the loop woke are one end.
        QTest::qWait(scaledMs(50));
        QCOMPARE(calls, 1);
        SessionEnd::watch(nullptr);
        ::raise(sig);
        QTest::qWait(scaledMs(50));  // no one watching: the program lives on
        QCOMPARE(calls, 1);
    }

    // Under the main loop, an end that comes while a road yields to events (a handler that handles events
    // on its way, a message box's loop inside it) does not run inside the road, which would go on with
    // what the end released: every loop ends, the road goes on to its end, and then the end runs; the main
    // loop is over.
    void endWaitsForTheRoadThatYields_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("a road that handles events") << false;
        QTest::newRow("a modal loop inside it") << true;
    }
    void endWaitsForTheRoadThatYields()
    {
        QFETCH(bool, modal);
        QStringList steps;
        // As the player's exit does, the end ends the event loop.
        SessionEnd::watch([&](const std::function<bool()>& ask) {
            steps << (ask() ? "end, asking" : "end");
            QCoreApplication::exit(0);
        });
        QElapsedTimer modalClock;
        QTimer::singleShot(0, [&] {
            steps << "road begins";
            ::raise(SIGTERM);
            if (modal) {
                // Nobody answers the box: the end closes it.
                QEventLoop box;
                QTimer::singleShot(scaledMs(5000), &box, &QEventLoop::quit);
                modalClock.start();
                box.exec();
                steps << QStringLiteral("box closed after %1 s").arg(modalClock.elapsed() / 1000);
            }
            // Events are handled for a while on the way, as a long draw does; the signal's wake comes in.
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 200)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            steps << "road ends";
        });
        SessionEnd::exec();
        steps << "main loop over";
        QStringList expected{"road begins"};
        if (modal)
            expected << "box closed after 0 s";
        expected << "road ends" << "end" << "main loop over";
        QCOMPARE(steps, expected);
        SessionEnd::watch(nullptr);
    }
};

QTEST_MAIN(SessionEndTest)
#include "test_sessionend.moc"
