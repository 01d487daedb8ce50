#pragma once

#include "ui/settings/APIKeyField.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

class SettingsStore;

// The AI settings pane's logic: one key field per secret service and the provider test.
//
// Keys are loaded by loadKeys() and stored when the user finishes editing a field: edit() takes
// the typed text, finishEditing() commits a field whose text changed since it was loaded or last
// committed, finishAll() (the pane going away) commits every such field. So a half-typed key is
// not stored at each keystroke, and nothing typed is lost.
//
// runTest() sends the probe's sample with a fresh post-processor to the clean-up provider; each
// test carries a generation, so only the latest test's outcome is shown, and none after the
// model is gone. Main thread.
class AISettingsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QNetworkAccessManager *network READ network WRITE setNetwork NOTIFY networkChanged)
    // "groq", "anthropic", "openai-compatible", "deepl", "elevenlabs": the order of the rows.
    Q_PROPERTY(QStringList services READ services CONSTANT)
    Q_PROPERTY(QList<QObject *> keyFields READ keyFields CONSTANT)
    // "idle", "running", "ok" or "fail".
    Q_PROPERTY(QString testState READ testState NOTIFY testChanged)
    Q_PROPERTY(int testMilliseconds READ testMilliseconds NOTIFY testChanged)
    Q_PROPERTY(QString testFailure READ testFailure NOTIFY testChanged)

public:
    explicit AISettingsModel(QObject *parent = nullptr);
    explicit AISettingsModel(SettingsStore &settings, QObject *parent = nullptr);
    // Commits what is still being edited.
    ~AISettingsModel() override;

    static QStringList services();

    QNetworkAccessManager *network() const { return m_network; }
    // Shared, not owned.
    void setNetwork(QNetworkAccessManager *network);
    QList<QObject *> keyFields() const;
    APIKeyField *keyField(const QString &service) const;
    QString testState() const { return m_testState; }
    int testMilliseconds() const { return m_testMilliseconds; }
    QString testFailure() const { return m_testFailure; }

    Q_INVOKABLE void loadKeys();
    Q_INVOKABLE void edit(int index, const QString &text);
    Q_INVOKABLE void finishEditing(int index);
    Q_INVOKABLE void finishAll();
    Q_INVOKABLE void runTest();

    // Shows a test outcome without running one (the snapshot tool's pictures).
    void showTest(const QString &state, int milliseconds, const QString &failure);

Q_SIGNALS:
    void networkChanged();
    void testChanged();

private:
    static QCoro::Task<> probe(QPointer<AISettingsModel> model, quint64 generation,
                               QNetworkAccessManager *network, SettingsStore *settings);
    void setTest(const QString &state, int milliseconds, const QString &failure);

    SettingsStore &m_settings;
    QPointer<QNetworkAccessManager> m_network;
    std::vector<std::unique_ptr<APIKeyField>> m_fields;
    std::vector<bool> m_edited;
    QString m_testState = QStringLiteral("idle");
    int m_testMilliseconds = 0;
    QString m_testFailure;
    quint64 m_testGeneration = 0;
};
