#pragma once

#include "models/LLMProviderKind.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class IntelligenceSettings;
class LLMError;
class SecretsStore;

// Finds what a language-model request needs before it is sent: a provider's endpoint, its API
// key and, for the command-line providers, the program. Every problem becomes an
// LLMError::providerNotAvailable whose text names the provider; nothing is logged.
namespace LLMBackendFactory {

// Gives the key stored in a provider's secrets store, or none; may throw.
using KeyReader = std::function<QCoro::Task<std::optional<QString>>(SecretsStore)>;

// The secrets store's item under the account "api-key".
KeyReader keychainReader();

// The provider's base URL trimmed and stripped of trailing slashes, "/" and `path` appended
// ("chat/completions", "messages", "models?limit=1000"). Only an http or https URL with a host
// is accepted, so a stored base URL cannot send prompts and keys to a file or another scheme; for
// the providers that send a key, plain http only to this machine (SecureEndpoint).
QUrl endpoint(LLMProviderKind provider, const QString &path, const IntelligenceSettings &settings);

// None for the command-line providers and Ollama, without calling the reader. Otherwise the
// trimmed key from the provider's secrets store; a missing or blank key, or a failed read, throws.
QCoro::Task<std::optional<QString>> optionalAPIKey(LLMProviderKind provider, KeyReader reader);

// Gives the path of an installed program ("claude", "codex"), or none.
using ExecutableLocator = std::function<std::optional<QString>(const QString &)>;

// The first candidate path (CommandLineBackend::candidatePaths) that is an executable file,
// asked afresh on every call; none when there is none.
std::optional<QString> locateExecutable(const QString &programName);

// providerNotAvailable naming the program between backquotes: "`codex` ist nicht installiert …".
LLMError programNotFound(const QString &programName);

} // namespace LLMBackendFactory
