/*
 * Holds the list of pads in memory and rewrites the whole JSON file after each edit. An edit finds
 * its pad by id, changes m_pads, emits padsChanged and then calls persist(), so slots run before
 * the file is written. Changes of a text go through updateContent() or restoreVersion(), which
 * first push the old text onto the pad's versions. setPads() and setActivePadID() change memory
 * only. A failed write is kept as a flag with its own signal, and the edit stays in memory.
 */
#include "storage/ScratchpadStore.h"

#include "support/AppSupport.h"
#include "support/JSONFile.h"
#include "support/JSONRecords.h"
#include "support/Logging.h"
#include "support/SettingsStore.h"
#include "support/Text.h"

namespace {

Q_LOGGING_CATEGORY(lcScratchpad, "Vexlo.scratchpad")

const QString legacyTextKey = QStringLiteral("scratchpad_text");

QString defaultTitle(qsizetype number)
{
    return QStringLiteral("Notiz ") + QString::number(number);
}

} // namespace

ScratchpadStore::ScratchpadStore(SettingsStore &settings, QObject *parent)
    : QObject(parent), m_path(AppSupport::fileURL(QStringLiteral("scratchpads.json"))),
      m_keeper(lcScratchpad())
{
    // The list is still empty after a missing file, an unreadable one or an empty array; all three
    // lead to the starting pad below.
    load();
    if (!m_pads.isEmpty())
        return;

    const QString legacyText = settings.string(legacyTextKey);
    m_pads = {makePad(defaultTitle(1), legacyText)};
    // The former single scratchpad's text stays in the settings until the pad holding it is on
    // disk, so a failed first write loses nothing.
    if (persist() && !legacyText.isEmpty())
        settings.remove(legacyTextKey);
}

void ScratchpadStore::setPads(const QList<ScratchpadPad> &pads)
{
    // Compares whole pads, versions included, so assigning an equal list emits no signal.
    if (m_pads == pads)
        return;
    m_pads = pads;
    Q_EMIT padsChanged();
}

void ScratchpadStore::setActivePadID(const QUuid &id)
{
    // The id is not looked up in the list; appendToActivePad() returns false when no pad has it.
    if (m_activePadID == id)
        return;
    m_activePadID = id;
    Q_EMIT activePadIDChanged();
}

ScratchpadPad ScratchpadStore::createPad(const QString &title)
{
    QString padTitle = Text::trimSpacesAndTabs(title);
    // The number comes from the size of the list, not from the titles in use: with two pads a
    // blank title gives "Notiz 3".
    if (padTitle.isEmpty())
        padTitle = defaultTitle(m_pads.size() + 1);
    // Kept as a local copy, because a slot of padsChanged may change the list before the pad is
    // returned.
    const ScratchpadPad pad = makePad(padTitle, QString());
    m_pads.prepend(pad);
    Q_EMIT padsChanged();
    persist();
    return pad;
}

void ScratchpadStore::updateContent(const QUuid &id, const QString &newContent)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    // A copy, since both the snapshot and the hook can change the list while the old text is still
    // needed.
    const QString current = m_pads.at(index).content;
    if (current == newContent)
        return;
    // An empty text is not worth a version, so the first text of a new pad leaves the history
    // empty.
    if (!current.isEmpty()) {
        pushVersionSnapshot(index);
        // "Hallo" to "Hallo Welt" starts with the old text and skips the hook; "Hallo" to "Hello"
        // calls it. The snapshot is taken in both cases.
        if (!newContent.startsWith(current) && m_autoLearnHook)
            m_autoLearnHook(current, newContent);
    }
    // The hook may have changed the list; find the pad again.
    const qsizetype target = indexOf(id);
    if (target < 0)
        return;
    // The reference is used only before the signal, whose slots may reshape the list.
    ScratchpadPad &pad = m_pads[target];
    pad.content = newContent;
    pad.updatedAt = QDateTime::currentDateTimeUtc();
    Q_EMIT padsChanged();
    persist();
}

void ScratchpadStore::rename(const QUuid &id, const QString &newTitle)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    const QString title = Text::trimSpacesAndTabs(newTitle);
    if (title.isEmpty())
        return;
    // updatedAt must stay as it is: the next snapshot takes it as the time at which the current
    // text was written.
    m_pads[index].title = title;
    Q_EMIT padsChanged();
    persist();
}

void ScratchpadStore::deletePad(const QUuid &id)
{
    // A copy: `id` may be an element of the list that removing reshapes.
    const QUuid target = id;
    const qsizetype removed =
            m_pads.removeIf([&target](const ScratchpadPad &pad) { return pad.id == target; });
    // Cleared before padsChanged, so its slots do not find the deleted pad still set as active.
    if (m_activePadID == target)
        setActivePadID(QUuid());
    // Deleting the last pad puts a fresh, empty "Notiz 1" with a new id in its place; it does not
    // become the active pad.
    if (m_pads.isEmpty())
        m_pads = {makePad(defaultTitle(1), QString())};
    if (removed > 0)
        Q_EMIT padsChanged();
    persist();
}

