#pragma once

#include "models/RecordingState.h"

#include <QObject>
#include <QPointer>
#include <QQmlContext>

#include <functional>
#include <memory>

class MenuBarViewModel;
class QMenu;
class QQmlEngine;
class QQuickView;
class QQuickWindow;
class QSystemTrayIcon;

// The menu-bar extra on Linux: a system-tray icon titled "Vexlo" that shows the recording
// state's symbol and opens a frameless popover window holding the menu-bar view; its context
// menu offers the same commands. A session without a tray host shows no icon: the application
// runs on, and the dashboard stays reachable (the first window, a second start).
//
// The popover's view reads the view model as `menuBarModel` (and this object as `menuBar`).
// The popover goes away on Escape, when it loses activation, and before a footer command runs.
// Main thread only.
class MenuBarExtra : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY statusSymbolChanged)

public:
    struct Commands
    {
        std::function<void()> openDashboard;
        std::function<void()> openSettings;
        std::function<void()> checkForUpdates;
        std::function<void()> quit;
    };

    static QUrl menuBarView();

    // The model must outlive the extra.
    MenuBarExtra(Commands commands, MenuBarViewModel &model, QObject *parent = nullptr);
    ~MenuBarExtra() override;

    // The shared objects the popover's view reads by name, as the windows' views do.
    void setViewEnvironment(const QList<QQmlContext::PropertyPair> &objects);

    // The icon follows the state's symbol.
    void setRecordingState(const RecordingState &state);
    QString statusSymbol() const { return m_statusSymbol; }

    // Puts the icon into the tray (when the session has one).
    void show();
    QSystemTrayIcon &trayIcon() const { return *m_trayIcon; }

    void togglePopover();
    // Null until first shown, and while hidden.
    QQuickWindow *popover() const;

    Q_INVOKABLE void openDashboard();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void quit();
    Q_INVOKABLE void closePopover();

Q_SIGNALS:
    void statusSymbolChanged();

private:
    void showPopover();
    void retranslate();
    void placePopover();

    Commands m_commands;
    MenuBarViewModel &m_model;
    QString m_statusSymbol;
    QList<QQmlContext::PropertyPair> m_viewEnvironment;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickView> m_popover;
};
