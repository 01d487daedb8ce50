/*
 * Keeps the list of per-application rules in memory and mirrors it to a JSON file. The constructor
 * fills m_rules through load(); add(), updateStyle() and deleteRule() announce a change with
 * rulesChanged() and then call persist(), which rewrites the whole file and passes the outcome to
 * setWriteError(). setRules() stops at the signal, so its list reaches the disk with the next
 * successful persist(). m_keeper links loading and saving: a file marked unreadable in load() has
 * to be kept aside before persist() may overwrite it.
 */
#include "storage/PowerModeStore.h"

#include "support/AppSupport.h"
#include "support/JSONFile.h"
#include "support/JSONObjectReader.h"
#include "support/Logging.h"

#include <QJsonArray>

namespace {

Q_LOGGING_CATEGORY(lcPowerMode, "Vexlo")

} // namespace

PowerModeStore::PowerModeStore(QObject *parent)
    : QObject(parent), m_filePath(AppSupport::fileURL(QStringLiteral("power-mode.json"))),
      m_keeper(lcPowerMode())
{
    load();
}

void PowerModeStore::load()
{
    const auto array = m_keeper.readArray(m_filePath);
    if (!array)
        return;
    // Collected apart from m_rules, so a bad record at index 2 leaves the store empty rather than
    // holding just rules 0 and 1.
    QList<Rule> rules;
    for (qsizetype index = 0; index < array->size(); ++index) {
        JSONObjectReader reader(array->at(index));
        Rule rule;
        rule.id = reader.uuid(QStringLiteral("id"));
        rule.bundleId = reader.string(QStringLiteral("bundleId"));
        rule.appName = reader.string(QStringLiteral("appName"));
        rule.styleRaw = reader.string(QStringLiteral("styleRaw"));
        if (!reader.ok()) {
            m_keeper.markUnreadable(m_filePath,
                                    QStringLiteral("rule %1: %2").arg(index).arg(reader.failure()));
            return;
        }
        rules.append(rule);
    }
    m_rules = rules;
}

void PowerModeStore::setRules(const QList<Rule> &rules)
{
    if (m_rules == rules)
        return;
    m_rules = rules;
    Q_EMIT rulesChanged();
}

std::optional<DictationStyle> PowerModeStore::style(const QString &bundleId) const
{
    if (bundleId.isEmpty())
        return std::nullopt;
    for (const Rule &rule : m_rules) {
        if (rule.bundleId == bundleId)
            return fromRawValue<DictationStyle>(rule.styleRaw).value_or(DictationStyle::none);
    }
    return std::nullopt;
}

void PowerModeStore::add(const QString &bundleId, const QString &appName, DictationStyle style)
{
    if (bundleId.isEmpty())
        return;
    const auto existing =
            std::find_if(m_rules.begin(), m_rules.end(),
                         [&bundleId](const Rule &rule) { return rule.bundleId == bundleId; });
    // The id is read from the old rule while the new one is built, before the assignment
    // overwrites it, so an id handed out earlier still finds the rule.
    if (existing != m_rules.end())
        *existing = Rule{existing->id, bundleId, appName, rawValue(style)};
    else
        m_rules.append(Rule{QUuid::createUuid(), bundleId, appName, rawValue(style)});
    Q_EMIT rulesChanged();
    persist();
}

void PowerModeStore::updateStyle(const QUuid &id, DictationStyle style)
{
    const auto rule = std::find_if(m_rules.begin(), m_rules.end(),
                                   [&id](const Rule &rule) { return rule.id == id; });
    if (rule == m_rules.end())
        return;
    rule->styleRaw = rawValue(style);
    Q_EMIT rulesChanged();
    persist();
}

void PowerModeStore::deleteRule(const QUuid &id)
{
    // A copy: `id` may be an element of the list that removing reshapes.
    const QUuid target = id;
    if (m_rules.removeIf([&target](const Rule &rule) { return rule.id == target; }) > 0)
        Q_EMIT rulesChanged();
    // Runs even when nothing was removed, so a change that an earlier failed write left only in
    // memory gets another try.
    persist();
}

void PowerModeStore::persist()
{
    if (!m_keeper.prepareWrite()) {
        setWriteError(JSONFileError(JSONFileError::Kind::Write, m_filePath,
                                    QStringLiteral("the unreadable file could not be kept aside"))
                              .userText());
        return;
    }
    JSONValue array = JSONValue::array();
    // styleRaw goes out as it is held, so a value that style() cannot interpret survives a load
    // and a save.
    for (const Rule &rule : m_rules) {
        JSONValue object = JSONValue::object();
        object.insert(QStringLiteral("id"), JSONFile::uuidText(rule.id));
        object.insert(QStringLiteral("bundleId"), rule.bundleId);
        object.insert(QStringLiteral("appName"), rule.appName);
        object.insert(QStringLiteral("styleRaw"), rule.styleRaw);
        array.append(object);
    }
    // A failed write keeps the change in memory; the views show why it is not on disk.
    const Status<JSONFileError> status =
            JSONFile::write(array, m_filePath, JSONFile::Formatting::Pretty);
    // The empty text clears the error of an earlier failed write.
    setWriteError(status.isOk() ? QString() : status.error().userText());
}

void PowerModeStore::setWriteError(const QString &error)
{
    if (m_writeError == error)
        return;
    // Stored before the signal, so a slot that calls writeError() gets the new text.
    m_writeError = error;
    Q_EMIT writeErrorChanged();
}
