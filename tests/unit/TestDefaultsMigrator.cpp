/*
 * Runs DefaultsMigrator on a settings file and a resource folder inside a temporary directory, and
 * tells apart what it stores from what it merely registers as a default. Fixture lays out the
 * files, and its start() plays one launch of the application on the same settings file, so a test
 * can launch repeatedly. The migration table describes each case as a difference from a first
 * launch on an empty file. Every case is launched twice, and the second launch must write nothing.
 * Paths in the tables are symbolic and have to go through the fixture before they are stored or
 * compared.
 */
#include "core/shell/DefaultsMigrator.h"
#include "models/SelectionSettings.h"
#include "models/SpeechSettings.h"
#include "support/SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Contains no $ name, so Fixture::path() hands it through unchanged.
const QString homebrewTool = QStringLiteral("/opt/homebrew/bin/whisper-cli");

// Makes a small file for a tool or a model alike; the cases differ in whether it exists and may be
// executed. Returns false if opening, writing or setting the permissions fails.
bool writeFile(const QString &path, bool executable)
{
    // Open does not create folders, and the paths used here lie several levels below the temporary
    // directory.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n") < 0)
        return false;
    file.close();
    // setPermissions() replaces the whole set, so a file made with executable false has no execute
    // bit, whatever the defaults of the system are.
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    return file.setPermissions(permissions);
}

// A settings file, a resource folder that ships what the case asks for, and files elsewhere.
// Texts in the case tables may name these paths: $TOOL, $MODEL (shipped), $OTHER_TOOL (an
// executable elsewhere), $PLAIN_FILE (not executable), $OTHER_MODEL (a model elsewhere), $GONE.
class Fixture
{
public:
    // The argument is searched for "tool" and "model", so "tool+model" ships both and an empty
    // text ships neither.
    explicit Fixture(const QString &shipped = QStringLiteral("tool"))
    {
        const QString resources = m_directory.filePath(QStringLiteral("share/vexlo"));
        QDir().mkpath(resources);
        if (shipped.contains(QStringLiteral("tool")))
            writeFile(resources + QStringLiteral("/Tools/whisper-cli"), true);
        if (shipped.contains(QStringLiteral("model")))
            writeFile(resources + QStringLiteral("/Models/ggml-base.bin"), false);
        // These exist in every case, whatever is shipped. Nothing is created for $GONE or
        // $APP_MODELS, so those names lead to paths without a file.
        writeFile(path(QStringLiteral("$OTHER_TOOL")), true);
        writeFile(path(QStringLiteral("$PLAIN_FILE")), false);
        writeFile(path(QStringLiteral("$OTHER_MODEL")), false);
        // Set last, when the shipped files are in place, so it makes no difference whether the
        // folder is looked at now or later.
        m_tools = BundledToolPaths(resources);
    }

    // Turns a symbolic name into a path in this fixture's own directory. The whole text must equal
    // the name: "$TOOL" becomes .../share/vexlo/Tools/whisper-cli, while "groq" or a real path
    // comes back as it is. The table holds relative paths only, which is why it can be static and
    // shared by all fixtures.
    QString path(const QString &name) const
    {
        static const QHash<QString, QString> paths{
                {QStringLiteral("$TOOL"), QStringLiteral("share/vexlo/Tools/whisper-cli")},
                {QStringLiteral("$MODEL"), QStringLiteral("share/vexlo/Models/ggml-base.bin")},
                {QStringLiteral("$OTHER_TOOL"), QStringLiteral("opt/bin/whisper-cli")},
                {QStringLiteral("$PLAIN_FILE"), QStringLiteral("opt/bin/not-executable")},
                {QStringLiteral("$OTHER_MODEL"), QStringLiteral("opt/models/ggml-base.bin")},
                {QStringLiteral("$GONE"), QStringLiteral("opt/models/deleted.bin")},
                {QStringLiteral("$APP_MODELS"), QStringLiteral("data/Vexlo/models")},
        };
        return paths.contains(name) ? m_directory.filePath(paths.value(name)) : name;
    }

