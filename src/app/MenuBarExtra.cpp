/*
 * Ties a tray icon, its context menu and a QML popover to one set of commands. Requests from the
 * menu and from the view model end in the same four slots, which hide the popover and then run the
 * matching command. The popover and its engine are built at the first click and afterwards only
 * hidden and shown again, so the view environment has to be set before that click. The position is
 * worked out anew at every showing.
 */
#include "app/MenuBarExtra.h"

#include "app/MenuBarViewModel.h"
#include "app/SymbolIcon.h"
#include "app/windows/AppWindow.h"
#include "app/windows/WindowActivation.h"
#include "platform/x11/X11WindowOutline.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "support/Logging.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QSystemTrayIcon>

Q_LOGGING_CATEGORY(lcMenuBar, "Vexlo.menubar")

namespace {
constexpr qreal popoverCornerRadius = 8;
} // namespace

QUrl MenuBarExtra::menuBarView()
{
    return QUrl(QStringLiteral("qrc:/Vexlo/menubar/MenuBarView.qml"));
}

MenuBarExtra::MenuBarExtra(Commands commands, MenuBarViewModel &model, QObject *parent)
    : QObject(parent), m_commands(std::move(commands)), m_model(model),
      m_trayIcon(std::make_unique<QSystemTrayIcon>()), m_menu(std::make_unique<QMenu>())
{
    // The stored symbol starts out empty, so a non-empty idle symbol passes the comparison in
    // setRecordingState() and the tray has an icon before show().
    setRecordingState(RecordingState::idle());
    // The tray icon does not take ownership of the menu; m_menu keeps it alive.
    m_trayIcon->setContextMenu(m_menu.get());
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Trigger is the plain click. The context menu is opened by Qt itself and must not
                // toggle the popover as well.
                if (reason == QSystemTrayIcon::Trigger)
                    togglePopover();
            });
    connect(&m_model, &MenuBarViewModel::dashboardRequested, this, &MenuBarExtra::openDashboard);
    connect(&m_model, &MenuBarViewModel::settingsRequested, this, &MenuBarExtra::openSettings);
    connect(&m_model, &MenuBarViewModel::updatesRequested, this, &MenuBarExtra::checkForUpdates);
    connect(&m_model, &MenuBarViewModel::quitRequested, this, &MenuBarExtra::quit);
    connect(&m_model, &MenuBarViewModel::dismissRequested, this, &MenuBarExtra::closePopover);
    LocalizationManager &localization = LocalizationManager::shared();
    // The texts are copied into the tool tip and the actions, so they have to be set again when
    // the language or the bundle changes.
    connect(&localization, &LocalizationManager::languageChanged, this, &MenuBarExtra::retranslate);
    connect(&localization, &LocalizationManager::bundleChanged, this, &MenuBarExtra::retranslate);
    retranslate();
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs the full types.
MenuBarExtra::~MenuBarExtra() = default;

void MenuBarExtra::setViewEnvironment(const QList<QQmlContext::PropertyPair> &objects)
{
    // Copied into the view's properties while the popover is built; a list set later does not
    // reach an existing view.
    m_viewEnvironment = objects;
}

void MenuBarExtra::setRecordingState(const RecordingState &state)
{
    const QString symbol = state.statusIcon();
    if (symbol == m_statusSymbol)
        return;
    m_statusSymbol = symbol;
    m_trayIcon->setIcon(SymbolIcon::icon(symbol));
    Q_EMIT statusSymbolChanged();
}

void MenuBarExtra::show()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        Log::info(
                lcMenuBar,
                QStringLiteral("This session has no system tray; the menu-bar icon is not shown"));
    // Called without a tray too: Qt adds the icon by itself if a tray turns up later.
    m_trayIcon->show();
}

void MenuBarExtra::retranslate()
{
    m_trayIcon->setToolTip(L("Vexlo"));
    // Deletes the old actions, which belong to the menu; without it every language change would
    // append another set.
    m_menu->clear();
    m_menu->addAction(L("menubar.dashboard"), this, &MenuBarExtra::openDashboard);
    m_menu->addAction(L("menubar.settings"), this, &MenuBarExtra::openSettings);
    m_menu->addAction(L("menubar.updates"), this, &MenuBarExtra::checkForUpdates);
    m_menu->addSeparator();
    m_menu->addAction(L("menubar.quit"), this, &MenuBarExtra::quit);
}

