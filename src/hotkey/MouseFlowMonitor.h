#pragma once

#include "hotkey/GlobalMouseMonitor.h"
#include "models/DictationSettings.h"
#include "support/RawValue.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DictationTriggerRouter;

// Watches the side mouse button chosen in "mouse_flow_button" system-wide and reports its presses
// and releases. The monitors are installed anew on every change of any setting, so a new choice
// takes effect at once and "off" removes them. Events of other buttons, and clicks on the
// application's own windows, are ignored; no event is taken from the application it goes to.
class MouseFlowMonitor : public QObject
{
    Q_OBJECT
public:
    // Stored as its raw value (RawValues below); listed with allCases<Button>().
    enum class Button { off, mouse4, mouse5 };

    // "mouse4", "mouse5"; anything else (also a missing value) is off.
    static Button buttonFromSetting(const QString &text);
    // X11 numbers the side buttons 8 and 9 (4 to 7 are the scroll wheel); 0 for off.
    static int platformButtonNumber(Button button);
    static QString displayNameKey(Button button);
    static QString displayName(Button button); // main thread

    using Callback = std::function<void()>;

    MouseFlowMonitor(DictationSettings settings, GlobalMouseMonitor &platform,
                     QObject *parent = nullptr);
    ~MouseFlowMonitor() override;

    // Called, each in a main-thread task of its own, when the chosen button goes down or up.
    void setOnPress(Callback callback) { m_onPress = std::move(callback); }
    void setOnRelease(Callback callback) { m_onRelease = std::move(callback); }
    // Drives the router's primary dictation: exactly like the primary shortcut in both modes.
    void connectTo(std::shared_ptr<DictationTriggerRouter> router);

    // Re-reads the setting and reinstalls the monitors.
    void refresh();
    bool isInstalled() const { return m_downMonitor.has_value(); }

private:
    void removeMonitors();

    Callback m_onPress;
    Callback m_onRelease;
    std::optional<GlobalMouseMonitor::Token> m_downMonitor;
    std::optional<GlobalMouseMonitor::Token> m_upMonitor;
    DictationSettings m_settings;
    GlobalMouseMonitor &m_platform;
};

template<>
struct RawValues<MouseFlowMonitor::Button>
{
    static constexpr RawValueCase<MouseFlowMonitor::Button> cases[] = {
            {MouseFlowMonitor::Button::off, "off"},
            {MouseFlowMonitor::Button::mouse4, "mouse4"},
            {MouseFlowMonitor::Button::mouse5, "mouse5"},
    };
};
