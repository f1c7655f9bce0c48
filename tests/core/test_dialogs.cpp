// The dialogs service with the suites' scripted stand-in put in: scripted answers, the offscreen fallback,
// and the filter translation.
#include "platform/dialogs.h"
#include "tests/support/standins.h"

#include <QApplication>
#include <QtTest>

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so an answer one case left unused cannot
    // reach the next.
    void init() { Dialogs::clearScript(); }

    void scriptedAnswersAreTakenInOrder()
    {
        // Each dialog takes the oldest queued answer, so the four calls below must come in this
        // same order.
        Dialogs::answer(Dialogs::Yes);
        Dialogs::answer(QStringLiteral("http://example.org/a.rm"));
        Dialogs::answer(QStringLiteral("/m/x.mp3"));
        Dialogs::answer(QStringLiteral("Secret"));
        QCOMPARE(Dialogs::MsgBox("Sure?", Dialogs::YesNo), int(Dialogs::Yes));
        QCOMPARE(Dialogs::InputBox("Please enter a URL for play", "PellumPlayer"),
                 QStringLiteral("http://example.org/a.rm"));
        QCOMPARE(Dialogs::ShowOpen("Media Files|*.wav", Dialogs::Explorer | Dialogs::AllowMultiSelect),
                 QStringLiteral("/m/x.mp3"));
        QCOMPARE(Dialogs::PasswordBox("Please enter the password", "PellumPlayer"), QStringLiteral("Secret"));
        QCOMPARE(Dialogs::shown().size(), 4);
        QCOMPARE(Dialogs::shown().at(1).kind, QStringLiteral("input"));
        // The flags are recorded as the integer ShowOpen was given, here Explorer |
        // AllowMultiSelect.
        QCOMPARE(Dialogs::shown().at(2).flags, 524800);
        QCOMPARE(Dialogs::shown().at(3).kind, QStringLiteral("password"));
        QCOMPARE(Dialogs::shown().at(3).title, QStringLiteral("PellumPlayer"));
    }

    // Files chosen together come back as the folder that holds them all, then each file's path from there
    // on, in the order chosen: the folder, a "/" and each part name each chosen file.
    void chosenFilesAnswerFolderAndParts_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("answer");
        // Both files lie in "/m", so the answer is "/m", then "b.wav" and "a.wav" in the order
        // chosen, not sorted.
        QTest::newRow("one folder") << QStringList{"/m/b.wav", "/m/a.wav"} << QStringList{"/m", "b.wav", "a.wav"};
        QTest::newRow("two folders") << QStringList{"/m/a/x.wav", "/m/b/y.wav", "/m/a/z.wav"}
                                     << QStringList{"/m", "a/x.wav", "b/y.wav", "a/z.wav"};
        // "/m/ab" and "/m/a" share the text "/m/a", but the shared folder is "/m", so folders are
        // compared by whole names.
        QTest::newRow("a folder named as the start of another") << QStringList{"/m/ab/x.wav", "/m/a/y.wav"}
                                                                << QStringList{"/m", "ab/x.wav", "a/y.wav"};
        QTest::newRow("nothing shared but the root") << QStringList{"/x.wav", "/m/y.wav"}
                                                     << QStringList{"/", "x.wav", "m/y.wav"};
        // A single file comes back as its full path, not split into a folder and a name.
        QTest::newRow("one file") << QStringList{"/m/a.wav"} << QStringList{"/m/a.wav"};
    }
    void chosenFilesAnswerFolderAndParts()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, answer);
        Dialogs::answer(chosen);
        // The expected answer is joined with NUL characters, for example "/m", NUL, "b.wav", NUL,
        // "a.wav".
        QCOMPARE(Dialogs::ShowOpen("Media Files|*.wav", Dialogs::Explorer | Dialogs::AllowMultiSelect),
                 answer.join(QChar(0)));
        // A dialog that takes one file takes the first.
        Dialogs::answer(chosen);
        QCOMPARE(Dialogs::ShowOpen("Media Files|*.wav"), chosen.first());
    }

    // Nothing is queued, so each dialog cancels: text dialogs give an empty string, a Yes/No box
    // gives No and an OK-only box gives OK.
    void unansweredDialogsCancelOffscreen()
    {
        QCOMPARE(Dialogs::InputBox("Name?"), QString());
        QCOMPARE(Dialogs::PasswordBox("Password?"), QString());
        QCOMPARE(Dialogs::ShowSave("PellumPlayer List(*.pellum)|*.pellum", Dialogs::OverwritePrompt), QString());
        QCOMPARE(Dialogs::MsgBox("Delete?", Dialogs::YesNo), int(Dialogs::No));
        QCOMPARE(Dialogs::MsgBox("Note", Dialogs::OKOnly), int(Dialogs::OK));
    }

    void filterTranslation_data()
    {
        QTest::addColumn<QString>("vb");
        QTest::addColumn<QString>("qt");
        // In the result, "|" splits each description from its patterns, ";" between patterns
        // becomes a space, "*.*" becomes "*", and groups are joined by ";;".
        QTest::newRow("two groups") << "Media Files|*.wav;*.mp3|All Files|*.*"
                                    << "Media Files (*.wav *.mp3);;All Files (*)";
        // A description that already names its patterns is not given them twice; only a space is
        // put before its parenthesis.
        QTest::newRow("description with patterns") << "PellumPlayer List(*.pellum;*.m3u;*.pls)|*.pellum;*.m3u;*.pls"
                                                    << "PellumPlayer List (*.pellum *.m3u *.pls)";
    }
    void filterTranslation()
    {
        QFETCH(QString, vb);
        QFETCH(QString, qt);
        QCOMPARE(Dialogs::qtFilter(vb), qt);
    }
};

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
