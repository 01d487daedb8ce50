/*
 * Builds the dashboard, onboarding and What's New windows on demand and carries out the launch
 * journey's requests. An opening method first tries bringForward(); failing that, it makes an
 * AppWindow on the shared QML engine, loads the view with the common environment, places the
 * window and activates it. When onboarding completes or the notes end, a closure stores the result
 * in the launch settings and then goes through the journey's presentation to completeOnboarding()
 * or dismissWhatsNew(). setViewEnvironment() must run before a window is built, since its objects
 * are passed in at load time.
 */
#include "app/windows/WindowCoordinator.h"

#include "app/ViewAction.h"
#include "app/windows/AppWindow.h"
#include "app/windows/WindowActivation.h"
#include "app/windows/WindowFrameAutosave.h"
#include "models/LaunchSettings.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The style masks of the three windows. Title-bar looks the X11 window manager has no
// counterpart for (content under a transparent title bar, moving by the background) are left to
// the window manager's ordinary decoration.
const Qt::WindowFlags dashboardFlags = Qt::Window;
// CustomizeWindowHint turns off the default title-bar hints, so only those listed count: this
// window asks for maximise and close buttons but no minimise button.
const Qt::WindowFlags onboardingFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
const Qt::WindowFlags whatsNewFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

void centre(QWindow &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // Without any screen the window keeps the position it has.
    if (!screen)
        return;
    // On an available area of 1920 by 1080 at the origin, a 560 by 640 window gets its top left
    // corner at 680, 220.
    QRect frame(QPoint(), window.size());
    frame.moveCenter(screen->availableGeometry().center());
    window.setPosition(frame.topLeft());
}

// Visible and not minimised: a minimised window is shown again rather than left behind.
bool bringForward(AppWindow *window)
{
    // False for a missing or hidden window, which tells the caller to build a new one.
    if (!window || !window->isVisible())
        return false;
    WindowActivation::activate(*window);
    return true;
}

} // namespace

QVariantMap WindowCoordinator::releaseProperties(const WhatsNewRelease &release)
{
    QVariantList items;
    for (const WhatsNewItem &item : release.items) {
        items.append(QVariantMap{{QStringLiteral("id"), item.id.toString(QUuid::WithoutBraces)},
                                 {QStringLiteral("systemImage"), item.systemImage},
                                 {QStringLiteral("titleKey"), item.titleKey},
                                 {QStringLiteral("textKey"), item.textKey}});
    }
    return {{QStringLiteral("version"), release.version},
            {QStringLiteral("headlineKey"), release.headlineKey},
            {QStringLiteral("items"), items}};
}

QUrl WindowCoordinator::dashboardView()
{
    return QUrl(QStringLiteral("qrc:/Vexlo/dashboard/DashboardView.qml"));
}

QUrl WindowCoordinator::onboardingView()
{
    return QUrl(QStringLiteral("qrc:/Vexlo/onboarding/OnboardingRootView.qml"));
}

QUrl WindowCoordinator::whatsNewView()
{
    return QUrl(QStringLiteral("qrc:/Vexlo/onboarding/WhatsNewView.qml"));
}

WindowCoordinator::WindowCoordinator(LaunchSettings &launchSettings, SettingsStore &store,
                                     OnboardingController::Services onboardingServices,
                                     LaunchJourney::VersionProvider currentVersion,
                                     LaunchJourney::ReleaseLookup release, QObject *parent)
    : QObject(parent), m_launchSettings(launchSettings), m_store(store),
      m_onboardingServices(onboardingServices), m_currentVersion(std::move(currentVersion)),
      m_release(std::move(release))
{ }

WindowCoordinator::~WindowCoordinator()
{
    if (m_whatsNewCloseObserver)
        disconnect(*m_whatsNewCloseObserver);
    // The windows have no owner but the window system; they do not outlive their engine.
    delete m_dashboardWindow.data();
    // A QPointer whose window is already destroyed reads as null, and deleting null does nothing.
    delete m_onboardingWindow.data();
    delete m_whatsNewWindow.data();
}

void WindowCoordinator::setViewEnvironment(const QList<QQmlContext::PropertyPair> &objects)
{
    m_viewEnvironment = objects;
}

QQuickWindow *WindowCoordinator::dashboardWindow() const
{
    return m_dashboardWindow;
}

QQuickWindow *WindowCoordinator::onboardingWindow() const
{
    return m_onboardingWindow;
}

QQuickWindow *WindowCoordinator::whatsNewWindow() const
{
    return m_whatsNewWindow;
}

LaunchJourney &WindowCoordinator::launchJourney()
{
    if (!m_launchJourney) {
        // The closures hold a weak pointer, so one that is called after the coordinator is gone
        // does nothing.
        const QPointer<WindowCoordinator> self(this);
        LaunchPresentationAdapter presentation;
        presentation.showOnboarding = [self] {
            if (self)
                self->showOnboardingWindow();
        };
        presentation.showDashboard = [self] {
            if (self)
                self->openDashboard();
        };
        presentation.showWhatsNew = [self](const WhatsNewRelease &release) {
            if (self)
                self->showWhatsNewWindow(release);
        };
        presentation.completeOnboarding = [self] {
            if (self)
                self->completeOnboarding();
        };
        presentation.dismissWhatsNew = [self](bool openDashboardAfterwards) {
            if (self)
                self->dismissWhatsNew(openDashboardAfterwards);
        };
        m_launchJourney = std::make_unique<LaunchJourney>(m_launchSettings, m_currentVersion,
                                                          m_release, presentation);
    }
    return *m_launchJourney;
}

