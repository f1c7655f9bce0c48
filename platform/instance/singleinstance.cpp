#include "platform/instance/singleinstance.h"

#include "userfiles/userfolders.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace SingleInstance {
namespace {

// A message is its length (four bytes, most significant first) and its bytes; the player that takes it
// answers with this one byte.
constexpr char kTaken = '1';
constexpr quint32 kLongestMessage = 1 << 20;
// How long a start waits for the player that runs to take its message (its answering thread is never
// held up, so a player that has not answered by then hangs as a whole), and how long that player waits
// for a message that has begun to come.
constexpr int kAnswerWait = 5000;
constexpr int kMessageWait = 5000;
// A player that is ending may still accept a connection it never answers: the start tries again, and
// once that player is gone it becomes the player itself.
constexpr int kAttempts = 5;
constexpr int kPauseBetweenAttempts = 200;

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The lock that puts starts in turn while one of them looks for a player and, finding none, listens.
class TurnLock {
public:
    explicit TurnLock(const QString& path)
    {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            error_ = errnoText();
            return;
        }
        int rc;
        do
            rc = ::flock(fd_, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            error_ = errnoText();
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~TurnLock() { unlock(); }
    TurnLock(const TurnLock&) = delete;
    TurnLock& operator=(const TurnLock&) = delete;
    bool held() const { return fd_ >= 0; }
    QString error() const { return error_; }
    // Closing the file lets the next start in; so does the end of the process, however it ends.
    void unlock()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    QString error_;
};

// The player's end of the socket: a thread of its own that takes every start's message and answers it at
// once, whatever the window thread is doing (a long handler, a message box), and queues the messages
// for the window thread in the order the starts connected, which is the order their turns came.
class Answerer final : public QThread {
public:
    Answerer(QString path, std::function<void(const QByteArray&)> received)
        : path_(std::move(path)), received_(std::move(received))
    {
    }
    ~Answerer() override
    {
        quit();
        wait();
    }

    // Starts the thread and listens; false with the reason in `error` when the socket cannot be had.
    bool begin(QString* error)
    {
        std::future<QString> listening = ready_.get_future();
        start();
        const QString why = listening.get();
        if (why.isEmpty())
            return true;
        wait();
        *error = why;
        return false;
    }

protected:
    void run() override
    {
        QLocalServer server;
        if (!server.listen(path_)) {
            ready_.set_value(QStringLiteral("%1 cannot be listened on: %2").arg(path_, server.errorString()));
            return;
        }
        QObject::connect(&server, &QLocalServer::newConnection, &server, [this, &server] {
            while (QLocalSocket* peer = server.nextPendingConnection())
                serve(peer);
        });
        ready_.set_value(QString());
        exec();
        // The peers still open are the server's children and go with it.
    }

private:
    struct Start {
        QByteArray buffer;
        std::optional<QByteArray> message;  // set once taken
        bool over = false;                  // taken, or given up
    };

    // Takes one message from a start that connected and answers it.
    void serve(QLocalSocket* peer)
    {
        auto start = std::make_shared<Start>();
        starts_.push_back(start);
        auto giveUp = [this, peer, start] {
            if (start->over)
                return;
            start->over = true;
            peer->abort();
            passOn();
        };
        QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        // A start that ends without a whole message, or sends nothing (or too little), is not waited for;
        // nor is one that keeps the connection once answered.
        QObject::connect(peer, &QLocalSocket::disconnected, peer, giveUp);
        QTimer::singleShot(kMessageWait, peer, [peer, giveUp] {
            giveUp();
            peer->abort();
            peer->deleteLater();
        });
        QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer, start, giveUp] {
            if (start->over) {
                peer->readAll();
                return;
            }
            start->buffer.append(peer->readAll());
            if (start->buffer.size() < 4)
                return;
            const quint32 length = qFromBigEndian<quint32>(start->buffer.constData());
            if (length > kLongestMessage) {
                giveUp();
                return;
            }
            if (quint32(start->buffer.size()) - 4 < length)
                return;
            start->message = start->buffer.mid(4, qsizetype(length));
            start->buffer.clear();
            start->over = true;
            // Queued for the window thread before the start hears that it was taken.
            passOn();
            peer->write(&kTaken, 1);
            peer->flush();
        });
    }

