#pragma once

#include "OnboardingServicesFixture.h"
#include "app/windows/WindowCoordinator.h"
#include "core/text/DictionaryStore.h"
#include "models/DictationSettings.h"
#include "models/LaunchSettings.h"
#include "storage/TranscriptionStore.h"
#include "support/SettingsStore.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <utility>

class QQuickItem;
class QQuickWindow;

// Stands in for the file dialog of the dictionary import: answers each opening at once with the
// path it holds, or cancels when it holds none.
class AnsweringFilePicker : public QObject
{
    Q_OBJECT

public:
    QString answer;
    int openings = 0;
    QString lastTitle;

    Q_INVOKABLE void open(const QString &title, const QString &message);

Q_SIGNALS:
    void picked(const QString &path);
    void cancelled();
};

// The dashboard window as the coordinator opens it, on one page, over real stores: the
// dictionary of "dictionary.json" in the process's data folder with an answering file picker,
// and a history of given entries.
class DashboardPageWindow
{
public:
    DashboardPageWindow();
    ~DashboardPageWindow();

    // "dictionary.json" holding these pairs (none: no file at all); then the dictionary page.
    bool openDictionary(const std::optional<QByteArray> &dictionary);
    // A history of these entries, newest first, whose clock stands at `now`; then its page.
    bool openHistory(const QList<TranscriptionEntry> &entries, const QDateTime &now);
    // The same history on the home page.
    bool openHome(const QList<TranscriptionEntry> &entries, const QDateTime &now);
    void close();

    static QByteArray pairs(const QList<std::pair<QString, QString>> &list);
    static QString dictionaryPath();

    QQuickWindow *window() const;
    QQuickItem *item(const QString &objectName) const;
    QString text(const QString &objectName) const;
    bool shown(const QString &objectName) const;
    // "wrong → correct" of every dictionary row, in order.
    QStringList dictionaryRows() const;
    // A file in the fixture's folder.
    QString writeFile(const QString &name, const QByteArray &bytes);

    AnsweringFilePicker picker;
    std::unique_ptr<DictionaryStore> dictionary;
    std::unique_ptr<TranscriptionStore> history;

private:
    bool show(const QString &page);
    bool showOver(const QList<TranscriptionEntry> &entries, const QDateTime &now,
                  const QString &page);

    QTemporaryDir m_folder;
    std::unique_ptr<OnboardingServicesFixture> m_services;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<DictationSettings> m_dictationSettings;
    std::unique_ptr<LaunchSettings> m_launchSettings;
    std::unique_ptr<WindowCoordinator> m_coordinator;
};
