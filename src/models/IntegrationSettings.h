#pragma once

#include <QString>

class SettingsStore;

// The inbox integration and media pausing, read from their keys on every call.
class IntegrationSettings
{
public:
    explicit IntegrationSettings(SettingsStore &store);

    bool inboxEnabled() const; // "inbox_enabled"
    // "inbox_endpoint" as stored (the reader makes it a URL unchanged); absent: the local default.
    QString inboxEndpoint() const;
    bool mediaRemoteEnabled() const; // "media_remote_enabled"

    // Plain HTTP to this machine, port 3850, path /api/inbox/cards; also the registered default.
    static QString defaultInboxEndpoint();

private:
    SettingsStore *m_store;
};