    // Hands the taken messages at the head of the queue to the window thread, from its event loop: what a
    // message sets going may take a while, show a message box or yield to events. A start that came
    // earlier and is still sending holds the later ones back (for kMessageWait at most).
    void passOn()
    {
        while (!starts_.empty() && starts_.front()->over) {
            const std::optional<QByteArray> message = std::move(starts_.front()->message);
            starts_.pop_front();
            if (message && received_)
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [received = received_, m = *message] { received(m); },
                    Qt::QueuedConnection);
        }
    }

    const QString path_;
    const std::function<void(const QByteArray&)> received_;
    std::promise<QString> ready_;
    std::deque<std::shared_ptr<Start>> starts_;  // in the order the starts connected
};

Answerer*& answerer()
{
    static Answerer* a = nullptr;
    return a;
}

bool listen(const QString& path, std::function<void(const QByteArray&)> received, QString* error)
{
    // Under the lock, with no player answering: whatever lies at the path is left from a player that
    // is gone.
    QLocalServer::removeServer(path);
    auto a = std::make_unique<Answerer>(path, std::move(received));
    if (!a->begin(error))
        return false;
    answerer() = a.release();
    // The thread ends before the application does, however the program ends.
    static const bool once = [] {
        qAddPostRoutine(release);
        return true;
    }();
    (void)once;
    return true;
}

enum class Handing { Taken, Gone, Silent };

// Sends the message over a connected socket and waits for the answer. Gone: the player ended the
// connection without taking it (it was ending).
Handing hand(QLocalSocket& s, const QByteArray& message)
{
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(message.size()), frame.data());
    frame += message;
    s.write(frame);
    QElapsedTimer clock;
    clock.start();
    while (s.bytesToWrite() > 0 && s.state() == QLocalSocket::ConnectedState && clock.elapsed() < kAnswerWait)
        s.waitForBytesWritten(int(kAnswerWait - clock.elapsed()));
    while (s.bytesAvailable() < 1 && s.state() == QLocalSocket::ConnectedState && clock.elapsed() < kAnswerWait)
        s.waitForReadyRead(int(kAnswerWait - clock.elapsed()));
    char answer = 0;
    if (s.bytesAvailable() >= 1 && s.getChar(&answer) && answer == kTaken)
        return Handing::Taken;
    return s.state() == QLocalSocket::ConnectedState ? Handing::Silent : Handing::Gone;
}

}  // namespace

QString socketPath(const QString& key, QString* error)
{
    QString why;
    const QString folder = UserFolders::runtime(&why);
    if (folder.isEmpty()) {
        if (error)
            *error = why;
        return QString();
    }
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return folder + QStringLiteral("/pellumplayer-") + QString::fromLatin1(digest) + QStringLiteral(".socket");
}

Outcome claim(const QString& key, const QByteArray& message, std::function<void(const QByteArray&)> received,
              QString* error)
{
    QString why;
    auto fail = [&](Outcome o, const QString& text) {
        if (error)
            *error = text;
        return o;
    };
    if (message.size() > qsizetype(kLongestMessage))
        return fail(Outcome::Unguarded, QStringLiteral("the command line is too long to hand over"));
    const QString path = socketPath(key, &why);
    if (path.isEmpty())
        return fail(Outcome::Unguarded, why);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0)
            QThread::msleep(kPauseBetweenAttempts);
        TurnLock lock(path + QStringLiteral(".lock"));
        if (!lock.held())
            return fail(Outcome::Unguarded, QStringLiteral("%1.lock cannot be locked: %2").arg(path, lock.error()));
        QLocalSocket s;
        s.connectToServer(path);
        if (!s.waitForConnected(1000)) {
            const QLocalSocket::LocalSocketError e = s.error();
            if (e != QLocalSocket::ServerNotFoundError && e != QLocalSocket::ConnectionRefusedError)
                return fail(Outcome::NoAnswer, QStringLiteral("%1: %2").arg(path, s.errorString()));
            // Nobody listens there: this start is the player.
            if (!listen(path, std::move(received), &why))
                return fail(Outcome::Unguarded, why);
            return Outcome::Alone;
        }
        lock.unlock();
        switch (hand(s, message)) {
        case Handing::Taken:
            s.disconnectFromServer();
            return Outcome::HandedOver;
        case Handing::Silent:
            return fail(Outcome::NoAnswer, QStringLiteral("the player that runs did not answer in %1 seconds")
                                               .arg(kAnswerWait / 1000));
        case Handing::Gone:
            break;
        }
    }
    return fail(Outcome::NoAnswer, QStringLiteral("the player that runs kept ending the connection"));
}

void release()
{
    // The thread stops listening and its socket goes once it has ended.
    delete std::exchange(answerer(), nullptr);
}

}  // namespace SingleInstance
