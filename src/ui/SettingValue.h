#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class SettingsStore;

// One setting for QML views, read and written in place:
//
//     SettingValue { id: language; key: "language"; fallback: "de" }
//     text: String(language.value).toUpperCase()
//     onClicked: level.value = "none"
//
// `value` is the stored value, else the registered default, else `fallback`; it follows every
// write of the key, wherever it was written (a write on another thread arrives with the next
// pass of the main loop). Assigning `value` stores it at once. Over SettingsStore::standard()
// unless made with a store of its own. Main thread.
class SettingValue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QVariant fallback READ fallback WRITE setFallback NOTIFY fallbackChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit SettingValue(QObject *parent = nullptr);
    explicit SettingValue(SettingsStore &store, QObject *parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString &key);
    QVariant fallback() const { return m_fallback; }
    void setFallback(const QVariant &fallback);

    QVariant value() const { return m_value; }
    // Stores the value under the key; nothing happens while the key is empty.
    void setValue(const QVariant &value);

Q_SIGNALS:
    void keyChanged();
    void fallbackChanged();
    void valueChanged();

private:
    void reload();

    SettingsStore &m_store;
    QString m_key;
    QVariant m_fallback;
    QVariant m_value;
};
