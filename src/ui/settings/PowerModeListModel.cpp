/*
 * Mirrors the rules of a PowerModeStore as a flat list for QML. Edits go to the store and never
 * touch the rows directly; the rows change only in follow(), which runs when the store is set and
 * on each rulesChanged. It compares the store's rules with the copy held here and picks the
 * smallest notice that fits. Rule ids cross into QML as text and are parsed again on the way back.
 */
#include "ui/settings/PowerModeListModel.h"

#include "support/JSONFile.h"

namespace {

DictationStyle styleNamed(const QString &style)
{
    return fromRawValue<DictationStyle>(style).value_or(DictationStyle::none);
}

} // namespace

PowerModeListModel::PowerModeListModel(QObject *parent) : QAbstractListModel(parent) { }

int PowerModeListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant PowerModeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const PowerModeStore::Rule &rule = m_rules.at(index.row());
    switch (role) {
    case RuleIdRole:
        return JSONFile::uuidText(rule.id);
    case BundleIdRole:
        return rule.bundleId;
    case AppNameRole:
        return rule.appName;
    case StyleRole:
        // What the dictation uses: an unknown style counts as none.
        return rawValue(styleNamed(rule.styleRaw));
    default:
        return {};
    }
}

QHash<int, QByteArray> PowerModeListModel::roleNames() const
{
    return {{RuleIdRole, "ruleId"},
            {BundleIdRole, "bundleId"},
            {AppNameRole, "appName"},
            {StyleRole, "style"}};
}

void PowerModeListModel::setStore(PowerModeStore *store)
{
    if (m_store == store)
        return;
    // Without this the former store would go on triggering follow() and saveErrorChanged here.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        connect(m_store, &PowerModeStore::rulesChanged, this, &PowerModeListModel::follow);
        connect(m_store, &PowerModeStore::writeErrorChanged, this,
                &PowerModeListModel::saveErrorChanged);
    }
    // Fetches the rules the new store already holds, as rulesChanged only tells of later changes.
    // With no store the list becomes empty.
    follow();
    Q_EMIT storeChanged();
    Q_EMIT saveErrorChanged();
}

QStringList PowerModeListModel::styles()
{
    QStringList names;
    for (DictationStyle style : allCases<DictationStyle>())
        names.append(rawValue(style));
    return names;
}

QString PowerModeListModel::saveErrorPrefix()
{
    return QStringLiteral("Power-Modes konnten nicht gespeichert werden: ");
}

QString PowerModeListModel::saveError() const
{
    // The QPointer turns null when the store is destroyed, which then reads as no error.
    if (!m_store || m_store->writeError().isEmpty())
        return {};
    return saveErrorPrefix() + m_store->writeError();
}

void PowerModeListModel::add(const QString &identifier, const QString &name, const QString &style)
{
    if (m_store)
        m_store->add(identifier, name, styleNamed(style));
}

void PowerModeListModel::setStyle(const QString &ruleId, const QString &style)
{
    // Text that is not a valid id gives no value, and the call then does nothing.
    const std::optional<QUuid> id = JSONFile::uuidFromText(ruleId);
    if (m_store && id)
        m_store->updateStyle(*id, styleNamed(style));
}

void PowerModeListModel::remove(const QString &ruleId)
{
    const std::optional<QUuid> id = JSONFile::uuidFromText(ruleId);
    if (m_store && id)
        m_store->deleteRule(*id);
}

// A change of styles or names updates the rows in place, so an open picker stays open; a rule
// added or removed lays the list out anew.
void PowerModeListModel::follow()
{
    const QList<PowerModeStore::Rule> rules =
            m_store ? m_store->rules() : QList<PowerModeStore::Rule>();
    // Ids must match position by position: going from A, B to B, A counts as a new layout and
    // resets the model.
    const auto sameIds = [&] {
        if (rules.size() != m_rules.size())
            return false;
        for (qsizetype row = 0; row < rules.size(); ++row) {
            if (rules.at(row).id != m_rules.at(row).id)
                return false;
        }
        return true;
    };
    if (sameIds()) {
        m_rules = rules;
        // An empty list has no first or last row to name in dataChanged.
        if (!m_rules.isEmpty())
            Q_EMIT dataChanged(index(0), index(count() - 1));
        return;
    }
    // Taken before the swap, since count() reads m_rules. Exchanging one rule for another resets
    // the rows but leaves the count, so countChanged is not sent.
    const int before = count();
    beginResetModel();
    m_rules = rules;
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}
