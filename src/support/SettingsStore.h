#pragma once

#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

// The user's settings: one flat map of snake-case keys to typed values.
//
// A read looks at the stored value first and then at the registered defaults, an in-memory map
// that is never written to disk (it is registered anew at every start). The file is
// ~/.config/Vexlo/Vexlo.json: JSON keeps every value's type (a stored boolean reads back as a
// boolean, a string as a string), which INI files do not.
//
// This is the only class that touches QSettings. It is safe to use from any thread; changed() is
// emitted on the thread that wrote.
class SettingsStore : public QObject
{
    Q_OBJECT
public:
    // filePath empty: the user's settings file.
    explicit SettingsStore(const QString &filePath = QString(), QObject *parent = nullptr);
    ~SettingsStore() override;

    // The store of the running application. Created at first use from the user's settings file.
    static SettingsStore &standard();
    static QString defaultFilePath();

    QString filePath() const;

    // Registration: merged into the in-memory map; never persisted, never notifies.
    void registerDefaults(const QVariantMap &defaults);
    QVariantMap registeredDefaults() const;

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant value(const QString &key) const;
    // Only what was stored: registered defaults are ignored.
    QVariant storedValue(const QString &key) const;
    bool hasStoredValue(const QString &key) const;
    bool hasValue(const QString &key) const; // stored or registered
    QStringList storedKeys() const;

    // Typed reads of value(); the fallback is returned when the key has no value at all or the
    // value cannot be read as that type.
    QString string(const QString &key, const QString &fallback = QString()) const;
    // The same text, or none when the key has no value that reads as text (so "" is told apart).
    std::optional<QString> text(const QString &key) const;
    bool boolean(const QString &key, bool fallback = false) const;
    qint64 integer(const QString &key, qint64 fallback = 0) const;
    double number(const QString &key, double fallback = 0.0) const;
    // True when the key has no value at all (stored or registered), else the value as a boolean.
    bool flagOnWhenAbsent(const QString &key) const
    {
        return !hasValue(key) || boolean(key, false);
    }
    QByteArray data(const QString &key, const QByteArray &fallback = QByteArray()) const;
    QStringList stringList(const QString &key, const QStringList &fallback = QStringList()) const;

    // Writes persist immediately and emit changed(key), also when the value is the same.
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

Q_SIGNALS:
    void changed(const QString &key);

private:
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_registered;
};
