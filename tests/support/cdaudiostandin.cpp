/*
 * Routes CdAudio commands and tray moves through one static Logged device while a test has set a
 * tray action or a command log. Each setter stores its function and calls putIn again, so clearing
 * both hands setDevice a null pointer.
 */
#include "tests/support/standins.h"

#include "platform/cdaudio/cdaudio.h"

namespace CdAudio {
namespace {

class Logged : public Device {
public:
    TrayAction tray;
    CommandLog log;

    int send(const QString& command, QString* result) override
    {
        if (log)
            log(command);
        return Device::send(command, result);
    }
    bool moveTray(const QString& action, const QString& device) override
    {
        // An empty tray action falls through to the base device's own tray move.
        return tray ? tray(action, device) : Device::moveTray(action, device);
    }
};

// Put in while it has something to do.
Logged& logged()
{
    static Logged l;
    return l;
}
void putIn() { setDevice(logged().tray || logged().log ? &logged() : nullptr); }

}  // namespace

void setTrayActionForTests(TrayAction action)
{
    logged().tray = std::move(action);
    putIn();
}

void setCommandLogForTests(CommandLog log)
{
    logged().log = std::move(log);
    putIn();
}

}  // namespace CdAudio
