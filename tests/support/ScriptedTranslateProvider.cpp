/*
 * Answers availability and translation calls from preset values, noting each in the journal before
 * it acts, so failed calls appear there too.
 */
#include "ScriptedTranslateProvider.h"

ScriptedTranslateProvider::ScriptedTranslateProvider(QString identifier, Journal journal)
    : m_identifier(std::move(identifier)), m_journal(std::move(journal))
{ }

void ScriptedTranslateProvider::setAvailable(bool available)
{
    m_available = available;
}

void ScriptedTranslateProvider::setTranslation(const QString &text)
{
    m_translation = text;
}

// A failure outranks a set translation and stays until replaced; a null pointer ends it.
void ScriptedTranslateProvider::setFailure(std::exception_ptr failure)
{
    m_failure = std::move(failure);
}

QString ScriptedTranslateProvider::identifier() const
{
    return m_identifier;
}

QCoro::Task<bool> ScriptedTranslateProvider::isAvailable()
{
    m_journal->append(m_identifier + QStringLiteral(" available"));
    co_return m_available;
}

QCoro::Task<QString> ScriptedTranslateProvider::translate(QString text, QString targetLanguage)
{
    m_journal->append(m_identifier + QStringLiteral(" translate ") + text + QStringLiteral(" -> ")
                      + targetLanguage);
    if (m_failure)
        std::rethrow_exception(m_failure);
    // With no translation set, the provider "deepl" turns "Hallo" into "deepl: Hallo", which shows
    // who answered.
    co_return m_translation.value_or(m_identifier + QStringLiteral(": ") + text);
}
