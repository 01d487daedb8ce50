#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The text forms of the settings that the panes edit as lists, and the checks of what a user
// types, for QML: the singleton "SettingsForms" of the module "Vexlo". Each reads a stored value
// as its reader does, so a pane shows what the engine will use.
class SettingsForms : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // SettingsForms, InputDeviceList, SileroModelDownload and the pane pieces added with them.
    static void registerTypes();

    // "voice_agent_wake_words": the phrases between the commas, trimmed, blanks and repeats
    // (ignoring case, as they are matched) left out.
    Q_INVOKABLE static QStringList wakePhrases(const QVariant &stored);
    Q_INVOKABLE static QString joinWakePhrases(const QStringList &phrases);

    // "translate_triggers" through TranslateIntent: the entries that parse, as
    // {phrase, language} maps; how many non-blank entries do not; and the text of such rows.
    Q_INVOKABLE static QVariantList translateTriggers(const QVariant &stored);
    Q_INVOKABLE static int unreadableTriggerCount(const QVariant &stored);
    // Rows without a phrase or a language are left out.
    Q_INVOKABLE static QString serializeTriggers(const QVariantList &rows);
    // The language codes a trigger can name: those of the built-in triggers, then any other
    // that `stored` names.
    Q_INVOKABLE static QStringList translateLanguages(const QVariant &stored);
    // The language's name in the interface language.
    Q_INVOKABLE static QString languageName(const QString &code);

    // Why the inbox client would refuse this address; empty when it takes it.
    Q_INVOKABLE static QString inboxEndpointProblem(const QString &text);

    // What the inbox reader falls back to when nothing is stored or registered.
    Q_INVOKABLE static QString defaultInboxEndpoint();
    // The on-device Whisper models ("whisperkit_model") in the picker's order.
    Q_INVOKABLE static QStringList whisperModels();
};
