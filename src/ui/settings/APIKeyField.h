#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class APIKeyJobQueue;
class SecretsStore;
class SettingsStore;

// One API-key text field of the settings and the onboarding: the text the user sees and types,
// and the keychain item behind it. load() shows the stored key; commit() stores the trimmed text,
// or removes the item when nothing is left, and only after a success drops the key's old plain
// copy in the settings. A failure leaves the text as it is and puts the reason into `error`.
//
// The keychain answers asynchronously, so loads and commits are jobs that run one at a time per
// service, in call order, also across fields of the same service. A newer commit replaces the
// commits still waiting, so the last text typed is the one stored; a load started before a later
// commit does not overwrite the newer text. Jobs of a field that goes away still run (nothing
// typed is lost), without telling anyone. No key ever reaches a log. Main thread.
class APIKeyField : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    using ReadSecret = std::function<QCoro::Task<std::optional<QString>>()>;
    using SaveSecret = std::function<QCoro::Task<void>(QString)>;
    using DeleteSecret = std::function<QCoro::Task<void>()>;
    using CleanupLegacy = std::function<void()>;

    // queueName: fields of one name share one job queue; empty gives the field its own.
    APIKeyField(ReadSecret read, SaveSecret save, DeleteSecret remove, CleanupLegacy cleanupLegacy,
                const QString &queueName = QString(), QObject *parent = nullptr);
    ~APIKeyField() override;

    // The field over the store's item of account "api-key"; a successful commit also removes
    // legacyKey from the settings when one is given. The store is copied; the settings must
    // outlive every job of the field.
    static std::unique_ptr<APIKeyField> keychain(const SecretsStore &store,
                                                 const std::optional<QString> &legacyKey,
                                                 SettingsStore &settings);

    QString value() const { return m_value; }
    // Notifies only when the text differs.
    void setValue(const QString &value);
    // Empty when there is none.
    QString error() const { return m_error; }
    // True while a job of this field waits or runs.
    bool isBusy() const { return m_pendingJobs > 0; }

    // Reads the stored key into `value` ("" when there is none).
    Q_INVOKABLE void load();
    // Stores the trimmed `value`, or removes the item when it is blank.
    Q_INVOKABLE void commit();

Q_SIGNALS:
    void valueChanged();
    void errorChanged();
    void busyChanged();

private:
    friend class APIKeyJobQueue;

    void setError(const QString &error);
    void jobQueued();
    void jobEnded();

    ReadSecret m_read;
    SaveSecret m_save;
    DeleteSecret m_remove;
    CleanupLegacy m_cleanupLegacy;
    std::shared_ptr<APIKeyJobQueue> m_queue;
    QString m_value;
    QString m_error;
    int m_pendingJobs = 0;
    quint64 m_commitsRequested = 0;
};
