#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (logging out, Ctrl+C, a closed terminal) into a normal quit of
// the application, so the quit path still writes the last history entries before the process ends.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers once; the application object must exist.
    static void quitApplicationOnTermination();

private:
    explicit TerminationSignals(QObject *parent);
    void handleSignal();

    QSocketNotifier *m_notifier = nullptr;
};
