/*
 * Builds the history page's rows from the store's entries. Changes of store, query, entries or
 * language all end in recompute(), which filters the entries, sorts them into day groups and
 * replaces rows, summaries and counts together in one model reset. The row's group label links it
 * to its summary, which QML looks up through group(). Deleting goes to the store, and the rows
 * follow once it announces the change.
 */
#include "ui/dashboard/HistoryListModel.h"

#include "platform/desktop/Clipboard.h"
#include "support/AppLanguage.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "ui/StoreFollowing.h"

#include <QGuiApplication>
#include <QRegularExpression>

namespace {

// Whole days from `from` to `to` as a calendar counts them: the same wall-clock time n days
// later has not passed `to` yet.
qint64 wholeDaysBetween(const QDateTime &from, const QDateTime &to, const QTimeZone &zone)
{
    const QDateTime start = from.toTimeZone(zone);
    const QDateTime end = to.toTimeZone(zone);
    // Counts midnights crossed, which can be one more than the whole days passed. From Monday
    // 20:00 to Wednesday 10:00 this gives 2, but two days later would be Wednesday 20:00, past the
    // end, so the result drops to 1.
    qint64 days = start.date().daysTo(end.date());
    const auto later = [&](qint64 count) {
        // Built from date and wall-clock time rather than by adding 24 hours, so a day of 23 or 25
        // hours still counts as one.
        return QDateTime(start.date().addDays(count), start.time(), zone);
    };
    if (days > 0 && later(days) > end)
        --days;
    else if (days < 0 && later(days) < end)
        ++days;
    return days;
}

// Group headings follow the app's language, not the system's; German stands in when the language
// has no locale code.
QLocale applicationLocale()
{
    const std::optional<QString> code =
            localeCode(currentResolvedAppLanguage(SettingsStore::standard()));
    return QLocale(code.value_or(QStringLiteral("de")));
}

} // namespace

HistoryGroup HistoryGroup::of(const QDateTime &timestamp, const QDateTime &now,
                              const QTimeZone &zone, const QLocale &locale)
{
    const QDateTime local = timestamp.toTimeZone(zone);
    const QDate day = local.date();
    const QDate today = now.toTimeZone(zone).date();
    const QString shortDate = QStringLiteral("· ") + locale.toString(day, QStringLiteral("dd.MM."));
    if (day == today)
        return {L(QStringLiteral("history.group.today")), std::nullopt};
    // Compared by date, not by elapsed time: an entry from 23:50 is already yesterday's at 00:10.
    if (day == today.addDays(-1))
        return {L(QStringLiteral("history.group.yesterday")), shortDate};
    // An entry from last Monday 20:00, seen this Monday at 10:00, is six whole days old and still
    // gets the weekday's name. From 20:00 on it is seven days old and gets the full date.
    if (wholeDaysBetween(timestamp, now, zone) < 7)
        return {locale.toString(day, QStringLiteral("dddd")), shortDate};
    return {locale.toString(day, QStringLiteral("dd.MM.yyyy")), std::nullopt};
}

HistoryListModel::HistoryListModel(QObject *parent) : QAbstractListModel(parent)
{
    // The labels are stored in the rows as translated text, so a change of language or of the
    // loaded texts has to rebuild them.
    connect(&LocalizationManager::shared(), &LocalizationManager::languageChanged, this,
            &HistoryListModel::recompute);
    connect(&LocalizationManager::shared(), &LocalizationManager::bundleChanged, this,
            &HistoryListModel::recompute);
}

void HistoryListModel::setStore(TranscriptionStore *store)
{
    // followStore has already moved the connection when it returns true. The rows are rebuilt
    // before storeChanged goes out, so its listeners find the new store's data.
    if (!followStore(this, m_store, store, &TranscriptionStore::entriesChanged,
                     &HistoryListModel::recompute))
        return;
    recompute();
    Q_EMIT storeChanged();
}

void HistoryListModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    recompute();
    Q_EMIT queryChanged();
}

