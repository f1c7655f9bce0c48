/*
 * Runs a window's unload step on Unload or on close and releases the instance unless the step
 * cancels; showModal spins a local event loop until the window is destroyed or hidden.
 */
#include "ui/singleton.h"

#include "ui/plaintext.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

void VbForm::textsArePlain(QWidget* window)
{
    PlainText::labelsOf(window);
    PlainText::ensureTips();
}

void VbForm::Unload()
{
    int cancel = 0;
    Form_Unload(cancel);
    if (!cancel)
        releaseInstance();
}

void VbForm::closeEvent(QCloseEvent* e)
{
    int cancel = 0;
    Form_Unload(cancel);
    if (cancel) {
        e->ignore();
        return;
    }
    e->accept();
    releaseInstance();
}

void VbForm::showModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    QPointer<VbForm> self(this);
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Hidden rather than unloaded also ends the wait.
    QTimer poll;
    // Checked every 100 ms, because hiding emits no signal that could quit the loop.
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!self || !self->isVisible())
            loop.quit();
    });
    poll.start(100);
    loop.exec();
    // The window may have been deleted during the loop.
    if (self)
        self->setWindowModality(Qt::NonModal);
}
