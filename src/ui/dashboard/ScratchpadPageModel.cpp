/*
 * Keeps the id of the selected pad and looks the pad up in the store at each read, so titles and
 * contents aren't cached here. Edits go straight to the store, whose padsChanged signal leads to
 * refresh() and so to padChanged(), on which the bindings read again. The store's active pad
 * follows the selection only while the page is on screen: makeSelectionActive() and
 * setSelectedPadID() set it, releaseActivePad() clears it.
 */
#include "ui/dashboard/ScratchpadPageModel.h"

#include "platform/desktop/Clipboard.h"
#include "platform/icu/IcuRelativeDates.h"
#include "storage/ScratchpadStore.h"
#include "support/AppLanguage.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "support/Text.h"

#include <QGuiApplication>
#include <QLocale>

namespace {

// One clock for all page models, created at first use.
ScratchpadPageModel::Clock &sharedClock()
{
    static ScratchpadPageModel::Clock clock;
    return clock;
}

QDateTime now()
{
    const ScratchpadPageModel::Clock &clock = sharedClock();
    // An empty std::function would throw when called, so it is tested first.
    return clock ? clock() : QDateTime::currentDateTime();
}

// Falls back to German when the resolved language yields no locale code.
QString applicationLocaleCode()
{
    return localeCode(currentResolvedAppLanguage(SettingsStore::standard()))
            .value_or(QStringLiteral("de"));
}

QString formatted(const QDateTime &moment, const QString &pattern)
{
    return QLocale(applicationLocaleCode()).toString(moment.toLocalTime(), pattern);
}

} // namespace

ScratchpadPageModel::ScratchpadPageModel(QObject *parent) : QObject(parent)
{
    // The dates are formatted in the application language, so their bindings must be read again
    // when it changes.
    connect(&LocalizationManager::shared(), &LocalizationManager::languageChanged, this,
            &ScratchpadPageModel::refresh);
}

ScratchpadPageModel::~ScratchpadPageModel()
{
    // Off screen the pad was already released by setOnScreen().
    if (m_onScreen)
        releaseActivePad();
}

void ScratchpadPageModel::setClock(Clock clock)
{
    sharedClock() = std::move(clock);
}

void ScratchpadPageModel::setStore(ScratchpadStore *store)
{
    if (m_store == store)
        return;
    if (m_store) {
        // Must happen before m_store is replaced, because releaseActivePad() works on the current
        // store.
        if (m_onScreen)
            releaseActivePad();
        // Cuts every connection from the old store to this object, so its later changes no longer
        // refresh the page.
        disconnect(m_store, nullptr, this, nullptr);
    }
    m_store = store;
    if (m_store) {
        connect(m_store, &ScratchpadStore::padsChanged, this, &ScratchpadPageModel::refresh);
        connect(m_store, &ScratchpadStore::saveFailedChanged, this,
                &ScratchpadPageModel::saveFailedChanged);
    }
    Q_EMIT storeChanged();
    Q_EMIT saveFailedChanged();
    refresh();
    // A page already on screen gets no setOnScreen() call for the new store, so the selection is
    // made active here.
    if (m_onScreen)
        makeSelectionActive();
}

void ScratchpadPageModel::setOnScreen(bool onScreen)
{
    if (m_onScreen == onScreen)
        return;
    // Set before makeSelectionActive(), which may call setSelectedPadID(), and that looks at this
    // flag.
    m_onScreen = onScreen;
    Q_EMIT onScreenChanged();
    if (m_onScreen)
        makeSelectionActive();
    else
        releaseActivePad();
}

QString ScratchpadPageModel::selectedPadID() const
{
    return m_selected.isNull() ? QString() : m_selected.toString(QUuid::WithoutBraces);
}

void ScratchpadPageModel::setSelectedPadID(const QString &id)
{
    // An empty or malformed id parses to the null QUuid, which means no selection.
    const QUuid selected(id);
    if (m_selected == selected)
        return;
    m_selected = selected;
    Q_EMIT selectedPadIDChanged();
    refresh();
    // Off screen the choice is only remembered; makeSelectionActive() passes it on when the page
    // appears.
    if (m_onScreen && m_store)
        m_store->setActivePadID(m_selected);
}

void ScratchpadPageModel::makeSelectionActive()
{
    if (!m_store)
        return;
    // With nothing selected, the store's first pad is taken.
    if (m_selected.isNull() && !m_store->pads().isEmpty())
        setSelectedPadID(m_store->pads().constFirst().id.toString(QUuid::WithoutBraces));
    // Needed for a selection made earlier, off screen or before this store was set; after the
    // branch above it merely repeats the same id.
    m_store->setActivePadID(m_selected);
}

void ScratchpadPageModel::releaseActivePad()
{
    // A page of a window that is going away may go after the next window's page came on
    // screen; it leaves that page's pad alone.
    if (m_store && m_store->activePadID() == m_selected)
        m_store->setActivePadID(QUuid());
}

