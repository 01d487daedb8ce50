/*
 * Reads the inbox and media switches and the inbox address from a store that it does not own and
 * that must outlive it. An address stored under the key is returned without trimming or checking.
 */
#include "models/IntegrationSettings.h"

#include "support/SettingsStore.h"

IntegrationSettings::IntegrationSettings(SettingsStore &store) : m_store(&store) { }

bool IntegrationSettings::inboxEnabled() const
{
    return m_store->boolean(QStringLiteral("inbox_enabled"));
}

QString IntegrationSettings::inboxEndpoint() const
{
    return m_store->string(QStringLiteral("inbox_endpoint"), defaultInboxEndpoint());
}

bool IntegrationSettings::mediaRemoteEnabled() const
{
    return m_store->boolean(QStringLiteral("media_remote_enabled"));
}

QString IntegrationSettings::defaultInboxEndpoint()
{
    return QStringLiteral("http://localhost:3850/api/inbox/cards");
}
