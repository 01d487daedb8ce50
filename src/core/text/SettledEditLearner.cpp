#include "core/text/SettledEditLearner.h"

#include "core/text/DictionaryStore.h"
#include "storage/ScratchpadStore.h"

namespace {

// A word cut short or not yet finished: "Kubernetes" and "Kubernete", in either direction.
bool isTruncationOrExtension(const QString &wrongWord, const QString &correctWord)
{
    const QString wrong = wrongWord.toLower();
    const QString correct = correctWord.toLower();
    return wrong != correct && (wrong.startsWith(correct) || correct.startsWith(wrong));
}

} // namespace

SettledEditLearner::SettledEditLearner(DictionaryStore &dictionary,
                                       std::chrono::milliseconds idleDelay, QObject *parent)
    : QObject(parent), m_dictionary(dictionary)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleDelay);
    connect(&m_idle, &QTimer::timeout, this, &SettledEditLearner::flush);
}

void SettledEditLearner::install(ScratchpadStore &scratchpad)
{
    if (m_scratchpad)
        disconnect(m_scratchpad, nullptr, this, nullptr);
    m_scratchpad = &scratchpad;
    QPointer<SettledEditLearner> learner(this);
    scratchpad.setAutoLearnHook([learner](const QString &before, const QString &after) {
        if (learner)
            learner->noteEdit(before, after);
    });
    connect(&scratchpad, &ScratchpadStore::padsChanged, this, &SettledEditLearner::followPads);
    connect(&scratchpad, &ScratchpadStore::activePadIDChanged, this, &SettledEditLearner::flush);
}

void SettledEditLearner::noteEdit(const QString &before, const QString &after)
{
    const QUuid padID = m_scratchpad ? m_scratchpad->activePadID() : QUuid();
    // Another pad, or a text that does not continue the pending edit, is another edit.
    if (m_pending && (padID != m_padID || before != m_after))
        flush();
    if (!m_pending) {
        m_pending = true;
        m_padID = padID;
        m_before = before;
    }
    m_after = after;
    m_idle.start();
}

void SettledEditLearner::flush()
{
    if (!m_pending)
        return;
    m_idle.stop();
    m_pending = false;
    if (m_before == m_after)
        return;
    m_dictionary.learn(m_before, m_after, [](const QString &wrongWord, const QString &correctWord) {
        return !isTruncationOrExtension(wrongWord, correctWord);
    });
}

void SettledEditLearner::followPads()
{
    if (!m_pending || m_padID.isNull() || !m_scratchpad)
        return;
    for (const ScratchpadPad &pad : m_scratchpad->pads()) {
        if (pad.id != m_padID)
            continue;
        // Text typed at the end reaches the pad without a hook call; it belongs to the edit.
        if (pad.content != m_after) {
            m_after = pad.content;
            m_idle.start();
        }
        return;
    }
    flush(); // the pad is gone
}
