#pragma once

#include "models/LLMProviderKind.h"
#include "support/BundledToolPaths.h"
#include "support/WhisperCLIModelResolver.h"

#include <QString>
#include <QVariantMap>

#include <optional>

class SettingsStore;

// Brings the settings into the shape the rest of the application expects, once at every start
// before anything reads them: a migration that must see only stored values, the registration of
// every default (in memory, never written), then the remaining migrations. Three migrations run
// once, guarded by a marker key; the Groq model and the shipped tool paths are checked at every
// start and written only when they must change.
class DefaultsMigrator
{
public:
    // The application's own tool folder and the default model resolver.
    explicit DefaultsMigrator(SettingsStore &defaults);
    DefaultsMigrator(SettingsStore &defaults, BundledToolPaths tools,
                     WhisperCLIModelResolver modelResolver);

    void run();

    // Every registered default: the fixed table and the base-URL, model and effort keys of each
    // provider. The per-task provider keys are not registered: their absence means "follow
    // llm_provider".
    static QVariantMap defaultsRegistrationMap(const WhisperCLIModelResolver &modelResolver,
                                               const BundledToolPaths &tools);

private:
    void migrateLLMProviderSelectionIfNeeded();
    void migrateLegacyDefaultsIfNeeded();
    void migrateCleanupLevelIfNeeded();
    void migrateGroqModelIfNeeded();
    void migrateBundledToolDefaultsIfNeeded();
    void adoptLegacyModel(const std::optional<QString> &id, LLMProviderKind provider);
    void adoptGlobalProviderPerTask();
    // The stored text, trimmed; none when nothing or something other than text is stored.
    std::optional<QString> persistentString(const QString &key) const;
    static QVariantMap staticDefaults(const WhisperCLIModelResolver &modelResolver,
                                      const BundledToolPaths &tools);

    SettingsStore &m_defaults;
    BundledToolPaths m_tools;
    WhisperCLIModelResolver m_modelResolver;
};