QQuickWindow *MenuBarExtra::popover() const
{
    // A hidden popover still exists but counts as absent, which is what lets togglePopover()
    // choose between hiding and showing.
    return m_popover && m_popover->isVisible() ? m_popover.get() : nullptr;
}

void MenuBarExtra::togglePopover()
{
    if (popover())
        m_popover->hide();
    else
        showPopover();
}

void MenuBarExtra::showPopover()
{
    if (!m_popover) {
        m_engine = std::make_unique<QQmlEngine>();
        m_popover = std::make_unique<QQuickView>(m_engine.get(), nullptr);
        m_popover->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_popover->setTitle(QStringLiteral("Vexlo Menu"));
        // The QML root decides the window's size, which placePopover() then reads.
        m_popover->setResizeMode(QQuickView::SizeViewToRootObject);
        // Rounded corners: drawn by the view over a compositor, else cut by the window's shape.
        // The popover takes the focus (Escape closes it), so it is no floating window.
        m_popover->setColor(Qt::transparent);
        new X11WindowOutline(*m_popover, X11WindowOutline::roundedRectangle(popoverCornerRadius));
        QList<QQmlContext::PropertyPair> properties = m_viewEnvironment;
        properties.append({QStringLiteral("menuBar"), QVariant::fromValue<QObject *>(this)});
        properties.append(
                {QStringLiteral("menuBarModel"), QVariant::fromValue<QObject *>(&m_model)});
        if (!AppWindow::loadRootView(*m_popover, menuBarView(), properties)) {
            // The view goes before the engine it uses. With both pointers null again, the next
            // click retries the whole construction.
            m_popover.reset();
            m_engine.reset();
            return;
        }
        // Like a popover: it goes away when the user turns to something else.
        connect(m_popover.get(), &QWindow::activeChanged, this, [this] {
            // The signal also arrives when the window becomes active, hence the test for the
            // inactive state.
            if (m_popover && !m_popover->isActive() && m_popover->isVisible())
                m_popover->hide();
        });
    }
    placePopover();
    WindowActivation::activate(*m_popover);
}

void MenuBarExtra::placePopover()
{
    // Below (or above) the tray icon where the tray says where it is, else at the pointer.
    const QRect icon = m_trayIcon->geometry();
    // Trays that do not report a position give an invalid rectangle; the pointer is then close to
    // the click.
    const QPoint anchor = icon.isValid() ? icon.center() : QCursor::pos();
    const QScreen *screen = QGuiApplication::screenAt(anchor);
    // No screen contains the anchor when it lies outside all of them.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    QRect frame(QPoint(), m_popover->size());
    // Centred on the anchor: with the anchor at x = 1800 and a width of 300, the left edge is
    // 1650.
    frame.moveTopLeft(QPoint(anchor.x() - frame.width() / 2,
                             icon.isValid() ? icon.bottom() + 4 : anchor.y() + 8));
    if (available.isValid()) {
        // With a panel at the bottom edge there is no room below, so the popover flips above: an
        // icon whose top is at 1050 puts the popover's bottom at 1046.
        if (frame.bottom() > available.bottom())
            frame.moveBottom((icon.isValid() ? icon.top() : anchor.y()) - 4);
        // Pushes the popover back inside the work area. If that ends at x = 1919, a width of 300
        // limits the left edge to 1619, so the 1650 from above becomes 1619.
        frame.moveLeft(qBound(available.left(), frame.left(), available.right() - frame.width()));
        frame.moveTop(qBound(available.top(), frame.top(), available.bottom() - frame.height()));
    }
    m_popover->setPosition(frame.topLeft());
}

void MenuBarExtra::closePopover()
{
    // Null until the first click has built the view, and after a failed load.
    if (m_popover)
        m_popover->hide();
}

void MenuBarExtra::openDashboard()
{
    closePopover();
    // A command may be left empty; calling an empty std::function would throw. The same holds for
    // the other three commands.
    if (m_commands.openDashboard)
        m_commands.openDashboard();
}

void MenuBarExtra::openSettings()
{
    closePopover();
    if (m_commands.openSettings)
        m_commands.openSettings();
}

void MenuBarExtra::checkForUpdates()
{
    closePopover();
    if (m_commands.checkForUpdates)
        m_commands.checkForUpdates();
}

void MenuBarExtra::quit()
{
    closePopover();
    if (m_commands.quit)
        m_commands.quit();
}