AppWindow *WindowCoordinator::makeAppWindow(const QSize &size, Qt::WindowFlags flags)
{
    return new AppWindow(m_engine, size, flags);
}

void WindowCoordinator::openDashboard()
{
    if (bringForward(m_dashboardWindow))
        return;
    // 840 wide would be narrower than the content's own minimum.
    AppWindow *window = makeAppWindow(QSize(880, 620), dashboardFlags);
    // The resize after restoring relies on this minimum: expandedTo() takes the larger value for
    // each side, so a restored 840 by 620 frame becomes 880 by 620.
    window->setMinimumSize(QSize(880, 600));
    window->load(dashboardView(), m_viewEnvironment);
    auto *autosave = new WindowFrameAutosave(m_store, dashboardFrameName(), *window);
    if (!autosave->restore())
        centre(*window);
    // A frame saved by a version with a smaller minimum.
    window->resize(window->size().expandedTo(window->minimumSize()));
    m_dashboardWindow = window;
    WindowActivation::activate(*window);
}

void WindowCoordinator::showOnboardingWindow()
{
    if (bringForward(m_onboardingWindow))
        return;
    AppWindow *window = makeAppWindow(QSize(1040, 740), onboardingFlags);
    const QPointer<WindowCoordinator> self(this);
    auto *controller = new OnboardingController(
            OnboardingStep::fullFlow(), m_onboardingServices,
            [self] {
                if (!self)
                    return;
                // Both settings are stored before completeOnboarding() closes this window and
                // opens the dashboard.
                LaunchJourney &journey = self->launchJourney();
                journey.settings().setOnboardingCompleted(true);
                journey.settings().setLastSeenVersion(journey.currentVersion());
                journey.presentation().completeOnboarding();
            },
            window);
    // Works on a copy, so this window's controller does not end up in the environment of windows
    // built later.
    QList<QQmlContext::PropertyPair> properties = m_viewEnvironment;
    properties.append({QStringLiteral("controller"), QVariant::fromValue<QObject *>(controller)});
    window->load(onboardingView(), properties);
    window->setMinimumSize(QSize(920, 660));
    centre(*window);
    m_onboardingWindow = window;
    WindowActivation::activate(*window);
}

void WindowCoordinator::showWhatsNewWindow(const WhatsNewRelease &release)
{
    if (bringForward(m_whatsNewWindow))
        return;
    AppWindow *window = makeAppWindow(QSize(560, 640), whatsNewFlags);
    // However the window ends, the notes count as seen.
    const QPointer<WindowCoordinator> self(this);
    // Serves both endings: the view's dismiss action passes true and the dashboard follows, the
    // title bar passes false and nothing opens. It keeps its own copy of the release because it
    // runs after this method has returned, and it stores that release's version, not the running
    // one.
    auto seen = [self, release](bool openDashboardAfterwards) {
        if (!self)
            return;
        LaunchJourney &journey = self->launchJourney();
        journey.settings().setLastSeenVersion(release.version);
        journey.presentation().dismissWhatsNew(openDashboardAfterwards);
    };
    auto *dismiss = new ViewAction([seen] { seen(true); }, window);
    QList<QQmlContext::PropertyPair> properties = m_viewEnvironment;
    properties.append({QStringLiteral("release"), releaseProperties(release)});
    properties.append({QStringLiteral("dismissAction"), QVariant::fromValue<QObject *>(dismiss)});
    window->load(whatsNewView(), properties);
    // Neither resizable nor minimisable.
    window->setMinimumSize(window->size());
    window->setMaximumSize(window->size());
    centre(*window);
    m_whatsNewWindow = window;
    WindowActivation::activate(*window);

    // The member holds one connection, so one left from an earlier window is cut before it is
    // overwritten.
    if (m_whatsNewCloseObserver)
        disconnect(*m_whatsNewCloseObserver);
    // Closed from its title bar: no other window opens. Handled in a later pass of the event
    // loop, after the window has finished closing.
    m_whatsNewCloseObserver = connect(
            window, &AppWindow::willClose, this, [seen] { seen(false); }, Qt::QueuedConnection);
}

void WindowCoordinator::completeOnboarding()
{
    if (AppWindow *window = m_onboardingWindow)
        window->close();
    // Forgotten at once, so the next request builds a new window instead of bringing the closed
    // one forward.
    m_onboardingWindow.clear();
    openDashboard();
}

void WindowCoordinator::dismissWhatsNew(bool openDashboardAfterwards)
{
    // The observer goes first, so closing the window here does not run the close handler too.
    if (m_whatsNewCloseObserver) {
        disconnect(*m_whatsNewCloseObserver);
        m_whatsNewCloseObserver.reset();
    }
    // The local copy keeps the window within reach for close() below, while the member is already
    // empty and a new request would build a fresh window.
    const QPointer<AppWindow> window = m_whatsNewWindow;
    m_whatsNewWindow.clear();
    // False comes from the window's own closing, so there is nothing left to close here.
    if (!openDashboardAfterwards)
        return;
    if (window)
        window->close();
    openDashboard();
}
