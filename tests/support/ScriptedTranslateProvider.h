#pragma once

#include "core/translation/TranslateProvider.h"

#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

// A translation provider for tests of the code that orders and falls through providers: it is
// available or not, answers or throws as scripted, and writes each call into a journal that
// several instances can share ("deepl available", "llm translate Hallo -> en").
class ScriptedTranslateProvider : public TranslateProvider
{
public:
    using Journal = std::shared_ptr<QStringList>;

    ScriptedTranslateProvider(QString identifier, Journal journal);

    void setAvailable(bool available);
    void setTranslation(const QString &text); // default: "<identifier>: <text>"
    void setFailure(std::exception_ptr failure); // translate() throws it

    QString identifier() const override;
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<QString> translate(QString text, QString targetLanguage) override;

private:
    QString m_identifier;
    Journal m_journal;
    bool m_available = true;
    std::optional<QString> m_translation;
    std::exception_ptr m_failure;
};
