// The session's end: SIGTERM, SIGHUP, SIGINT (Ctrl-C) and SIGQUIT reach the program as one call from the
// event loop.
#include "platform/sessionend.h"
#include "tests/support/testenv.h"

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
};

QTEST_MAIN(SessionEndTest)
#include "test_sessionend.moc"
