/*
 * Carries a termination signal out of the signal handler and into the event loop. onSignal()
 * writes the signal's number as one byte into one end of a socket pair; a notifier on the other
 * end wakes handleSignal(), which logs the number and quits the application. The sockets are
 * shared through signalSockets and must be open before the notifier and the handlers are set up.
 */
#include "platform/desktop/TerminationSignals.h"

#include "support/Logging.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcApp, "Vexlo")

// Written by the signal handler, read on the main thread: the only thing a handler may safely do
// is write a byte.
int signalSockets[2] = {-1, -1};

void onSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

} // namespace

void TerminationSignals::quitApplicationOnTermination()
{
    static TerminationSignals *instance = nullptr;
    // A second call changes nothing, and without an application object there is no parent for the
    // instance.
    if (instance || !QCoreApplication::instance())
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    // The reading end is watched before the first handler is installed, so an early signal's byte
    // waits in the socket until the event loop runs.
    instance = new TerminationSignals(QCoreApplication::instance());
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::handleSignal);
}

void TerminationSignals::handleSignal()
{
    char byte = 0;
    if (::read(signalSockets[1], &byte, 1) != 1)
        return;
    Log::info(lcApp, QStringLiteral("Signal %1 received; quitting").arg(int(byte)));
    QCoreApplication::quit();
}
