/*
 * Runs reads and writes of the login item on a one-thread pool and brings each outcome back to the
 * object's own thread. refresh() and setEnabled() both go through run(), which numbers the
 * operations and counts the unfinished ones. The number decides whether an outcome may change the
 * display, the count drives `busy`. Counters and displayed values are touched only on the object's
 * thread, so they need no lock.
 */
#include "app/LoginItemSwitch.h"

#include "core/shell/LoginItem.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"

#include <QtConcurrent/QtConcurrentRun>

LoginItemSwitch::LoginItemSwitch(std::shared_ptr<LoginItem> item, SettingsStore &settings,
                                 QObject *parent)
    : QObject(parent), m_item(std::move(item)), m_settings(settings)
{
    // One after the other: a removal never overtakes the write before it.
    m_worker.setMaxThreadCount(1);
    refresh();
}

LoginItemSwitch::~LoginItemSwitch()
{
    m_worker.waitForDone();
}

void LoginItemSwitch::refresh()
{
    run(
            [item = m_item] {
                return Outcome{item->isRegistered(), std::nullopt};
            },
            [this](const Outcome &outcome, bool latest) {
                if (latest)
                    show(outcome.registered);
            });
}

void LoginItemSwitch::setEnabled(bool enabled)
{
    // Shows the wish at once; the outcome below confirms it or takes it back.
    show(enabled);
    run(
            [item = m_item, enabled] {
                Outcome outcome;
                outcome.failure = item->setRegistered(enabled);
                outcome.registered = item->isRegistered();
                return outcome;
            },
            [this, enabled](const Outcome &outcome, bool latest) {
                // Stored even for an overtaken operation, because the item did change. Switching
                // on and then quickly off stores true, then false, while only the second outcome
                // reaches the switch.
                if (!outcome.failure)
                    m_settings.setValue(QStringLiteral("auto_start"), enabled);
                if (!latest)
                    return;
                // A success passes an empty string and so clears the message of an earlier
                // failure.
                setError(outcome.failure ? L(
                                 enabled ? QStringLiteral("settings.general.autostart.error.on")
                                         : QStringLiteral("settings.general.autostart.error.off"),
                                 *outcome.failure)
                                         : QString());
                show(outcome.registered);
            });
}

void LoginItemSwitch::run(std::function<Outcome()> work,
                          std::function<void(const Outcome &, bool latest)> done)
{
    const quint64 operation = ++m_latest;
    // Signals only the step from 0 to 1, as the continuation does for 1 to 0: two overlapping
    // operations count 1, 2, 1, 0 and give two signals.
    if (m_pending++ == 0)
        Q_EMIT busyChanged();
    QtConcurrent::run(&m_worker, std::move(work))
            .then(this, [this, operation, done = std::move(done)](const Outcome &outcome) {
                // Only the latest operation decides what the switch shows.
                done(outcome, operation == m_latest);
                if (--m_pending == 0)
                    Q_EMIT busyChanged();
            });
}

void LoginItemSwitch::show(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

void LoginItemSwitch::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}
