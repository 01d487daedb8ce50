#pragma once

#include "app/SettingsSection.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

// The one place that asks for the dashboard's settings overlay at a given section.
//
// A requester leaves a request here and calls the window opener; the dashboard watches
// pendingSectionChanged() and takes the request out with consumeSection(). The router knows
// nothing of windows: the container installs the opener. Main thread only.
//
// QML sees the request as `pendingToken` ("" while none is pending) and takes it out with
// consumeSectionName().
class SettingsRouter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString pendingToken READ pendingToken NOTIFY pendingSectionChanged)

public:
    // One request; the fresh token makes two requests for the same section two changes.
    struct SectionRequest
    {
        SettingsSection section;
        QUuid token;

        static SectionRequest make(SettingsSection section);
        friend bool operator==(const SectionRequest &, const SectionRequest &) = default;
    };

    explicit SettingsRouter(QObject *parent = nullptr);

    const std::optional<SectionRequest> &pendingSection() const { return m_pendingSection; }
    // Notifies only when the value differs from the stored one (section or token).
    void setPendingSection(const std::optional<SectionRequest> &request);

    // The pending request's section, or none; always leaves nothing pending.
    std::optional<SettingsSection> consumeSection();

    // The pending request's token as text; "" while nothing is pending.
    QString pendingToken() const;
    // consumeSection() for QML: the section's raw value, or "".
    Q_INVOKABLE QString consumeSectionName();

    const std::function<void()> &openWindow() const { return m_openWindow; }
    void setOpenWindow(std::function<void()> openWindow);

    // What every requester does: leave a fresh request, then open the window when an opener is
    // installed (otherwise the request waits for the dashboard to appear).
    void requestSection(SettingsSection section);

Q_SIGNALS:
    void pendingSectionChanged();

private:
    std::optional<SectionRequest> m_pendingSection;
    std::function<void()> m_openWindow;
};
