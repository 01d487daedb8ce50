#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>

class KeyEquivalentRegistry;
class SettingsRouter;

// The application's settings command, in place of the standard one: Ctrl+"," in any window of
// the application, or the menu items that name it, ask the settings router for the general
// section with a fresh token (so asking twice shows it twice) and open the dashboard.
// Main thread only.
class SettingsCommand : public QObject
{
    Q_OBJECT
public:
    // Listens for the shortcut in every window of the application from now on, and registers it
    // with the key equivalents (so the shortcut recorder refuses it) while it lives.
    explicit SettingsCommand(SettingsRouter &router,
                             KeyEquivalentRegistry *keyEquivalents = nullptr,
                             QObject *parent = nullptr);
    ~SettingsCommand() override;

    static QKeySequence shortcut();
    // The command's title in the interface language of the moment.
    static QString title();

    void trigger();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SettingsRouter &m_router;
    QPointer<KeyEquivalentRegistry> m_keyEquivalents;
};
