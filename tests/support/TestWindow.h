#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

// Starts vexlo-test-window as a separate X11 client (see tests/support/programs) and reads back what
// its field holds.
class TestWindow
{
public:
    struct Options
    {
        QString title = QStringLiteral("Vexlo Test Window");
        QString text;
        int selectionStart = -1;
        int selectionLength = 0;
        bool textArea = false; // a multi-line text area instead of the line edit
        QString wmClass; // "instance,class" replaces the window's WM_CLASS
        QMap<QString, QString> properties; // UTF8_STRING window properties
        bool terminalKeys = false; // paste/copy with Ctrl+Shift+V / Ctrl+Shift+C only
        bool terminalRole = false; // accessibility calls the field a terminal
        bool password = false; // a password field
        std::optional<int> pasteDelayMs; // Ctrl+V fetches the clipboard that late; <0: never
        QStringList childCommand; // a program (and arguments) started below the window
        // The GTK 3 window (a text entry) instead of the Qt one; it takes title, text, selection
        // (in characters) and nothing else.
        bool gtk = false;
    };

    // What the field shows: text, caret and selection.
    struct State
    {
        QString text;
        int cursor = -1;
        QString selectedText;
        int keyPresses = 0; // key presses the field received since the window started
        // When the text last changed, on the steady clock every process shares.
        std::chrono::steady_clock::time_point textChangedAt;
    };

    TestWindow();
    ~TestWindow();

    // A line edit that holds the text with all of it selected.
    static Options allSelected(const QString &text);

    // Starts the window and waits until it is shown and focused.
    bool start(const Options &options);
    bool start() { return start(Options()); }
    void stop();

    qint64 processId() const;
    QString text() const; // what the field holds now
    State state() const;
    // Runs the event loop until the text equals `expected` or the time ran out.
    bool waitForText(const QString &expected, int timeoutMs = 5000) const;

    // Sends one command of the window's command list (see TestWindowMain.cpp) and runs the event
    // loop until the window confirms it.
    bool command(const QString &line, int timeoutMs = 5000);

    static QString programPath();

private:
    QProcess m_process;
    QTemporaryDir m_directory;
    QByteArray m_output;
};
