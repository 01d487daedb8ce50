#pragma once

#include "storage/ScratchpadPad.h"
#include "support/UnreadableFileKeeper.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>

class SettingsStore;

// The user's notes in "scratchpads.json": named plain-text pads with their ten latest earlier
// texts. The scratchpad page edits them and makes its selected pad the active pad, into which
// finished dictations are appended instead of being typed. Every other change of a pad's text is
// handed to the learning hook. Main thread only; every operation writes the file at once.
class ScratchpadStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<ScratchpadPad> pads READ pads WRITE setPads NOTIFY padsChanged)
    Q_PROPERTY(QUuid activePadID READ activePadID WRITE setActivePadID NOTIFY activePadIDChanged)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveFailedChanged)

public:
    // Called with a pad's text before and after an edit that did not just add text at its end.
    using AutoLearnHook = std::function<void(const QString &before, const QString &after)>;

    static constexpr int maximumVersions = 10;

    // Loads the file; with no pad in it, starts with "Notiz 1" holding the text of the former
    // single scratchpad ("scratchpad_text" in the settings).
    explicit ScratchpadStore(SettingsStore &settings, QObject *parent = nullptr);

    QList<ScratchpadPad> pads() const { return m_pads; }
    // Replaces the list in memory only; nothing is written.
    void setPads(const QList<ScratchpadPad> &pads);

    // Null when no pad is active.
    QUuid activePadID() const { return m_activePadID; }
    void setActivePadID(const QUuid &id);

    AutoLearnHook autoLearnHook() const { return m_autoLearnHook; }
    void setAutoLearnHook(AutoLearnHook hook) { m_autoLearnHook = std::move(hook); }

    // A title that is missing or blank becomes "Notiz <number of pads + 1>".
    ScratchpadPad createPad(const QString &title = QString());
    void updateContent(const QUuid &id, const QString &newContent);
    void rename(const QUuid &id, const QString &newTitle);
    void deletePad(const QUuid &id);
    void restoreVersion(const QUuid &padID, const QUuid &versionID);
    // Adds the text at the end of the active pad, after a line feed unless the pad is empty or
    // ends with one. False when no pad is active.
    bool appendToActivePad(const QString &text);

    QString filePath() const { return m_path; }
    // True from a write that failed until the next one that succeeds; the pads stay in memory.
    bool saveFailed() const { return m_saveFailed; }

Q_SIGNALS:
    void padsChanged();
    void activePadIDChanged();
    void saveFailedChanged();

private:
    void load();
    bool persist();
    bool write();
    void pushVersionSnapshot(qsizetype index);
    qsizetype indexOf(const QUuid &id) const;
    static ScratchpadPad makePad(const QString &title, const QString &content);

    QString m_path;
    QList<ScratchpadPad> m_pads;
    QUuid m_activePadID;
    AutoLearnHook m_autoLearnHook;
    UnreadableFileKeeper m_keeper;
    bool m_saveFailed = false;
};
