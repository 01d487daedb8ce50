// vexlo-floating-probe: a floating panel with sample chrome, or the recording pill, in a process
// of its own, driven line by line, so tests can look at it from outside (the X server, AT-SPI,
// the pointer).
//
//   vexlo-floating-probe [--pill] [--lang CODE]
//
// Prints "READY", then reads one command a line on standard input:
//   present H            present(H) with the sample content (H in pixels, decimals allowed)
//   update H             update(H, not animated)
//   update-animated H    update(H, animated)
//   dismiss              dismiss()
//   quit                 ends the probe
// With --pill, over a dictation that stands in the state it is given:
//   state S              the dictation takes state S (idle, recording, command, transcribing,
//                        processing, injecting, error) and the pill's show() runs, as at every
//                        assignment of the state ("command": a command run records)
//   geometry             nothing else
// Each command is answered, once the X server has settled, by "geometry X Y W H" (the window on
// the root window) or "geometry none". A click on the panel's close button dismisses it and
// prints "event closed"; what the pill's buttons ask of the dictation prints "event stop" or
// "event toggle".

#include "StandardInputLines.h"
#include "app/FloatingPillPanel.h"
#include "app/windows/FloatingPanelHost.h"
#include "platform/desktop/QuibFontRegistrar.h"
#include "platform/icu/IcuLanguageNames.h"
#include "support/AppLanguage.h"
#include "support/LocalizationManager.h"
#include "support/Logging.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QQuickView>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

void printLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The window's rectangle as the X server has it, read on a connection of our own; none while it
// is not mapped.
std::optional<QRect> serverGeometry(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!mapped)
        return std::nullopt;
    xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    std::optional<QRect> rect;
    if (geometry) {
        xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0),
                nullptr);
        if (origin)
            rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        std::free(origin);
    }
    std::free(geometry);
    return rect;
}

// Waits until the server shows the window where it was asked to be (an animation included), or
// that there is none.
QString settledGeometry(xcb_connection_t *connection, const std::function<QQuickView *()> &window,
                        const std::function<QRect()> &target)
{
    QDeadlineTimer deadline(3000);
    std::optional<QRect> seen;
    // Without X11 there is no server geometry to wait for.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    while (x11 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QQuickView *shown = window();
        seen = shown ? serverGeometry(connection, xcb_window_t(shown->winId())) : std::nullopt;
        if (!shown && !seen)
            break;
        if (shown && seen && *seen == target() && shown->isExposed())
            break;
        QThread::msleep(10);
    }
    if (!seen)
        return QStringLiteral("geometry none");
    return QStringLiteral("geometry %1 %2 %3 %4")
            .arg(seen->x())
            .arg(seen->y())
            .arg(seen->width())
            .arg(seen->height());
}

class PanelProbe : public QObject
{
    Q_OBJECT
public:
    PanelProbe()
        : m_host(FloatingPanelHost::selectionPanelWidth,
                 FloatingPanelHost::selectionPanelCornerRadius,
                 FloatingPanelHost::selectionPanelBottomMargin)
    {
        m_connection = xcb_connect(nullptr, nullptr);
    }
    ~PanelProbe() override { xcb_disconnect(m_connection); }

    Q_INVOKABLE void closeClicked()
    {
        m_host.dismiss();
        printLine(QStringLiteral("event closed"));
    }

    void handle(const QString &command, const QString &argument)
    {
        bool numeric = false;
        const qreal height = argument.toDouble(&numeric);
        if (command == QLatin1String("present") && numeric)
            m_host.present(height, content());
        else if (command == QLatin1String("update") && numeric)
            m_host.update(height, false);
        else if (command == QLatin1String("update-animated") && numeric)
            m_host.update(height, true);
        else if (command == QLatin1String("dismiss"))
            m_host.dismiss();
        else {
            printLine(QStringLiteral("error unknown command: %1 %2").arg(command, argument));
            return;
        }
        printLine(settledGeometry(
                m_connection, [this] { return m_host.window(); },
                [this] { return m_host.targetGeometry(); }));
    }

private:
    FloatingPanelHost::Content content()
    {
        return {this, QUrl(QStringLiteral("qrc:/probe/FloatingProbeView.qml")), [this](qreal h) {
                    return QVariantMap{{QStringLiteral("probe"), QVariant::fromValue(this)},
                                       {QStringLiteral("panelHeight"), h}};
                }};
    }