void ScratchpadStore::restoreVersion(const QUuid &padID, const QUuid &versionID)
{
    const qsizetype index = indexOf(padID);
    if (index < 0)
        return;
    // This reference and the iterator found through it hold only until the snapshot, which changes
    // the same list.
    const QList<ScratchpadVersion> &versions = m_pads.at(index).versions;
    const auto version = std::find_if(
            versions.cbegin(), versions.cend(),
            [&versionID](const ScratchpadVersion &candidate) { return candidate.id == versionID; });
    if (version == versions.cend())
        return;
    // Copied first: the snapshot below may push the restored version out of the list.
    const QString restored = version->content;
    // The text being replaced becomes a version itself, so a restore can be undone by another one.
    // The learning hook is not called here.
    if (!m_pads.at(index).content.isEmpty())
        pushVersionSnapshot(index);
    ScratchpadPad &pad = m_pads[index];
    pad.content = restored;
    pad.updatedAt = QDateTime::currentDateTimeUtc();
    Q_EMIT padsChanged();
    persist();
}

bool ScratchpadStore::appendToActivePad(const QString &text)
{
    if (m_activePadID.isNull())
        return false;
    const qsizetype index = indexOf(m_activePadID);
    if (index < 0)
        return false;
    const QString current = m_pads.at(index).content;
    const QString separator = current.isEmpty() || current.endsWith(QLatin1Char('\n'))
            ? QString()
            : QStringLiteral("\n");
    // The new text begins with the current one, so updateContent() takes a snapshot but does not
    // call the hook. The true returned next says that the pad was found, not that the write
    // succeeded.
    updateContent(m_activePadID, current + separator + text);
    return true;
}

void ScratchpadStore::load()
{
    const auto read = JSONFile::read(m_path);
    // A missing file is the ordinary first start and is neither logged nor marked. Other errors
    // are marked with the keeper, which write() asks before it replaces anything.
    if (!read) {
        if (read.error().kind() == JSONFileError::Kind::Missing)
            return;
        Log::warning(lcScratchpad, QStringLiteral("load failed: ") + read.error().developerText());
        m_keeper.markUnreadable(m_path, read.error().detail());
        return;
    }

    const auto pads = JSONRecords::decodeArray<ScratchpadPad>(read.value());
    // Valid JSON whose records do not decode is treated like an unreadable file, and m_pads stays
    // empty.
    if (!pads) {
        Log::warning(lcScratchpad, QStringLiteral("load failed: ") + pads.error());
        m_keeper.markUnreadable(m_path, pads.error());
        return;
    }
    m_pads = pads.value();
}

bool ScratchpadStore::persist()
{
    const bool written = write();
    // Signals only when the outcome flips: the first failure emits, a second in a row does not,
    // and the next success emits again.
    if (m_saveFailed != !written) {
        m_saveFailed = !written;
        Q_EMIT saveFailedChanged();
    }
    return written;
}

bool ScratchpadStore::write()
{
    // An unreadable file is moved aside before the first write; when that is impossible the
    // keeper has said so and the write is refused, so its bytes stay where they are.
    if (!m_keeper.prepareWrite())
        return false;
    JSONValue array = JSONValue::array();
    for (const ScratchpadPad &pad : std::as_const(m_pads))
        array.append(pad.toJSON());
    const auto written = JSONFile::write(array, m_path, JSONFile::Formatting::PrettySortedKeys);
    if (!written) {
        Log::warning(lcScratchpad,
                     QStringLiteral("persist failed: ") + written.error().developerText());
        return false;
    }
    return true;
}

// Must run before the caller sets the new content and updatedAt, since both old values go into the
// version. The newest goes in front and resize() cuts at the end, so an eleventh version drops the
// oldest.
void ScratchpadStore::pushVersionSnapshot(qsizetype index)
{
    ScratchpadPad &pad = m_pads[index];
    pad.versions.prepend(ScratchpadVersion{QUuid::createUuid(), pad.updatedAt, pad.content});
    if (pad.versions.size() > maximumVersions)
        pad.versions.resize(maximumVersions);
}

qsizetype ScratchpadStore::indexOf(const QUuid &id) const
{
    for (qsizetype index = 0; index < m_pads.size(); ++index) {
        if (m_pads.at(index).id == id)
            return index;
    }
    return -1;
}

ScratchpadPad ScratchpadStore::makePad(const QString &title, const QString &content)
{
    // One time for both fields, so createdAt and updatedAt are equal until the text first changes.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return ScratchpadPad{QUuid::createUuid(), title, content, now, now, {}};
}
