#pragma once

#include "storage/ScratchpadPad.h"
#include "storage/ScratchpadStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariantList>

#include <functional>
#include <optional>

// What the scratchpad page shows and does beside its list: the selected pad and its counts,
// versions and dates, and the store's operations on it. While the page is on screen its
// selection is the store's active pad, into which dictations are appended; leaving the screen,
// or going away, makes no pad active. Values are read afresh from the store whenever it changes.
class ScratchpadPageModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ScratchpadStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)
    // "" for none.
    Q_PROPERTY(QString selectedPadID READ selectedPadID WRITE setSelectedPadID NOTIFY
                       selectedPadIDChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY padChanged)
    Q_PROPERTY(QString title READ title NOTIFY padChanged)
    Q_PROPERTY(QString content READ content NOTIFY padChanged)
    Q_PROPERTY(int wordCount READ wordCount NOTIFY padChanged)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY padChanged)
    Q_PROPERTY(int versionCount READ versionCount NOTIFY padChanged)
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY padChanged)
    // {id, date, preview} of each version, newest first.
    Q_PROPERTY(QVariantList versions READ versions NOTIFY padChanged)
    Q_PROPERTY(QString dateMarker READ dateMarker NOTIFY padChanged)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveFailedChanged)
    // Moves on every change of the pads or the language; relative dates bind to it.
    Q_PROPERTY(int revision READ revision NOTIFY padChanged)

public:
    using Clock = std::function<QDateTime()>;

    static constexpr int previewLength = 80;

    explicit ScratchpadPageModel(QObject *parent = nullptr);
    ~ScratchpadPageModel() override;

    // The moment every page model takes as now; none: the system clock.
    static void setClock(Clock clock);

    ScratchpadStore *store() const { return m_store; }
    void setStore(ScratchpadStore *store);
    bool onScreen() const { return m_onScreen; }
    void setOnScreen(bool onScreen);
    QString selectedPadID() const;
    void setSelectedPadID(const QString &id);

    bool hasSelection() const { return selectedPad().has_value(); }
    QString title() const;
    QString content() const;
    int wordCount() const { return words(content()); }
    int characterCount() const;
    int versionCount() const;
    bool canCopy() const { return !content().isEmpty(); }
    QVariantList versions() const;
    QString dateMarker() const;
    bool saveFailed() const;
    int revision() const { return m_revision; }

    // A new pad with the store's default title, selected.
    Q_INVOKABLE void createPad();
    // Deleting the selected pad selects the store's first pad.
    Q_INVOKABLE void deletePad(const QString &id);
    // The draft as typed; the store trims it and keeps the title for a blank one.
    Q_INVOKABLE void rename(const QString &id, const QString &draft);
    // The editor's whole text, written to the selected pad; without one it is dropped.
    Q_INVOKABLE void setContent(const QString &text);
    Q_INVOKABLE void restoreVersion(const QString &versionID);
    // The selected pad's whole content on the clipboard, unmarked.
    Q_INVOKABLE void copy() const;
    Q_INVOKABLE QString relativeDate(const QDateTime &moment) const;

    // Runs of characters that are not white space.
    static int words(const QString &text);
    // "dd.MM. HH:mm" in the application language, in the system's time zone.
    static QString fullDate(const QDateTime &moment);
    // "— d. MMMM · HH:mm —" of the moment.
    static QString marker(const QDateTime &moment);

Q_SIGNALS:
    void storeChanged();
    void onScreenChanged();
    void selectedPadIDChanged();
    void padChanged();
    void saveFailedChanged();

private:
    std::optional<ScratchpadPad> selectedPad() const;
    void refresh();
    void makeSelectionActive();
    void releaseActivePad();

    QPointer<ScratchpadStore> m_store;
    bool m_onScreen = false;
    QUuid m_selected;
    int m_revision = 0;
};
