#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

// The settings overlay's sections and the recognisers it offers, for QML: the singleton
// "SettingsSections" of the module "Vexlo".
//
//     Repeater { model: SettingsSections.names }           // "account", "general", …
//     Loader { source: SettingsSections.pane(section) }
//
// A section's pane is the file settings/<Section>SettingsPane.qml of the views' resources
// ("recognition" → RecognitionSettingsPane.qml); a section without one shows an empty pane.
class SettingsSections : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList names READ names CONSTANT)
    Q_PROPERTY(QStringList recognisers READ recognisers CONSTANT)

public:
    using QObject::QObject;

    static void registerSingleton();

    // Every section's raw value, in the order of the sidebar.
    static QStringList names();
    Q_INVOKABLE static bool contains(const QString &name);
    Q_INVOKABLE static QString symbol(const QString &name);
    Q_INVOKABLE static QUrl pane(const QString &name);

    // The recognisers' raw values in the picker's order.
    static QStringList recognisers();
    // The recogniser a "stt_provider" value means (Parakeet for none or an unknown one).
    Q_INVOKABLE static QString recogniser(const QVariant &sttProvider);
    // Their label and footer keys.
    Q_INVOKABLE static QString recogniserLabelKey(const QString &recogniser);
    Q_INVOKABLE static QString recogniserFooterKey(const QString &recogniser);
};