// Returns a copy, or nothing when the selected id isn't among the store's pads, so the getters
// fall back to empty text and zero.
std::optional<ScratchpadPad> ScratchpadPageModel::selectedPad() const
{
    if (!m_store || m_selected.isNull())
        return std::nullopt;
    for (const ScratchpadPad &pad : m_store->pads()) {
        if (pad.id == m_selected)
            return pad;
    }
    return std::nullopt;
}

void ScratchpadPageModel::refresh()
{
    // Raised before the signal, so bindings that depend on it see a new number.
    ++m_revision;
    Q_EMIT padChanged();
}

QString ScratchpadPageModel::title() const
{
    const std::optional<ScratchpadPad> pad = selectedPad();
    return pad ? pad->title : QString();
}

QString ScratchpadPageModel::content() const
{
    const std::optional<ScratchpadPad> pad = selectedPad();
    return pad ? pad->content : QString();
}

int ScratchpadPageModel::characterCount() const
{
    return int(Text::characterCount(content()));
}

int ScratchpadPageModel::versionCount() const
{
    const std::optional<ScratchpadPad> pad = selectedPad();
    return pad ? int(pad->versions.size()) : 0;
}

// Rows keep the order of the pad's own list; the preview is cut to previewLength characters.
QVariantList ScratchpadPageModel::versions() const
{
    QVariantList rows;
    const std::optional<ScratchpadPad> pad = selectedPad();
    if (!pad)
        return rows;
    for (const ScratchpadVersion &version : pad->versions)
        rows.append(QVariantMap{{QStringLiteral("id"), version.id.toString(QUuid::WithoutBraces)},
                                {QStringLiteral("date"), fullDate(version.savedAt)},
                                {QStringLiteral("preview"),
                                 Text::leadingCharacters(version.content, previewLength)}});
    return rows;
}

QString ScratchpadPageModel::dateMarker() const
{
    return marker(now());
}

bool ScratchpadPageModel::saveFailed() const
{
    return m_store && m_store->saveFailed();
}

void ScratchpadPageModel::createPad()
{
    if (!m_store)
        return;
    const ScratchpadPad pad = m_store->createPad();
    // Selects by the id the store returned, which also makes the new pad active if the page is on
    // screen.
    setSelectedPadID(pad.id.toString(QUuid::WithoutBraces));
}

void ScratchpadPageModel::deletePad(const QString &id)
{
    if (!m_store)
        return;
    const QUuid target(id);
    // Noted before the deletion, as handlers of the store's signals may move the selection
    // meanwhile.
    const bool wasSelected = target == m_selected;
    m_store->deletePad(target);
    if (wasSelected) {
        const QList<ScratchpadPad> pads = m_store->pads();
        // With no pad left, the empty string clears the selection.
        setSelectedPadID(pads.isEmpty() ? QString()
                                        : pads.constFirst().id.toString(QUuid::WithoutBraces));
    }
}

void ScratchpadPageModel::rename(const QString &id, const QString &draft)
{
    if (m_store)
        m_store->rename(QUuid(id), draft);
}

void ScratchpadPageModel::setContent(const QString &text)
{
    // Without a selection there is no pad to write to.
    if (m_store && !m_selected.isNull())
        m_store->updateContent(m_selected, text);
}

void ScratchpadPageModel::restoreVersion(const QString &versionID)
{
    if (m_store && !m_selected.isNull())
        m_store->restoreVersion(m_selected, QUuid(versionID));
}

void ScratchpadPageModel::copy() const
{
    if (hasSelection())
        Clipboard::writePlainText(content(), QGuiApplication::clipboard());
}

QString ScratchpadPageModel::relativeDate(const QDateTime &moment) const
{
    // Uses the same clock and language as the other dates on the page.
    return IcuRelativeDates::phrase(moment, now(), applicationLocaleCode());
}

// Counts each step from white space, or from the start, into a word: "  one two-three " gives 2,
// since the hyphen doesn't end a word and repeated spaces add nothing.
int ScratchpadPageModel::words(const QString &text)
{
    int count = 0;
    bool inWord = false;
    for (const QChar character : text) {
        const bool space = character.isSpace();
        if (!space && !inWord)
            ++count;
        inWord = !space;
    }
    return count;
}

QString ScratchpadPageModel::fullDate(const QDateTime &moment)
{
    return formatted(moment, QStringLiteral("dd.MM. HH:mm"));
}

// Month names follow the application language, while the dashes and the order of the parts are
// fixed.
QString ScratchpadPageModel::marker(const QDateTime &moment)
{
    return QStringLiteral("— ") + formatted(moment, QStringLiteral("d. MMMM · HH:mm"))
            + QStringLiteral(" —");
}
