#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <chrono>

class DictionaryStore;
class ScratchpadStore;

// Stands between the scratchpad's learning hook and the dictionary's learning.
//
// The scratchpad reports every keystroke that is not an append, so a single Backspace in
// "Kubernetes" would teach "Kubernetes -> Kubernete". This merges the consecutive changes of one
// pad into one edit (its first text before, its latest text after, including text typed at the
// end, which the hook never reports) and learns from it once the pad has been idle for the delay,
// or at once when another pad becomes active. Pairs where one word is a proper prefix of the
// other, as a half-finished edit leaves them, are not learned.
class SettledEditLearner : public QObject
{
    Q_OBJECT
public:
    explicit SettledEditLearner(DictionaryStore &dictionary,
                                std::chrono::milliseconds idleDelay = std::chrono::seconds(2),
                                QObject *parent = nullptr);

    // Becomes the scratchpad's learning hook and follows its pads.
    void install(ScratchpadStore &scratchpad);

    // One report of the hook.
    void noteEdit(const QString &before, const QString &after);
    // Learns from the pending edit now.
    void flush();
    bool hasPendingEdit() const { return m_pending; }

private:
    void followPads();

    DictionaryStore &m_dictionary;
    QPointer<ScratchpadStore> m_scratchpad;
    QTimer m_idle;
    bool m_pending = false;
    QUuid m_padID; // the active pad when the edit began; null without one
    QString m_before;
    QString m_after;
};
