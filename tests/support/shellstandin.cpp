/*
 * Sends the desktop's starts and URL openings to a test's function: one static Launcher holds that
 * function, and setLauncherForTests either puts that launcher in or takes it out again.
 */
#include "tests/support/standins.h"

#include "platform/desktop/shell.h"

#include <QUrl>

namespace Shell {
namespace {

class Logged : public Launcher {
public:
    StartFunction function;

    bool start(const QString& program, const QStringList& args) override { return function(program, args); }
    bool openUrl(const QUrl& url) override
    {
        return function(QString::fromLatin1(kOpenUrl), {url.toString(QUrl::FullyEncoded)});
    }
    bool hasOpener() const override { return true; }
    bool openFolder(const QUrl& url, const QString&, const FailedLater&) override { return openUrl(url); }
};

}  // namespace

void setLauncherForTests(StartFunction launcher)
{
    static Logged logged;
    logged.function = std::move(launcher);
    // An empty function passes nullptr, so the shell goes back to its own launcher.
    setLauncher(logged.function ? &logged : nullptr);
}

}  // namespace Shell