void HistoryListModel::recompute()
{
    const QList<TranscriptionEntry> entries =
            m_store ? m_store->entries() : QList<TranscriptionEntry>();
    // Both sides are put in lower case, which makes the search ignore case. Only the entry's final
    // text is searched, not its raw text.
    const QString needle = m_query.toLower();
    // Time and zone come from the store when there is one and are read once, so all entries of a
    // pass are judged against the same moment.
    const QDateTime now = m_store ? m_store->now() : QDateTime::currentDateTime();
    const QTimeZone zone = m_store ? m_store->calendar().timeZone() : QTimeZone::systemTimeZone();
    const QLocale locale = applicationLocale();

    QList<GroupSummary> groups;
    QList<QList<TranscriptionEntry>> members;
    int aiTotal = 0;
    int aiFiltered = 0;
    for (const TranscriptionEntry &entry : entries) {
        const bool ai = entry.rawText.has_value();
        // Counted before the filter, so this total covers all entries; aiFiltered below counts
        // just those that match the query.
        aiTotal += ai;
        if (!needle.isEmpty() && !entry.text.toLower().contains(needle))
            continue;
        aiFiltered += ai;
        const HistoryGroup group = HistoryGroup::of(entry.timestamp, now, zone, locale);
        qsizetype position = 0;
        // Groups stand in the order in which their first entry appears, and a later entry joins
        // its group even if others lie between. Entries of today, yesterday and today again give
        // two rows for today, then one for yesterday. The sub-label is the one of the group's
        // first entry.
        while (position < groups.size() && groups.at(position).group.label != group.label)
            ++position;
        if (position == groups.size()) {
            groups.append(GroupSummary{group, 0});
            members.append(QList<TranscriptionEntry>());
        }
        ++groups[position].count;
        members[position].append(entry);
    }

    // The rows and the counts are replaced inside the reset, so a view that reads the model after
    // it sees values of one and the same pass.
    beginResetModel();
    m_rows.clear();
    for (qsizetype position = 0; position < groups.size(); ++position) {
        for (const TranscriptionEntry &entry : std::as_const(members.at(position)))
            m_rows.append({entry, groups.at(position).group.label});
    }
    m_groups = groups;
    m_totalCount = int(entries.size());
    m_aiCount = aiTotal;
    m_filteredAiCount = aiFiltered;
    endResetModel();
    Q_EMIT countsChanged();
}

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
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
    case HasRawTextRole:
        // Tells an entry without raw text from one whose raw text is empty, as RawTextRole gives
        // an empty string for both.
        return entry.rawText.has_value();
    case TimestampRole:
        return entry.timestamp;
    case TimeTextRole:
        return shortTime(entry.timestamp);
    case AppNameRole:
        return entry.appName.value_or(QString());
    case WordCountRole:
        return entry.wordCount;
    case GroupLabelRole:
        return row.groupLabel;
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    return {{IdRole, "entryId"},           {TextRole, "entryText"},
            {RawTextRole, "rawText"},      {HasRawTextRole, "hasRawText"},
            {TimestampRole, "timestamp"},  {TimeTextRole, "timeText"},
            {AppNameRole, "appName"},      {WordCountRole, "wordCount"},
            {GroupLabelRole, "groupLabel"}};
}

QVariantMap HistoryListModel::group(const QString &label) const
{
    for (const GroupSummary &summary : m_groups) {
        if (summary.group.label == label)
            return {{QStringLiteral("label"), label},
                    {QStringLiteral("subLabel"), summary.group.subLabel.value_or(QString())},
                    {QStringLiteral("hasSubLabel"), summary.group.subLabel.has_value()},
                    {QStringLiteral("count"), summary.count}};
    }
    // An unknown label, such as one a view still holds from before a recompute, gets the same keys
    // with a count of 0, so QML bindings need no special case.
    return {{QStringLiteral("label"), label},
            {QStringLiteral("subLabel"), QString()},
            {QStringLiteral("hasSubLabel"), false},
            {QStringLiteral("count"), 0}};
}

QVariantMap HistoryListModel::entryAt(int row) const
{
    // A row outside the list gives an empty map, without the keys below.
    if (row < 0 || row >= m_rows.size())
        return {};
    const TranscriptionEntry &entry = m_rows.at(row).entry;
    return {{QStringLiteral("entryId"), entry.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("text"), entry.text},
            {QStringLiteral("rawText"), entry.rawText.value_or(QString())},
            {QStringLiteral("hasRawText"), entry.rawText.has_value()},
            {QStringLiteral("dateText"), longDate(entry.timestamp)},
            {QStringLiteral("timeText"), shortTime(entry.timestamp)},
            {QStringLiteral("appName"), entry.appName.value_or(QString())},
            {QStringLiteral("wordCount"), entry.wordCount}};
}

void HistoryListModel::remove(const QString &id)
{
    // A malformed id parses to a null QUuid and is dropped here.
    const QUuid uuid(id);
    if (m_store && !uuid.isNull())
        m_store->deleteEntry(uuid);
}

void HistoryListModel::copyPlainText(const QString &text)
{
    Clipboard::writePlainText(text, QGuiApplication::clipboard());
}

QString HistoryListModel::longDate(const QDateTime &moment)
{
    // Dates and times of single entries follow the system's locale and local time zone, unlike the
    // group headings, which use the app's language and the store's zone.
    return QLocale::system().toString(moment.toLocalTime().date(), QLocale::LongFormat);
}

QString HistoryListModel::shortTime(const QDateTime &moment)
{
    // Hours and minutes only: the C locale's short format also has the seconds.
    static const QRegularExpression seconds(QStringLiteral("[:.]ss"));
    const QLocale locale = QLocale::system();
    // Removes the seconds together with the separator before them: "HH:mm:ss" becomes "HH:mm" and
    // "HH.mm.ss" becomes "HH.mm". A format without seconds stays as it is.
    const QString format = locale.timeFormat(QLocale::ShortFormat).remove(seconds);
    return locale.toString(moment.toLocalTime().time(), format);
}
