#include "ui/SettingValue.h"

#include "support/SettingsStore.h"

#include <QJSValue>

SettingValue::SettingValue(QObject *parent) : SettingValue(SettingsStore::standard(), parent) { }

SettingValue::SettingValue(SettingsStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    // The store announces a write on the thread that wrote; the view reads on its own.
    connect(
            &m_store, &SettingsStore::changed, this,
            [this](const QString &key) {
                if (key == m_key)
                    reload();
            },
            Qt::QueuedConnection);
}

void SettingValue::setKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
    reload();
}

void SettingValue::setFallback(const QVariant &fallback)
{
    if (fallback == m_fallback)
        return;
    m_fallback = fallback;
    Q_EMIT fallbackChanged();
    reload();
}

void SettingValue::setValue(const QVariant &value)
{
    if (m_key.isEmpty())
        return;
    // Lists and objects from QML arrive as script values; the store keeps plain ones.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        m_store.setValue(m_key, value.value<QJSValue>().toVariant());
    else
        m_store.setValue(m_key, value);
    reload();
}

void SettingValue::reload()
{
    QVariant value = m_key.isEmpty() ? QVariant() : m_store.value(m_key);
    if (!value.isValid())
        value = m_fallback;
    if (value == m_value && value.metaType() == m_value.metaType())
        return;
    m_value = std::move(value);
    Q_EMIT valueChanged();
}