    FloatingPanelHost m_host;
    xcb_connection_t *m_connection = nullptr;
};

// The recording pill over a dictation that stands in the state it is given.
class PillProbe : public QObject
{
    Q_OBJECT
public:
    PillProbe()
        : m_recording(std::make_shared<StandInRecording>()),
          m_panel(StandInRecording::operations(m_recording), DictationSettings(m_settings),
                  options())
    {
        m_recording->onCall = [](const QString &call) {
            printLine(QStringLiteral("event ") + call);
        };
        m_connection = xcb_connect(nullptr, nullptr);
    }
    ~PillProbe() override { xcb_disconnect(m_connection); }

    void handle(const QString &command, const QString &argument)
    {
        if (command == QLatin1String("state") && setState(argument))
            m_panel.show();
        else if (command != QLatin1String("geometry")) {
            printLine(QStringLiteral("error unknown command: %1 %2").arg(command, argument));
            return;
        }
        printLine(settledGeometry(
                m_connection, [this] { return m_panel.window(); },
                [this] { return m_panel.window() ? m_panel.window()->geometry() : QRect(); }));
    }

private:
    FloatingPillPanel::Options options()
    {
        FloatingPillPanel::Options options;
        options.deviceName = [] { return QStringLiteral("Probe Microphone"); };
        options.languageNames = &m_languageNames;
        return options;
    }

    bool setState(const QString &name)
    {
        DictationRun::Context context;
        RecordingState state;
        if (name == QLatin1String("idle"))
            state = RecordingState::idle();
        else if (name == QLatin1String("recording") || name == QLatin1String("command"))
            state = RecordingState::recording(QDateTime::currentDateTime());
        else if (name == QLatin1String("transcribing"))
            state = RecordingState::transcribing();
        else if (name == QLatin1String("processing"))
            state = RecordingState::processing();
        else if (name == QLatin1String("injecting"))
            state = RecordingState::injecting();
        else if (name == QLatin1String("error"))
            state = RecordingState::error(QStringLiteral("Mikrofon belegt"));
        else
            return false;
        if (name == QLatin1String("command"))
            context.command = DictationRun::CommandContext{QStringLiteral("one two three"),
                                                           QDateTime::currentDateTime()};
        m_recording->state = state;
        m_recording->context = context;
        return true;
    }

    // A store of its own: the pill reads "show_idle_pill" from it (absent: on).
    QTemporaryDir m_directory;
    SettingsStore m_settings{m_directory.filePath(QStringLiteral("settings.json"))};
    IcuLanguageNames m_languageNames;
    std::shared_ptr<StandInRecording> m_recording;
    FloatingPillPanel m_panel;
    xcb_connection_t *m_connection = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    Log::install();
    QApplication::setApplicationName(QStringLiteral("vexlo-floating-probe"));
    QApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption languageOption(QStringLiteral("lang"),
                                            QStringLiteral("Interface language"),
                                            QStringLiteral("code"), QStringLiteral("en"));
    const QCommandLineOption pillOption(QStringLiteral("pill"),
                                        QStringLiteral("The recording pill instead of a panel"));
    parser.addOption(languageOption);
    parser.addOption(pillOption);
    parser.process(application);
    if (const std::optional<AppLanguage> language =
                fromRawValue<AppLanguage>(parser.value(languageOption)))
        LocalizationManager::shared().setLanguage(*language);
    QuibFontRegistrar::registerFonts();
    QmlModule::registerTypes();
    Q_INIT_RESOURCE(floating_probe);

    std::unique_ptr<PanelProbe> panelProbe;
    std::unique_ptr<PillProbe> pillProbe;
    if (parser.isSet(pillOption))
        pillProbe = std::make_unique<PillProbe>();
    else
        panelProbe = std::make_unique<PanelProbe>();
    const StandardInputLines commands(
            [&](const QString &text) {
                const QString line = text.trimmed();
                const QString command = line.section(QLatin1Char(' '), 0, 0);
                const QString argument = line.section(QLatin1Char(' '), 1).trimmed();
                if (command == QLatin1String("quit"))
                    QCoreApplication::quit();
                else if (command.isEmpty())
                    return;
                else if (pillProbe)
                    pillProbe->handle(command, argument);
                else
                    panelProbe->handle(command, argument);
            },
            [] { QCoreApplication::quit(); });
    printLine(QStringLiteral("READY"));
    return application.exec();
}

#include "FloatingProbeMain.moc"
