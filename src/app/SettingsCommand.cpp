/*
 * Watches the whole application's events for one key combination and turns it into a request to
 * the settings router. The constructor registers the combination and installs the filter, and the
 * destructor undoes both.
 */
#include "app/SettingsCommand.h"

#include "app/SettingsRouter.h"
#include "hotkey/KeyEquivalentRegistry.h"
#include "support/Localization.h"

#include <QCoreApplication>
#include <QKeyEvent>

SettingsCommand::SettingsCommand(SettingsRouter &router, KeyEquivalentRegistry *keyEquivalents,
                                 QObject *parent)
    : QObject(parent), m_router(router), m_keyEquivalents(keyEquivalents)
{
    if (m_keyEquivalents)
        m_keyEquivalents->add(shortcut()[0]);
    // A QShortcut would do, but with QApplication it only matches in widget windows, and the
    // application's windows are Qt Quick ones. Every key press reaches a window object first.
    QCoreApplication::instance()->installEventFilter(this);
}

SettingsCommand::~SettingsCommand()
{
    if (m_keyEquivalents)
        m_keyEquivalents->remove(shortcut()[0]);
    // The application object may already be gone when this one is destroyed; instance() is then
    // null.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

QKeySequence SettingsCommand::shortcut()
{
    return QKeySequence(Qt::ControlModifier | Qt::Key_Comma);
}

QString SettingsCommand::title()
{
    return L("menubar.settings");
}

void SettingsCommand::trigger()
{
    m_router.requestSection(SettingsSection::general);
}

bool SettingsCommand::eventFilter(QObject *watched, QEvent *event)
{
    // Qt passes a key press on from the window to the object in focus. Looking at windows only
    // keeps one press from triggering twice.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is dropped, so a comma typed there counts too. Other modifiers must match
    // exactly: Ctrl+Shift+comma is let through.
    const QKeyCombination pressed(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
    if (pressed != shortcut()[0])
        return false;
    // While the keys are held down, repeats are swallowed without triggering again.
    if (!key->isAutoRepeat())
        trigger();
    return true;
}