    // Applies path() to the values and leaves the keys alone. Only strings are converted; without
    // the type check a marker such as true would turn into the text "true".
    QVariantMap resolved(const QVariantMap &values) const
    {
        QVariantMap result;
        for (auto it = values.begin(); it != values.end(); ++it) {
            const QVariant value = it.value();
            result.insert(it.key(),
                          value.typeId() == QMetaType::QString ? QVariant(path(value.toString()))
                                                               : value);
        }
        return result;
    }

    QString settingsPath() const { return m_directory.filePath(QStringLiteral("Vexlo.json")); }
    // Gives an empty array when the file cannot be opened, so a missing file and an empty one look
    // the same to the caller.
    QByteArray settingsBytes() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Searches the user's model folder and the folders derived from the shipped tools. The user's
    // folder never gets a model here, so a model is found only if the fixture ships one.
    WhisperCLIModelResolver resolver() const
    {
        return WhisperCLIModelResolver(
                path(QStringLiteral("$APP_MODELS")),
                WhisperCLIModelResolver::defaultBundledModelDirectories(m_tools), {}, {});
    }

    // One start of the application: a fresh store over the file, migrated. Gives the keys written.
    QStringList start(SettingsStore *&store)
    {
        // The old store goes before a new one opens the same file. Deleting a null pointer does
        // nothing, so tests pass nullptr the first time; they own the last store and delete it
        // themselves.
        delete store;
        store = new SettingsStore(settingsPath());
        QStringList written;
        // Connected after the file has been opened and before the migration, so the list holds the
        // keys changed by run() alone.
        QObject::connect(store, &SettingsStore::changed,
                         [&written](const QString &key) { written.append(key); });
        DefaultsMigrator(*store, m_tools, resolver()).run();
        // The lambda refers to the local list, which dies on return, while the store lives on.
        // Without this line a later setValue() in a test would append to a list that no longer
        // exists.
        QObject::disconnect(store, &SettingsStore::changed, nullptr, nullptr);
        return written;
    }

    const BundledToolPaths &tools() const { return m_tools; }

private:
    // Removes the folder with all its files when the fixture is destroyed, so no test sees the
    // settings of another.
    QTemporaryDir m_directory;
    // The resource path depends on m_directory, so the real value is assigned in the constructor
    // body.
    BundledToolPaths m_tools{QString()};
};

// Collects only what is stored. Registered defaults stay out, so a default written to the file by
// mistake shows up as an extra key.
QVariantMap storedValues(const SettingsStore &store)
{
    QVariantMap values;
    for (const QString &key : store.storedKeys())
        values.insert(key, store.storedValue(key));
    return values;
}

// What a first start stores on an empty file: the three markers, the per-task providers, the
// clean-up level and the shipped tool.
QVariantMap freshStartValues()
{
    // "$TOOL" is still symbolic, so the map must pass through Fixture::resolved() before a
    // comparison. There is no model_path, because a first start stores one only if a model is
    // shipped.
    return {
            {"llm_provider_selection_migrated", true}, {"llm_provider_cleanup", "groq"},
            {"llm_provider_improve", "groq"},          {"llm_provider_agent", "groq"},
            {"legacy_defaults_migrated", true},        {"cleanup_aggressiveness", "light"},
            {"cleanup_aggressiveness_migrated", true}, {"whisper_cli_path", "$TOOL"},
    };
}

// Lays changes over base, which is a copy, so the caller's map stays as it was. An invalid
// QVariant removes the key: with cleanup_aggressiveness "light" in base and an invalid value in
// changes, the result has no such key.
QVariantMap merged(QVariantMap base, const QVariantMap &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isValid())
            base.insert(it.key(), it.value());
        else
            base.remove(it.key());
    }
    return base;
}

} // namespace

