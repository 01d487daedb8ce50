#pragma once

#include "core/llm/LLMBackendFactory.h"

#include <QString>
#include <QStringList>

#include <optional>

// The key store of a language-model test: the reader gives whatever `key` holds when it is
// called, so a test can add or remove the key between requests, and notes which secrets-store
// service each read asked for. Must outlive the readers it hands out.
struct StoredKey
{
    explicit StoredKey(std::optional<QString> initial = std::nullopt) : key(std::move(initial)) { }

    std::optional<QString> key;
    QStringList services;

    LLMBackendFactory::KeyReader reader();
};
