/*
 * Holds at most one pending request for a settings section until someone consumes it.
 * requestSection() stores the request and opens the window; consuming returns the section and
 * clears it, and both go through setPendingSection(), which announces changes.
 */
#include "app/SettingsRouter.h"

SettingsRouter::SectionRequest SettingsRouter::SectionRequest::make(SettingsSection section)
{
    return {section, QUuid::createUuid()};
}

SettingsRouter::SettingsRouter(QObject *parent) : QObject(parent) { }

void SettingsRouter::setPendingSection(const std::optional<SectionRequest> &request)
{
    // Consuming with nothing pending sets empty over empty and stays silent.
    if (m_pendingSection == request)
        return;
    m_pendingSection = request;
    Q_EMIT pendingSectionChanged();
}

std::optional<SettingsSection> SettingsRouter::consumeSection()
{
    std::optional<SettingsSection> section;
    // Copied out first, since the next call clears the request.
    if (m_pendingSection)
        section = m_pendingSection->section;
    setPendingSection(std::nullopt);
    return section;
}

QString SettingsRouter::pendingToken() const
{
    return m_pendingSection ? m_pendingSection->token.toString(QUuid::WithoutBraces) : QString();
}

QString SettingsRouter::consumeSectionName()
{
    const std::optional<SettingsSection> section = consumeSection();
    return section ? rawValue(*section) : QString();
}

void SettingsRouter::setOpenWindow(std::function<void()> openWindow)
{
    m_openWindow = std::move(openWindow);
}

void SettingsRouter::requestSection(SettingsSection section)
{
    // Stored before the window opens, so the window can find the request as it comes up.
    setPendingSection(SectionRequest::make(section));
    if (m_openWindow)
        m_openWindow();
}
