#pragma once

#include "support/Error.h"

#include <QString>

#include <optional>

// The case name and localisation key of one error case.
struct ErrorCaseText
{
    const char *name;
    const char *key;
};

// An error case that names a localisation key and may carry one text payload.
//
// userText() is Lni(key) for a case without payload and Lni(key, payload) for one with it, formed
// anew on each call so it follows the language. developerText() is what a self-test prints: the
// bare case name ("transcriptionEmpty") or the case name with the payload in quotes within
// parentheses ("whisperFailed(\"exit code 1\")").
class LocalizedError : public Error
{
public:
    QString caseName() const { return m_caseName; }
    QString localizationKey() const { return m_key; }
    const std::optional<QString> &payload() const { return m_payload; }

    QString userText() const override;
    QString developerText() const override;

protected:
    explicit LocalizedError(ErrorCaseText text, std::optional<QString> payload = std::nullopt);

private:
    QString m_caseName;
    QString m_key;
    std::optional<QString> m_payload;
};
