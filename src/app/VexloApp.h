#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class AppDelegate;
class AppEnvironment;
class MenuBarExtra;
class MenuBarViewModel;
class SettingsCommand;
class SingleInstance;
class UpdaterController;

// The application: the delegate, the services, and the one scene, a menu-bar extra whose popover
// is the menu-bar view, plus the settings command. A second start of the application hands over
// to the first and ends. Made once, on the main thread, after the QApplication.
class VexloApp : public QObject
{
    Q_OBJECT
public:
    explicit VexloApp(const QStringList &arguments, QObject *parent = nullptr);
    ~VexloApp() override;

    // Set when this process has nothing more to do (a second start): the status to end with.
    std::optional<int> exitStatus() const { return m_exitStatus; }

    AppDelegate &appDelegate() const { return *m_appDelegate; }

private:
    bool handOverToRunningInstance(const QStringList &arguments);
    void buildScene();
    UpdaterController &updaterController();

    std::unique_ptr<AppDelegate> m_appDelegate;
    std::unique_ptr<SingleInstance> m_singleInstance;
    std::unique_ptr<AppEnvironment> m_environment;
    std::unique_ptr<UpdaterController> m_updaterController; // made on first use
    std::unique_ptr<MenuBarViewModel> m_menuBarModel;
    std::unique_ptr<MenuBarExtra> m_menuBarExtra;
    std::unique_ptr<SettingsCommand> m_settingsCommand;
    std::optional<int> m_exitStatus;
};
