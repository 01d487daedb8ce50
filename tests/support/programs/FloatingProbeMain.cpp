// vexlo-floating-probe: a floating panel with sample chrome in a process of its own, driven line
// by line, so tests can look at it from outside (the X server, AT-SPI, the pointer).
//
//   vexlo-floating-probe [--lang CODE]
//
// Prints "READY", then reads one command a line on standard input:
//   present H            present(H) with the sample content (H in pixels, decimals allowed)
//   update H             update(H, not animated)
//   update-animated H    update(H, animated)
//   dismiss              dismiss()
//   quit                 ends the probe
// Each command is answered, once the X server has settled, by "geometry X Y W H" (the window on
// the root window) or "geometry none". A click on the panel's close button dismisses it and
// prints "event closed".

#include "StandardInputLines.h"
#include "app/windows/FloatingPanelHost.h"
#include "platform/desktop/QuibFontRegistrar.h"
#include "support/AppLanguage.h"
#include "support/LocalizationManager.h"
#include "support/Logging.h"
#include "ui/QmlModule.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QQuickView>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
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
        printLine(settledGeometry());
    }

private:
    FloatingPanelHost::Content content()
    {
        return {this, QUrl(QStringLiteral("qrc:/probe/FloatingProbeView.qml")), [this](qreal h) {
                    return QVariantMap{{QStringLiteral("probe"), QVariant::fromValue(this)},
                                       {QStringLiteral("panelHeight"), h}};
                }};
    }

    // Waits until the server shows the window where the host asked for it (an animation
    // included), or that there is none.
    QString settledGeometry()
    {
        QDeadlineTimer deadline(3000);
        std::optional<QRect> seen;
        // Without X11 there is no server geometry to wait for.
        const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
        while (x11 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QQuickView *window = m_host.window();
            seen = window ? serverGeometry(m_connection, xcb_window_t(window->winId()))
                          : std::nullopt;
            if (!window && !seen)
                break;
            if (window && seen && *seen == m_host.targetGeometry() && window->isExposed())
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

    FloatingPanelHost m_host;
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
    parser.addOption(languageOption);
    parser.process(application);
    if (const std::optional<AppLanguage> language =
                fromRawValue<AppLanguage>(parser.value(languageOption)))
        LocalizationManager::shared().setLanguage(*language);
    QuibFontRegistrar::registerFonts();
    QmlModule::registerTypes();
    Q_INIT_RESOURCE(floating_probe);

    PanelProbe probe;
    const StandardInputLines commands(
            [&probe](const QString &text) {
                const QString line = text.trimmed();
                const QString command = line.section(QLatin1Char(' '), 0, 0);
                if (command == QLatin1String("quit"))
                    QCoreApplication::quit();
                else if (!command.isEmpty())
                    probe.handle(command, line.section(QLatin1Char(' '), 1).trimmed());
            },
            [] { QCoreApplication::quit(); });
    printLine(QStringLiteral("READY"));
    return application.exec();
}

#include "FloatingProbeMain.moc"
