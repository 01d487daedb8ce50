#include "platform/language/SelectionLanguageDetector.h"

#include "support/Logging.h"
#include "support/Text.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QTemporaryFile>

#include <cld2/public/compact_lang_det.h>
#include <cstdio> // compact_lang_det.h uses FILE without including it
#include <textcat.h>

#include <mutex>

namespace {

Q_LOGGING_CATEGORY(lcLanguage, "Vexlo.language")

constexpr qsizetype minimumCharacters = 3;

// exttextcat's classifier over the fingerprints of the application's languages only, loaded once
// per process. Classifying uses the handle's buffers, so one call runs at a time.
class AppLanguageClassifier
{
public:
    static AppLanguageClassifier &shared()
    {
        static AppLanguageClassifier classifier;
        return classifier;
    }

    // The one language exttextcat names; none when it names several, or none at all.
    std::optional<QString> classify(const QByteArray &text)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_handle)
            return std::nullopt;
        const QByteArray answer(textcat_Classify(m_handle, text.constData(), size_t(text.size())));
        // "[de]" for one candidate, "[de][sl]" for several, "UNKNOWN" or "SHORT" for none.
        if (!answer.startsWith('[') || !answer.endsWith(']') || answer.count('[') != 1)
            return std::nullopt;
        return QString::fromLatin1(answer.mid(1, answer.size() - 2));
    }

private:
    AppLanguageClassifier()
    {
        // exttextcat reads its list of fingerprints from a file: "<file> <name>" a line.
        QTemporaryFile list;
        if (list.open()) {
            for (const char *code : {"de", "en", "sl", "es", "fr", "it", "hr"})
                list.write(QByteArray(code) + ".lm " + code + '\n');
            list.flush();
            m_handle = special_textcat_Init(QFile::encodeName(list.fileName()).constData(),
                                            VEXLO_EXTTEXTCAT_DATA_DIR "/");
        }
        if (!m_handle) {
            Log::warning(lcLanguage,
                         QStringLiteral("the exttextcat fingerprints in " VEXLO_EXTTEXTCAT_DATA_DIR
                                        " could not be read; only CLD2 tells languages"));
            return;
        }
        textcat_SetProperty(m_handle, TCPROP_UTF8AWARE, TC_TRUE);
    }

    ~AppLanguageClassifier()
    {
        if (m_handle)
            textcat_Done(m_handle);
    }

    std::mutex m_mutex;
    void *m_handle = nullptr;
};

std::optional<QString> cld2Language(const QByteArray &text)
{
    CLD2::Language languages[3];
    int percents[3];
    int textBytes = 0;
    bool reliable = false;
    // The extended call: the plain one reports a text it cannot tell as English.
    const CLD2::Language language = CLD2::ExtDetectLanguageSummary(
            text.constData(), int(text.size()), true, languages, percents, &textBytes, &reliable);
    if (language == CLD2::UNKNOWN_LANGUAGE)
        return std::nullopt;
    return QString::fromLatin1(CLD2::LanguageCode(language));
}

} // namespace

std::optional<QString> SelectionLanguageDetector::detectLanguageCode(const QString &text) const
{
    const QString trimmed = text.trimmed();
    if (Text::characterCount(trimmed) < minimumCharacters)
        return std::nullopt;
    const QByteArray utf8 = trimmed.toUtf8();
    std::optional<QString> code = cld2Language(utf8);
    if (!code)
        code = AppLanguageClassifier::shared().classify(utf8);
    return normalizedLanguageCode(code);
}
