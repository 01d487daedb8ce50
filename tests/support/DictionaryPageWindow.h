#pragma once

#include "OnboardingServicesFixture.h"
#include "app/windows/WindowCoordinator.h"
#include "core/text/DictionaryStore.h"
#include "models/DictationSettings.h"
#include "models/LaunchSettings.h"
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

// The dashboard window as the coordinator opens it, on the dictionary page, over a real store
// of "dictionary.json" in the process's data folder and an answering file picker.
class DictionaryPageWindow
{
public:
    DictionaryPageWindow();
    ~DictionaryPageWindow();

    // "dictionary.json" holding these pairs (none: no file at all); then the page, shown.
    bool open(const std::optional<QByteArray> &dictionary);
    void close();

    static QByteArray pairs(const QList<std::pair<QString, QString>> &list);
    static QString dictionaryPath();

    QQuickWindow *window() const;
    QQuickItem *item(const QString &objectName) const;
    QString text(const QString &objectName) const;
    bool shown(const QString &objectName) const;
    // "wrong → correct" of every row, in order.
    QStringList rows() const;
    // A file in the fixture's folder.
    QString writeFile(const QString &name, const QByteArray &bytes);

    AnsweringFilePicker picker;
    std::unique_ptr<DictionaryStore> dictionary;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<OnboardingServicesFixture> m_services;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<DictationSettings> m_dictationSettings;
    std::unique_ptr<LaunchSettings> m_launchSettings;
    std::unique_ptr<WindowCoordinator> m_coordinator;
};
