// A real X11 client for tests: one window with a line edit (or a text area), reachable over AT-SPI.
//
//   vexlo-test-window [--title T] [--text T] [--select START,LENGTH] [--report FILE] [--state FILE]
//                     [--area] [--wm-class INSTANCE,CLASS] [--property NAME=VALUE]...
//                     [--terminal-keys] [--terminal-role] [--password] [--paste-delay MS]
//                     [-- PROGRAM ARGUMENT...]
//
// Prints "READY" on standard output once the window is shown and the field has the focus.
// --report FILE   the field's text is written to FILE (replacing it) on every change.
// --state FILE    the same, as JSON with the caret, the selection, the number of key presses
//                 the field received and when its text last changed (the steady clock's
//                 nanoseconds, CLOCK_MONOTONIC): {"text", "cursor", "selectedText",
//                 "keyPresses", "textChangedAt"}; also written on every key press.
// --area          a multi-line text area instead of the line edit.
// --wm-class      replaces the window's WM_CLASS; --property sets a UTF8_STRING property on the
//                 window (_GTK_APPLICATION_ID=..., _KDE_NET_WM_DESKTOP_FILE=...).
// --terminal-keys the field takes Ctrl+Shift+V / Ctrl+Shift+C for paste and copy, as terminals do,
//                 and ignores Ctrl+V / Ctrl+C.
// --terminal-role the field tells accessibility that it is a terminal (and has no text interface).
// --password      the line edit hides its text, as password fields do.
// --paste-delay   Ctrl+V fetches the clipboard only MS milliseconds later, as slow applications
//                 do; a negative value never fetches it.
// -- PROGRAM ...  started as a child process of the window (a process tree below the window).
//
// Commands, one a line on standard input; each is answered by "OK <command>" once done:
//   clipboard-text TEXT        the clipboard holds TEXT
//   clipboard-secret TEXT      the clipboard holds TEXT marked as a password manager's secret
//   clipboard-text-image TEXT  the clipboard holds TEXT and a small PNG image
//   activate                   the window comes to the front
//   select START LENGTH        selects in the field
//   freeze MILLISECONDS        the window stops answering for that long (a hung application)

#include "StandardInputLines.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace {

// The field, whichever widget it is.
class Field
{
public:
    explicit Field(QWidget *widget)
        : m_line(qobject_cast<QLineEdit *>(widget)), m_area(qobject_cast<QPlainTextEdit *>(widget))
    { }

    QString text() const { return m_line ? m_line->text() : m_area->toPlainText(); }
    int cursor() const
    {
        return m_line ? m_line->cursorPosition() : m_area->textCursor().position();
    }
    QString selectedText() const
    {
        return m_line ? m_line->selectedText()
                      : m_area->textCursor().selectedText().replace(QChar::ParagraphSeparator,
                                                                    QLatin1Char('\n'));
    }
    void select(int start, int length)
    {
        if (m_line) {
            m_line->setSelection(start, length);
            return;
        }
        QTextCursor cursor = m_area->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        m_area->setTextCursor(cursor);
    }
    void paste() { m_line ? m_line->paste() : m_area->paste(); }
    void copy() { m_line ? m_line->copy() : m_area->copy(); }

private:
    QLineEdit *m_line;
    QPlainTextEdit *m_area;
};

// Terminal-style shortcuts: Ctrl+Shift+V / Ctrl+Shift+C work, Ctrl+V / Ctrl+C do nothing.
class TerminalKeys : public QObject
{
public:
    explicit TerminalKeys(Field *field) : m_field(field) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers =
                key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        if (key->key() != Qt::Key_V && key->key() != Qt::Key_C)
            return QObject::eventFilter(watched, event);
        if (modifiers == Qt::ControlModifier) {
            event->accept();
            return true;
        }
        if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                key->key() == Qt::Key_V ? m_field->paste() : m_field->copy();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Field *m_field;
};

// Ctrl+V pastes late, or never: the clipboard is fetched only when the paste happens.
class LatePaste : public QObject
{
public:
    LatePaste(Field *field, int delayMs) : m_field(field), m_delayMs(delayMs) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_V || key->modifiers() != Qt::ControlModifier)
            return QObject::eventFilter(watched, event);
        event->accept();
        if (event->type() == QEvent::KeyPress && m_delayMs >= 0)
            QTimer::singleShot(m_delayMs, watched, [field = m_field] { field->paste(); });
        return true;
    }

private:
    Field *m_field;
    int m_delayMs;
};

// The field as a terminal emulator presents itself to accessibility.
QAccessibleInterface *terminalAccessible(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->property("terminalRole").toBool())
        return new QAccessibleWidget(widget, QAccessible::Terminal);
    return nullptr;
}

