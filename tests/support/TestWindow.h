#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Starts vexlo-test-window as a separate X11 client (see tests/support/programs) and reads back what
// its line edit holds.
class TestWindow
{
public:
    struct Options
    {
        QString title = QStringLiteral("Vexlo Test Window");
        QString text;
        int selectionStart = -1;
        int selectionLength = 0;
    };

    TestWindow();
    ~TestWindow();

    // Starts the window and waits until it is shown and focused.
    bool start(const Options &options);
    bool start() { return start(Options()); }
    void stop();

    qint64 processId() const;
    QString text() const; // what the line edit holds now
    // Runs the event loop until the text equals `expected` or the time ran out.
    bool waitForText(const QString &expected, int timeoutMs = 5000) const;

    static QString programPath();

private:
    QProcess m_process;
    QTemporaryDir m_directory;
};
