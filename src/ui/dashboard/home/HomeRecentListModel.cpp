/*
 * Copies the store's leading entries into rows, each with its clock text already formatted, and
 * serves them by role. A change of the store's entries or of the language leads to recompute,
 * which rebuilds the rows inside a model reset. Removing goes to the store alone; the rows change
 * when the store reports its new entries.
 */
#include "ui/dashboard/home/HomeRecentListModel.h"

#include "platform/desktop/Clipboard.h"
#include "support/AppLanguage.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "ui/StoreFollowing.h"

#include <QGuiApplication>
#include <QLocale>

HomeRecentListModel::HomeRecentListModel(QObject *parent) : QAbstractListModel(parent)
{
    // The clock texts are kept in the rows, so a new language needs a rebuild.
    connect(&LocalizationManager::shared(), &LocalizationManager::languageChanged, this,
            &HomeRecentListModel::recompute);
}

void HomeRecentListModel::setStore(TranscriptionStore *store)
{
    if (!followStore(this, m_store, store, &TranscriptionStore::entriesChanged,
                     &HomeRecentListModel::recompute))
        return;
    // Rebuilt before the signal, so its listeners already find the new store's rows.
    recompute();
    Q_EMIT storeChanged();
}

void HomeRecentListModel::recompute()
{
    // Taken before the rows are cleared: when a new entry pushes out the fifth, the model resets
    // but the count stays 5 and countChanged is not sent.
    const int before = count();
    const QString code = localeCode(currentResolvedAppLanguage(SettingsStore::standard()))
                                 .value_or(QStringLiteral("de"));
    const QTimeZone zone = QTimeZone::systemTimeZone();
    beginResetModel();
    m_rows.clear();
    if (m_store) {
        const QList<TranscriptionEntry> &entries = m_store->entries();
        for (qsizetype index = 0; index < entries.size() && index < maximumRows; ++index)
            m_rows.append({entries.at(index), timeText(entries.at(index).timestamp, zone, code)});
    }
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}

int HomeRecentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant HomeRecentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    const TranscriptionEntry &entry = row.entry;
    switch (role) {
    case IdRole:
        return entry.id.toString(QUuid::WithoutBraces);
    case TextRole:
        return entry.text;
    case RawTextRole:
        return entry.rawText.value_or(QString());
    case HasRawRole:
        // A raw text that is present but empty counts as none, since RawTextRole reads "" in both
        // cases.
        return entry.rawText.has_value() && !entry.rawText->isEmpty();
    case TimeTextRole:
        return row.time;
    case AppNameRole:
        return entry.appName.value_or(QString());
    case WordCountRole:
        return entry.wordCount;
    default:
        return {};
    }
}

QHash<int, QByteArray> HomeRecentListModel::roleNames() const
{
    return {{IdRole, "entryId"},         {TextRole, "entryText"},    {RawTextRole, "rawText"},
            {HasRawRole, "hasRaw"},      {TimeTextRole, "timeText"}, {AppNameRole, "appName"},
            {WordCountRole, "wordCount"}};
}

void HomeRecentListModel::remove(const QString &id)
{
    // A text that is no UUID parses to a null one and is dropped below.
    const QUuid uuid(id);
    if (m_store && !uuid.isNull())
        m_store->deleteEntry(uuid);
}

void HomeRecentListModel::copyPlainText(const QString &text)
{
    Clipboard::writePlainText(text, QGuiApplication::clipboard());
}

QString HomeRecentListModel::timeText(const QDateTime &moment, const QTimeZone &zone,
                                      const QString &localeCode)
{
    // The instant stays the same and is read in the zone: 20:40 UTC becomes "21:40" one hour
    // ahead.
    return QLocale(localeCode).toString(moment.toTimeZone(zone).time(), QStringLiteral("HH:mm"));
}