void setWindowProperty(QWidget *window, const QByteArray &name, const QByteArray &type,
                       const QByteArray &value)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t *connection = x11->connection();
    auto intern = [connection](const QByteArray &atomName) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
                connection,
                xcb_intern_atom(connection, 0, uint16_t(atomName.size()), atomName.constData()),
                nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    };
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        intern(name), intern(type), 8, uint32_t(value.size()), value.constData());
    xcb_flush(connection);
}

// Counts the key presses that reach the field and reports each one; lets them through.
class KeyCounter : public QObject
{
public:
    explicit KeyCounter(std::function<void()> report) : m_report(std::move(report)) { }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            ++m_count;
            m_report();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_report;
    int m_count = 0;
};

pid_t childGroup = 0;

// Tests end the window with SIGTERM; the child tree goes with it.
void terminate(int)
{
    if (childGroup > 0)
        ::kill(-childGroup, SIGKILL);
    ::_exit(0);
}

QByteArray smallPng()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("vexlo-test-window"));
    QApplication application(argc, argv);

    QCommandLineParser parser;
    QCommandLineOption titleOption(QStringLiteral("title"), QStringLiteral("Window title"),
                                   QStringLiteral("title"), QStringLiteral("Vexlo Test Window"));
    QCommandLineOption textOption(QStringLiteral("text"), QStringLiteral("Initial text"),
                                  QStringLiteral("text"));
    QCommandLineOption selectOption(QStringLiteral("select"),
                                    QStringLiteral("Selection start,length"),
                                    QStringLiteral("start,length"));
    QCommandLineOption reportOption(QStringLiteral("report"),
                                    QStringLiteral("File that mirrors the text"),
                                    QStringLiteral("file"));
    QCommandLineOption stateOption(QStringLiteral("state"),
                                   QStringLiteral("File that mirrors text and caret as JSON"),
                                   QStringLiteral("file"));
    QCommandLineOption areaOption(QStringLiteral("area"), QStringLiteral("A multi-line text area"));
    QCommandLineOption wmClassOption(QStringLiteral("wm-class"),
                                     QStringLiteral("WM_CLASS instance,class"),
                                     QStringLiteral("instance,class"));
    QCommandLineOption propertyOption(QStringLiteral("property"),
                                      QStringLiteral("A window property NAME=VALUE"),
                                      QStringLiteral("name=value"));
    QCommandLineOption terminalKeysOption(
            QStringLiteral("terminal-keys"),
            QStringLiteral("Paste and copy with Ctrl+Shift+V / Ctrl+Shift+C"));
    QCommandLineOption terminalRoleOption(QStringLiteral("terminal-role"),
                                          QStringLiteral("Tell accessibility it is a terminal"));
    QCommandLineOption passwordOption(QStringLiteral("password"),
                                      QStringLiteral("Hide the text as password fields do"));
    QCommandLineOption pasteDelayOption(QStringLiteral("paste-delay"),
                                        QStringLiteral("Fetch the clipboard that much later"),
                                        QStringLiteral("milliseconds"));
    parser.addOptions({titleOption, textOption, selectOption, reportOption, stateOption, areaOption,
                       wmClassOption, propertyOption, terminalKeysOption, terminalRoleOption,
                       passwordOption, pasteDelayOption});
    parser.addPositionalArgument(QStringLiteral("program"),
                                 QStringLiteral("A child process to start"));
    parser.process(application);

    QAccessible::installFactory(terminalAccessible);
    QWidget window;
    window.setWindowTitle(parser.value(titleOption));
    auto *layout = new QVBoxLayout(&window);
    QWidget *editor = nullptr;
    if (parser.isSet(areaOption)) {
        auto *area = new QPlainTextEdit(&window);
        // Before anything asks for its accessible interface, which is made once and kept.
        area->setProperty("terminalRole", parser.isSet(terminalRoleOption));
        area->setPlainText(parser.value(textOption));
        editor = area;
    } else {
        auto *edit = new QLineEdit(&window);
        edit->setProperty("terminalRole", parser.isSet(terminalRoleOption));
        edit->setText(parser.value(textOption));
        if (parser.isSet(passwordOption))
            edit->setEchoMode(QLineEdit::Password);
        editor = edit;
    }
    editor->setObjectName(QStringLiteral("field"));
    editor->setAccessibleName(QStringLiteral("field"));
    layout->addWidget(editor);
    window.resize(420, parser.isSet(areaOption) ? 200 : 80);
    Field field(editor);

    TerminalKeys terminalKeys(&field);
    if (parser.isSet(terminalKeysOption))
        editor->installEventFilter(&terminalKeys);
    LatePaste latePaste(&field, parser.value(pasteDelayOption).toInt());
    if (parser.isSet(pasteDelayOption))
        editor->installEventFilter(&latePaste);

    const QString reportPath = parser.value(reportOption);
    const QString statePath = parser.value(stateOption);
    const KeyCounter *keys = nullptr;
    QString reportedText;
    qint64 textChangedAt = 0;
    auto report = [&field, &keys, reportPath, statePath, &reportedText, &textChangedAt] {
        if (field.text() != reportedText) {
            reportedText = field.text();
            textChangedAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
        }
        // Whole files for readers, but without QSaveFile's flush to disk: the report is written
        // while the field's change is still being handled, and a reply waits for it.
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path + QStringLiteral(".new"));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && file.write(bytes) == bytes.size()) {
                file.close();
                ::rename(QFile::encodeName(file.fileName()).constData(),
                         QFile::encodeName(path).constData());
            }
        };
        if (!reportPath.isEmpty())
            write(reportPath, field.text().toUtf8());
        if (!statePath.isEmpty()) {
            const QJsonObject state{
                    {QStringLiteral("text"), field.text()},
                    {QStringLiteral("cursor"), field.cursor()},
                    {QStringLiteral("selectedText"), field.selectedText()},
                    {QStringLiteral("keyPresses"), keys ? keys->count() : 0},
                    {QStringLiteral("textChangedAt"), QString::number(textChangedAt)}};
            write(statePath, QJsonDocument(state).toJson(QJsonDocument::Compact));
        }
    };
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        QObject::connect(edit, &QLineEdit::textChanged, edit, report);
        QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, report);
        QObject::connect(edit, &QLineEdit::selectionChanged, edit, report);
    } else {
        auto *area = qobject_cast<QPlainTextEdit *>(editor);
        QObject::connect(area, &QPlainTextEdit::textChanged, area, report);
        QObject::connect(area, &QPlainTextEdit::cursorPositionChanged, area, report);
        QObject::connect(area, &QPlainTextEdit::selectionChanged, area, report);
    }
    KeyCounter keyCounter(report);
    keys = &keyCounter;
    editor->installEventFilter(&keyCounter);
    report();

    // Window properties go on before the window is mapped, as a real application sets them.
    window.winId();
    if (parser.isSet(wmClassOption)) {
        QByteArray value = parser.value(wmClassOption).toUtf8();
        value.replace(',', '\0');
        value.append('\0');
        setWindowProperty(&window, "WM_CLASS", "STRING", value);
    }
    for (const QString &property : parser.values(propertyOption)) {
        const qsizetype equals = property.indexOf(QLatin1Char('='));
        setWindowProperty(&window, property.left(equals).toUtf8(), "UTF8_STRING",
                          property.mid(equals + 1).toUtf8());
    }

    QProcess child;
    const QStringList program = parser.positionalArguments();
    if (!program.isEmpty()) {
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // A process group of its own, so the whole tree goes when the window does.
        child.setChildProcessModifier([] { ::setpgid(0, 0); });
        child.start(program.first(), program.mid(1));
        if (child.waitForStarted(5000))
            childGroup = pid_t(child.processId());
    }
    std::signal(SIGTERM, terminate);

    const StandardInputLines commands([&](const QString &line) {
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString argument = line.section(QLatin1Char(' '), 1);
        if (command == QLatin1String("clipboard-text")) {
            QGuiApplication::clipboard()->setText(argument);
        } else if (command == QLatin1String("clipboard-secret")) {
            auto *data = new QMimeData;
            data->setText(argument);
            data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
            QGuiApplication::clipboard()->setMimeData(data);
        } else if (command == QLatin1String("activate")) {
            window.raise();
            window.activateWindow();
            editor->setFocus();
        } else if (command == QLatin1String("clipboard-text-image")) {
            auto *data = new QMimeData;
            data->setText(argument);
            data->setData(QStringLiteral("image/png"), smallPng());
            QGuiApplication::clipboard()->setMimeData(data);
        } else if (command == QLatin1String("select")) {
            field.select(argument.section(QLatin1Char(' '), 0, 0).toInt(),
                         argument.section(QLatin1Char(' '), 1, 1).toInt());
        } else if (command == QLatin1String("freeze")) {
            std::printf("OK %s\n", qPrintable(command));
            std::fflush(stdout);
            QThread::msleep(argument.toULong());
            return;
        }
        std::printf("OK %s\n", qPrintable(command));
        std::fflush(stdout);
    });

    window.show();
    window.activateWindow();
    editor->setFocus();
    if (parser.isSet(selectOption)) {
        const QStringList parts = parser.value(selectOption).split(QLatin1Char(','));
        field.select(parts.value(0).toInt(), parts.value(1).toInt());
    }
    QTimer::singleShot(200, editor, [&window, editor] {
        window.activateWindow();
        editor->setFocus();
        std::printf("READY\n");
        std::fflush(stdout);
    });
    const int status = application.exec();
    if (childGroup > 0) {
        ::kill(-childGroup, SIGKILL);
        child.waitForFinished(3000);
    }
    return status;
}