class TestDefaultsMigrator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Written from the table of registered defaults, key by key: 42 fixed keys, then per provider
    // a base URL (four providers), a model and an effort for each of the three tasks.
    void theRegistrationMapHoldsEveryDefault()
    {
        Fixture fixture;
        const QVariantMap map =
                DefaultsMigrator::defaultsRegistrationMap(fixture.resolver(), fixture.tools());

        // Entries that take their value from the map itself match by construction in the
        // comparison below; for them it proves only that the key exists, and their content is
        // checked in parts at the end. No model exists in this fixture, so model_path names the
        // place in the user's folder.
        QVariantMap expected{
                {"whisper_cli_path", fixture.path("$TOOL")},
                {"model_path", fixture.path("$APP_MODELS") + "/ggml-base.bin"},
                {"language", "de"},
                {"app_language", "system"},
                {"silence_threshold", 0.01},
                {"silence_timeout", 3.0},
                {"stt_provider", "parakeet"},
                {"whisperkit_model", "openai_whisper-base"},
                {"input_device_uid", ""},
                {"hotkey_mode", "toggle"},
                {"command_mode_enabled", false},
                {"show_idle_pill", true},
                {"llm_enabled", false},
                {"llm_provider", "groq"},
                {"groq_model", "openai/gpt-oss-20b"},
                {"dictation_style", "none"},
                {"llm_auto_disable_on_error", true},
                {"power_mode_enabled", false},
                {"remove_filler_words", false},
                {"cleanup_aggressiveness", "light"},
                {"privacy_guard_enabled", true},
                {"mouse_flow_button", "off"},
                {"inbox_enabled", false},
                {"inbox_endpoint", map.value("inbox_endpoint")}, // host checked below
                {"claude_code_mode_enabled", true},
                {"custom_prompt", ""},
                {"include_clipboard_context", false},
                {"media_remote_enabled", false},
                {"voice_agent_enabled", false},
                {"voice_agent_wake_words", "Hey Arvo,Hey Quib,Quib"},
                {"auto_learn_enabled", false},
                {"vad_provider", "rms"},
                {"translate_inline_enabled", false},
                {"translate_provider_priority", "deepl,llm"},
                {"translate_triggers", map.value("translate_triggers")}, // checked below
                {"selection_translate_target_language", "de"},
                {"selection_improve_prompt", ""},
                {"selection_read_provider", "system"},
                {"selection_read_system_voice_identifier", ""},
                {"selection_read_rate", 185.0},
                {"selection_read_elevenlabs_voice_id",
                 SelectionSettings::defaultElevenLabsVoiceID()},
                {"selection_read_elevenlabs_model_id", "eleven_flash_v2_5"},
        };
        // Checks the table above, not the migrator: a key listed twice would collapse into one and
        // leave fewer than 42.
        QCOMPARE(expected.size(), 42);

        const QStringList providers{"groq",       "openai-compatible", "anthropic-api",
                                    "claude-cli", "codex-cli",         "ollama"};
        // The three models stand in the order of tasks below: cleanup, improve, agent. An empty
        // text means that the key is registered without a model.
        const QHash<QString, QStringList> models{
                {"groq", {"openai/gpt-oss-20b", "openai/gpt-oss-120b", "openai/gpt-oss-120b"}},
                {"openai-compatible", {"", "", ""}},
                {"anthropic-api", {"claude-haiku-4-5", "claude-sonnet-5", "claude-sonnet-5"}},
                {"claude-cli", {"haiku", "sonnet", "sonnet"}},
                {"codex-cli", {"gpt-5.6-luna", "gpt-5.6-sol", "gpt-5.6-sol"}},
                {"ollama", {"llama3.2:3b", "llama3.2:3b", "llama3.2:3b"}},
        };
        const QStringList tasks{"cleanup", "improve", "agent"};
        const QStringList efforts{"frugal", "balanced", "thorough"};
        // Six providers times three tasks give 18 model and 18 effort keys. For "groq" and task 1
        // these are llm_model_groq_improve with "openai/gpt-oss-120b" and llm_effort_groq_improve
        // with "balanced".
        for (const QString &provider : providers) {
            for (int task = 0; task < 3; ++task) {
                expected.insert("llm_model_" + provider + "_" + tasks[task], models[provider][task]);
                expected.insert("llm_effort_" + provider + "_" + tasks[task], efforts[task]);
            }
        }
        // The two command-line providers, claude-cli and codex-cli, have no base URL, so a key for
        // them would be reported as unexpected.
        const QHash<QString, QString> baseURLPaths{{"groq", "/openai/v1"},
                                                   {"openai-compatible", "/v1"},
                                                   {"anthropic-api", "/v1"},
                                                   {"ollama", "/v1"}};
        for (auto it = baseURLPaths.begin(); it != baseURLPaths.end(); ++it)
            expected.insert("llm_base_url_" + it.key(), map.value("llm_base_url_" + it.key()));
        QCOMPARE(expected.size(), 42 + 4 + 18 + 18);

        // Both key lists are sorted, as QMap keeps them, so this finds missing and extra keys
        // alike. The loop below goes through the expected keys only and would not notice an extra
        // one.
        QCOMPARE(map.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            // QVariant compares numbers across types, so 185 as an integer would equal 185.0.
            // Comparing the type first keeps such a change from passing.
            QCOMPARE(map.value(it.key()).typeId(), it.value().typeId());
            QVERIFY2(map.value(it.key()) == it.value(), qPrintable(it.key()));
        }

        // The values whose host is ours to choose.
        for (auto it = baseURLPaths.begin(); it != baseURLPaths.end(); ++it) {
            const QUrl url(map.value("llm_base_url_" + it.key()).toString());
            QCOMPARE(url.path(), it.value());
            QCOMPARE(url.scheme(),
                     it.key() == "ollama" ? QStringLiteral("http") : QStringLiteral("https"));
        }
        // port() gives -1 for a URL that names no port, so the number has to be written out in the
        // default.
        QCOMPARE(QUrl(map.value("llm_base_url_ollama").toString()).port(), 11434);
        const QUrl inbox(map.value("inbox_endpoint").toString());
        QCOMPARE(inbox.scheme(), QStringLiteral("http"));
        QCOMPARE(inbox.port(), 3850);
        QCOMPARE(inbox.path(), QStringLiteral("/api/inbox/cards"));
        QCOMPARE(map.value("selection_read_elevenlabs_voice_id").toString().size(), 20);
        const QString triggers = map.value("translate_triggers").toString();
        QVERIFY(triggers.startsWith("auf Englisch=en,in English=en,translate to English=en,ins "
                                    "Englische=en,auf Deutsch=de,"));
        QVERIFY(triggers.endsWith(",auf Portugiesisch=pt,in Portuguese=pt"));
        // 28 commas separate 29 entries of the form phrase=language. With the beginning and the
        // end compared above, an entry added or lost in the middle is caught by this count.
        QCOMPARE(triggers.count(','), 28);
    }

    void withoutAShippedToolTheDefaultIsTheFallbackPath()
    {
        Fixture fixture(QStringLiteral("model"));
        const QVariantMap map =
                DefaultsMigrator::defaultsRegistrationMap(fixture.resolver(), fixture.tools());
        // The same fallback the speech settings read; a later start with a shipped tool replaces it.
        QCOMPARE(map.value("whisper_cli_path").toString(), SpeechSettings::fallbackWhisperCLIPath());
        // The path is pinned as text as well, because the migration table uses the same one as an
        // old tool path that a shipped tool replaces.
        QCOMPARE(map.value("whisper_cli_path").toString(),
                 QStringLiteral("/usr/local/bin/whisper-cli"));
        // The shipped model is found when the user's folder has none.
        QCOMPARE(map.value("model_path").toString(), fixture.path("$MODEL"));
    }

    void firstStart()
    {
        Fixture fixture;
        // Must start as nullptr, since start() deletes whatever the pointer holds.
        SettingsStore *store = nullptr;
        fixture.start(store);
        QCOMPARE(storedValues(*store), fixture.resolved(freshStartValues()));
        // Registered, not stored.
        QCOMPARE(store->string("stt_provider"), QStringLiteral("parakeet"));
        // The store answers with registered defaults after the start, although the comparison
        // above showed that these keys are not in the file.
        QCOMPARE(store->string("llm_model_groq_improve"), QStringLiteral("openai/gpt-oss-120b"));
        QVERIFY(!store->hasValue("llm_provider_cleanup_unregistered"));
        delete store;
    }

    // Each row lists the stored values before the start and what then differs. The expected result
    // is a first start, overlaid with before, overlaid with changes, so a value from before that
    // survives needs no mention, and an empty changes map means that the input is simply kept.
    void migrations_data()
    {
        QTest::addColumn<QString>("shipped"); // "tool", "model", "tool+model" or ""
        QTest::addColumn<QVariantMap>("before");
        QTest::addColumn<QVariantMap>(
                "changes"); // against a first start on an empty file; invalid: absent

        // An invalid QVariant, which merged() takes as an order to remove the key.
        const QVariant absent;
        // The registered model for improve and agent with claude-cli is "sonnet", so "haiku" has
        // to be stored for each task if the earlier choice is to survive.
        QTest::newRow("claude-haiku becomes the claude program")
                << "tool" << QVariantMap{{"llm_provider", "claude-haiku"}}
                << QVariantMap{{"llm_provider", "claude-cli"},
                               {"llm_model_claude-cli_cleanup", "haiku"},
                               {"llm_model_claude-cli_improve", "haiku"},
                               {"llm_model_claude-cli_agent", "haiku"},
                               {"llm_provider_cleanup", "claude-cli"},
                               {"llm_provider_improve", "claude-cli"},
                               {"llm_provider_agent", "claude-cli"}};
        QTest::newRow("claude-haiku keeps a model chosen per task")
                << "tool"
                << QVariantMap{{"llm_provider", "claude-haiku"},
                               {"llm_model_claude-cli_agent", "opus"}}
                << QVariantMap{{"llm_provider", "claude-cli"},
                               {"llm_model_claude-cli_cleanup", "haiku"},
                               {"llm_model_claude-cli_improve", "haiku"},
                               {"llm_model_claude-cli_agent", "opus"},
                               {"llm_provider_cleanup", "claude-cli"},
                               {"llm_provider_improve", "claude-cli"},
                               {"llm_provider_agent", "claude-cli"}};
        // Shows the order of two steps. The per-task keys are filled from the value as it was
        // stored, and an unknown one fills none; if it were normalised first, "openai/gpt-oss-20b"
        // would be stored for all three tasks.
        QTest::newRow("unknown Groq model: not adopted, then normalised")
                << "tool" << QVariantMap{{"groq_model", "llama-3.1-8b-instant"}}
                << QVariantMap{{"groq_model", "openai/gpt-oss-20b"}};
        // The name is recognised in spite of the spaces around it, and the trimmed form is what
        // gets stored, in the old key as well as in the new ones.
        QTest::newRow("built-in Groq model: adopted per task, stored trimmed")
                << "tool" << QVariantMap{{"groq_model", " openai/gpt-oss-120b "}}
                << QVariantMap{{"groq_model", "openai/gpt-oss-120b"},
                               {"llm_model_groq_cleanup", "openai/gpt-oss-120b"},
                               {"llm_model_groq_improve", "openai/gpt-oss-120b"},
                               {"llm_model_groq_agent", "openai/gpt-oss-120b"}};
        // Unlike Groq models, the name is not checked against a list. A task that already has a
        // model keeps it.
        QTest::newRow("any Ollama model for the tasks without one")
                << "tool"
                << QVariantMap{{"ollama_model", "mistral:7b"},
                               {"llm_model_ollama_improve", "qwen2.5"}}
                << QVariantMap{{"llm_model_ollama_cleanup", "mistral:7b"},
                               {"llm_model_ollama_improve", "qwen2.5"},
                               {"llm_model_ollama_agent", "mistral:7b"}};
        QTest::newRow("a blank Ollama model is not adopted")
                << "tool" << QVariantMap{{"ollama_model", " \n"}} << QVariantMap{};
        QTest::newRow("the global provider fills only the missing tasks")
                << "tool"
                << QVariantMap{{"llm_provider", "anthropic-api"}, {"llm_provider_agent", "ollama"}}
                << QVariantMap{{"llm_provider_cleanup", "anthropic-api"},
                               {"llm_provider_improve", "anthropic-api"},
                               {"llm_provider_agent", "ollama"}};
        // The tasks get "groq" as on a first start, but "gemini" itself stays in llm_provider,
        // since changes does not touch it.
        QTest::newRow("an unknown global provider counts as Groq")
                << "tool" << QVariantMap{{"llm_provider", "gemini"}} << QVariantMap{};
        // The marker turns off the whole step: claude-haiku is not renamed, the Ollama model is
        // not adopted, and no per-task provider is stored.
        QTest::newRow("provider selection already migrated")
                << "tool"
                << QVariantMap{{"llm_provider_selection_migrated", true},
                               {"llm_provider", "claude-haiku"},
                               {"ollama_model", "x"}}
                << QVariantMap{{"llm_provider", "claude-haiku"},
                               {"llm_provider_cleanup", absent},
                               {"llm_provider_improve", absent},
                               {"llm_provider_agent", absent}};

        QTest::newRow("whisper-cli recogniser becomes Parakeet")
                << "tool" << QVariantMap{{"stt_provider", "whisper-cli"}}
                << QVariantMap{{"stt_provider", "parakeet"}};
        QTest::newRow("another recogniser stays")
                << "tool" << QVariantMap{{"stt_provider", "groq-whisper"}} << QVariantMap{};
        QTest::newRow("filler-word removal gives medium")
                << "tool" << QVariantMap{{"remove_filler_words", true}}
                << QVariantMap{{"cleanup_aggressiveness", "medium"}};
        // A level already stored goes before the one derived from remove_filler_words; otherwise
        // "high" would drop to "medium".
        QTest::newRow("a stored level is kept")
                << "tool"
                << QVariantMap{{"remove_filler_words", true}, {"cleanup_aggressiveness", "high"}}
                << QVariantMap{{"cleanup_aggressiveness", "high"}};
        // With the marker set no level is written at all, not even "light", so the key is missing
        // from the file.
        QTest::newRow("clean-up level already migrated")
                << "tool"
                << QVariantMap{{"cleanup_aggressiveness_migrated", true},
                               {"remove_filler_words", true}}
                << QVariantMap{{"cleanup_aggressiveness", absent}};

        // The path lies outside the fixture. It is to be replaced whether or not the machine
        // running the test has a tool there.
        QTest::newRow("the old /usr/local tool is replaced")
                << "tool" << QVariantMap{{"whisper_cli_path", "/usr/local/bin/whisper-cli"}}
                << QVariantMap{{"whisper_cli_path", "$TOOL"}};
        QTest::newRow("the old Homebrew tool is replaced")
                << "tool" << QVariantMap{{"whisper_cli_path", homebrewTool}}
                << QVariantMap{{"whisper_cli_path", "$TOOL"}};
        // The file does exist; it is the missing execute permission that gets the path replaced.
        QTest::newRow("a path that is not executable is replaced")
                << "tool" << QVariantMap{{"whisper_cli_path", "$PLAIN_FILE"}}
                << QVariantMap{{"whisper_cli_path", "$TOOL"}};
        QTest::newRow("an executable elsewhere stays")
                << "tool" << QVariantMap{{"whisper_cli_path", "$OTHER_TOOL"}}
                << QVariantMap{{"whisper_cli_path", "$OTHER_TOOL"}};
        // Even one of the old paths stays when there is nothing to put in its place.
        QTest::newRow("without a shipped tool nothing changes")
                << "" << QVariantMap{{"whisper_cli_path", "/usr/local/bin/whisper-cli"}}
                << QVariantMap{{"whisper_cli_path", "/usr/local/bin/whisper-cli"}};
        QTest::newRow("a deleted model is replaced by the shipped one")
                << "tool+model" << QVariantMap{{"model_path", "$GONE"}}
                << QVariantMap{{"model_path", "$MODEL"}};
        // Nothing was stored before, yet the shipped model's path is written, just as the tool's
        // path is on a first start.
        QTest::newRow("a missing model path takes the shipped one")
                << "tool+model" << QVariantMap{} << QVariantMap{{"model_path", "$MODEL"}};
        QTest::newRow("an existing model elsewhere stays")
                << "tool+model" << QVariantMap{{"model_path", "$OTHER_MODEL"}}
                << QVariantMap{{"model_path", "$OTHER_MODEL"}};
        QTest::newRow("without a shipped model a deleted one stays")
                << "tool" << QVariantMap{{"model_path", "$GONE"}}
                << QVariantMap{{"model_path", "$GONE"}};
    }

    void migrations()
    {
        QFETCH(QString, shipped);
        QFETCH(QVariantMap, before);
        QFETCH(QVariantMap, changes);
        Fixture fixture(shipped);
        {
            // The inner block ends the life of this store before start() opens the same file.
            SettingsStore initial(fixture.settingsPath());
            const QVariantMap values = fixture.resolved(before);
            for (auto it = values.begin(); it != values.end(); ++it)
                initial.setValue(it.key(), it.value());
        }
        // The first-start values assume a shipped tool, so its path is taken out for rows that
        // ship none. A path given in before is then added back by the merge.
        QVariantMap base = freshStartValues();
        if (!shipped.contains("tool"))
            base.remove("whisper_cli_path");
        // Before goes on first and changes last, so a row can alter or remove its own input. Names
        // are resolved at the very end, which covers "$TOOL" from the first-start values too.
        const QVariantMap expected = fixture.resolved(merged(merged(base, before), changes));

        SettingsStore *store = nullptr;
        fixture.start(store);
        QCOMPARE(storedValues(*store), expected);

        // The next start finds nothing to do and leaves the file as it is, byte for byte.
        const QByteArray bytes = fixture.settingsBytes();
        // The time is compared as well as the bytes, because rewriting the file with the same
        // content would leave the bytes equal.
        const QDateTime modified = QFileInfo(fixture.settingsPath()).lastModified();
        QCOMPARE(fixture.start(store), QStringList());
        QCOMPARE(fixture.settingsBytes(), bytes);
        QCOMPARE(QFileInfo(fixture.settingsPath()).lastModified(), modified);
        QCOMPARE(storedValues(*store), expected);
        delete store;
    }

    // The switch to Parakeet is made once. If it were repeated at each start, a user who picks
    // whisper-cli afterwards would lose that choice at the next launch.
    void theUserMayChooseWhisperCLIAgain()
    {
        Fixture fixture;
        {
            SettingsStore initial(fixture.settingsPath());
            initial.setValue("stt_provider", "whisper-cli");
        }
        SettingsStore *store = nullptr;
        fixture.start(store);
        QCOMPARE(store->storedValue("stt_provider").toString(), QStringLiteral("parakeet"));
        store->setValue("stt_provider", "whisper-cli");
        fixture.start(store);
        QCOMPARE(store->storedValue("stt_provider").toString(), QStringLiteral("whisper-cli"));
        delete store;
    }

    // In contrast to the steps that run once, this one must also act on a file that has been
    // migrated already: the retired name is stored after the first start and replaced by the
    // second.
    void groqModelIsNormalisedAtEveryStart()
    {
        Fixture fixture;
        SettingsStore *store = nullptr;
        fixture.start(store);
        store->setValue("groq_model", "retired-model");
        fixture.start(store);
        QCOMPARE(store->storedValue("groq_model").toString(), QStringLiteral("openai/gpt-oss-20b"));
        // The per-task keys were settled by the first start and are not touched again.
        QVERIFY(!store->hasStoredValue("llm_model_groq_cleanup"));
        delete store;
    }
};

// The migrator tests need an application object but no windows, so they also run without a
// display.
QTEST_GUILESS_MAIN(TestDefaultsMigrator)
#include "TestDefaultsMigrator.moc"
