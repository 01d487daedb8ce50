/*
 * Turns the presses and releases of one configured mouse button into queued callbacks. refresh()
 * maps the setting to a platform button number and registers one handler for down and one for up;
 * each handler filters by that number and posts the matching callback to this object's thread.
 * connectTo() fills both callbacks with tasks that drive the dictation router.
 */
#include "hotkey/MouseFlowMonitor.h"

#include "hotkey/DictationTriggerRouter.h"
#include "hotkey/MainThreadTask.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"

#include <QPointer>

MouseFlowMonitor::Button MouseFlowMonitor::buttonFromSetting(const QString &text)
{
    return fromRawValue<Button>(text).value_or(Button::off);
}

int MouseFlowMonitor::platformButtonNumber(Button button)
{
    switch (button) {
    case Button::off:
        break;
    case Button::mouse4:
        return 8;
    case Button::mouse5:
        return 9;
    }
    return 0;
}

QString MouseFlowMonitor::displayNameKey(Button button)
{
    return QStringLiteral("mouseflow.") + rawValue(button);
}

QString MouseFlowMonitor::displayName(Button button)
{
    return L(displayNameKey(button));
}

MouseFlowMonitor::MouseFlowMonitor(DictationSettings settings, GlobalMouseMonitor &platform,
                                   QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_platform(platform)
{
    // Installs for the current setting; later changes come through the queued connection, outside
    // the store's own signal emission.
    refresh();
    // Any change of any setting reinstalls the monitors, in a task of its own.
    connect(&m_settings.store(), &SettingsStore::changed, this, &MouseFlowMonitor::refresh,
            Qt::QueuedConnection);
}

MouseFlowMonitor::~MouseFlowMonitor()
{
    // The platform is held by reference and used here, so it must outlive this object.
    removeMonitors();
}

void MouseFlowMonitor::connectTo(std::shared_ptr<DictationTriggerRouter> router)
{
    using Trigger = DictationTriggerRouter::Trigger;
    using Phase = DictationTriggerRouter::Phase;
    // Replaces any earlier callback. The captured shared pointer keeps the router alive as long as
    // the callback is set.
    setOnPress([router] {
        MainThreadTask::start([router] { return router->handle(Trigger::dictate, Phase::press); });
    });
    // The router's release of the primary dictation stops in hold mode and does nothing else.
    setOnRelease([router] {
        MainThreadTask::start([router] { return router->handle(Trigger::dictate, Phase::release); });
    });
}

void MouseFlowMonitor::removeMonitors()
{
    // Resetting the token makes a second call harmless and lets isInstalled() report false.
    if (m_downMonitor) {
        m_platform.removeMonitor(*m_downMonitor);
        m_downMonitor.reset();
    }
    if (m_upMonitor) {
        m_platform.removeMonitor(*m_upMonitor);
        m_upMonitor.reset();
    }
}

void MouseFlowMonitor::refresh()
{
    // The old handlers captured the old number. After a switch from mouse4 to mouse5 they would
    // still answer button 8, and their overwritten tokens could no longer remove them.
    removeMonitors();
    const int chosen = platformButtonNumber(buttonFromSetting(m_settings.mouseFlowButton()));
    if (chosen == 0)
        return;

    const auto install = [this, chosen](GlobalMouseMonitor::EventKind kind, bool down) {
        // Guards against a handler that is called after this object has gone.
        QPointer<MouseFlowMonitor> monitor(this);
        return m_platform.addMonitor(kind, [monitor, chosen, down](int button) {
            if (button != chosen || !monitor)
                return;
            QMetaObject::invokeMethod(
                    monitor,
                    [monitor, down] {
                        // Looked up when the queued call runs, so a callback replaced in the
                        // meantime is the one used.
                        const Callback &callback = down ? monitor->m_onPress : monitor->m_onRelease;
                        if (callback)
                            callback();
                    },
                    Qt::QueuedConnection);
        });
    };
    m_downMonitor = install(GlobalMouseMonitor::EventKind::otherMouseDown, true);
    m_upMonitor = install(GlobalMouseMonitor::EventKind::otherMouseUp, false);
}
