/*
 * Checks the error types' two kinds of text, one for developers and one for users, and their
 * equality. Each row of the main table holds a factory that builds one error, and the test
 * compares its texts and localization key with literals, then asks the same object for its user
 * text in six more languages. The language is a setting shared by the whole process, so a test
 * that expects an exact user text writes it first and the value stays for the next test. Smaller
 * tests cover payloads that look like format strings, a change of language after construction,
 * equality and hashing, and access through the base class.
 */
#include "models/AudioError.h"
#include "models/LLMError.h"
#include "models/RecordingError.h"
#include "models/STTError.h"
#include "models/TranslateError.h"
#include "support/SettingsStore.h"

#include <QSet>
#include <QTest>

#include <functional>

using ErrorFactory = std::function<std::shared_ptr<LocalizedError>()>;
// QtTest keeps column values by meta-type, so addColumn and QFETCH can only carry the factory once
// its type is declared here.
Q_DECLARE_METATYPE(ErrorFactory)

namespace {

// Lets the different error classes share one column: the lambda keeps its own copy of the error,
// and every call returns a new object made from that copy, seen as a LocalizedError. E must
// therefore be copyable and derive from LocalizedError.
template<typename E>
ErrorFactory make(E error)
{
    return [error] { return std::make_shared<E>(error); };
}

// Writes to the standard settings store and does not put the old value back, so a test must not
// rely on the language it starts with.
void setAppLanguage(const QString &language)
{
    SettingsStore::standard().setValue(QStringLiteral("app_language"), language);
}

} // namespace

// QtTest runs the slots one after another in one process, so they share the language setting.
class TestErrorEnums : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The developer text is what the speech self-test prints; the user text comes from the
    // shipped tables.
    void everyCase_data()
    {
        // Values are streamed in the order of these columns, and QFETCH finds them by name and
        // type, so a renamed or moved column has to change in the rows and in everyCase() as well.
        // The string literals are read as UTF-8, which the German texts need.
        QTest::addColumn<ErrorFactory>("error");
        QTest::addColumn<QString>("developerText");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("germanText");
        const QString detail = QStringLiteral("exit code 1");
        // A string payload stands in quotes in the developer text but without them in the user
        // text: the detail gives whisperNotFound("exit code 1") in one and ends in a plain exit
        // code 1 in the other.
        QTest::newRow("stt whisperNotFound")
                << make(STTError::whisperNotFound(detail)) << "whisperNotFound(\"exit code 1\")"
                << "error.stt.whispernotfound"
                << "whisper.cpp nicht gefunden: exit code 1";
        QTest::newRow("stt modelNotFound")
                << make(STTError::modelNotFound(detail)) << "modelNotFound(\"exit code 1\")"
                << "error.stt.modelnotfound"
                << "Sprachmodell nicht gefunden: exit code 1 — lade es in den "
                   "Erkennungseinstellungen herunter.";
        // The key can't be derived from the case name: whisperFailed maps to error.stt.failed, so
        // each row spells its key out.
        QTest::newRow("stt whisperFailed")
                << make(STTError::whisperFailed(detail)) << "whisperFailed(\"exit code 1\")"
                << "error.stt.failed"
                << "Transkription fehlgeschlagen: exit code 1";
        QTest::newRow("stt cloudTranscriptionFailed")
                << make(STTError::cloudTranscriptionFailed(detail))
                << "cloudTranscriptionFailed(\"exit code 1\")"
                << "error.stt.cloudfailed"
                << "Cloud-Transkription fehlgeschlagen: exit code 1";
        // A case without a payload prints its bare name, with no parentheses.
        QTest::newRow("stt transcriptionEmpty")
                << make(STTError::transcriptionEmpty()) << "transcriptionEmpty"
                << "error.stt.empty"
                << "Es wurde keine Sprache erkannt.";
        // The developer text does not name the class. The speech, translation and language model
        // timeouts all print timeout, and only their keys and user texts tell them apart.
        QTest::newRow("stt timeout") << make(STTError::timeout()) << "timeout"
                                     << "error.stt.timeout"
                                     << "whisper.cpp hat die Transkription nicht rechtzeitig "
                                        "beendet.";
        QTest::newRow("translate noProviderAvailable")
                << make(TranslateError::noProviderAvailable(QStringLiteral("deepl,llm")))
                << "noProviderAvailable(\"deepl,llm\")"
                << "error.translate.noprovider"
                << "Kein Übersetzungsdienst verfügbar: deepl,llm";
        QTest::newRow("translate apiError")
                << make(TranslateError::apiError(detail)) << "apiError(\"exit code 1\")"
                << "error.translate.apierror"
                << "Übersetzung fehlgeschlagen: exit code 1";
        QTest::newRow("translate timeout") << make(TranslateError::timeout()) << "timeout"
                                           << "error.translate.timeout"
                                           << "Zeitüberschreitung bei der Übersetzung.";
        QTest::newRow("translate emptyResponse")
                << make(TranslateError::emptyResponse()) << "emptyResponse"
                << "error.translate.empty"
                << "Die Übersetzung ist leer.";
        // The key's prefix does not follow the class either: recording errors use error.mic here
        // and error.audio further down, a prefix they share with the audio errors.
        QTest::newRow("recording microphoneNotAvailable")
                << make(RecordingError::microphoneNotAvailable()) << "microphoneNotAvailable"
                << "error.mic.notavailable"
                << "Kein Mikrofon verfügbar.";
        QTest::newRow("recording microphonePermissionDenied")
                << make(RecordingError::microphonePermissionDenied())
                << "microphonePermissionDenied"
                << "error.mic.denied"
                << "Der Zugriff auf das Mikrofon wurde verweigert. Erlaube ihn in den "
                   "Systemeinstellungen.";
        // A wrapped error adds its own text of the matching kind: its developer text goes unquoted
        // into the parentheses, and its German user text follows the colon.
        QTest::newRow("recording audioEngineStartFailed")
                << make(RecordingError::audioEngineStartFailed(AudioError::inputDeviceUnavailable()))
                << "audioEngineStartFailed(inputDeviceUnavailable)"
                << "error.audio.enginestart"
                << "Das Mikrofon konnte nicht gestartet werden: Das gewählte Eingabegerät ist "
                   "nicht verfügbar.";
        // A TextError gives the same words for both kinds of text. The umlaut also makes this row
        // check that what() returns UTF-8.
        QTest::newRow("recording wavExportFailed")
                << make(RecordingError::wavExportFailed(
                           TextError(QStringLiteral("Datenträger voll"))))
                << "wavExportFailed(Datenträger voll)"
                << "error.audio.wavexport"
                << "Die Aufnahme konnte nicht gespeichert werden: Datenträger voll";
        QTest::newRow("audio formatConversionFailed")
                << make(AudioError::formatConversionFailed()) << "formatConversionFailed"
                << "error.audio.formatconversion"
                << "Das Audioformat konnte nicht umgewandelt werden.";
        QTest::newRow("audio noAudioData") << make(AudioError::noAudioData()) << "noAudioData"
                                           << "error.audio.nodata"
                                           << "Es wurde kein Audio aufgenommen.";
        QTest::newRow("audio soundServerLost")
                << make(AudioError::soundServerLost()) << "soundServerLost"
                << "error.audio.serverlost"
                << "Die Verbindung zum Audioserver ist abgebrochen; die Aufnahme wurde beendet.";
        QTest::newRow("audio inputDeviceUnavailable")
                << make(AudioError::inputDeviceUnavailable()) << "inputDeviceUnavailable"
                << "error.audio.inputdevice"
                << "Das gewählte Eingabegerät ist nicht verfügbar.";
        QTest::newRow("llm providerNotAvailable")
                << make(LLMError::providerNotAvailable(QStringLiteral("Groq")))
                << "providerNotAvailable(\"Groq\")"
                << "error.llm.noprovider"
                << "Sprachmodell nicht verfügbar: Groq";
        QTest::newRow("llm processFailed")
                << make(LLMError::processFailed(detail)) << "processFailed(\"exit code 1\")"
                << "error.llm.failed"
                << "Sprachmodell fehlgeschlagen: exit code 1";
        QTest::newRow("llm timeout") << make(LLMError::timeout()) << "timeout"
                                     << "error.llm.timeout"
                                     << "Das Sprachmodell hat zu lange für die Antwort gebraucht.";
        QTest::newRow("llm emptyResponse") << make(LLMError::emptyResponse()) << "emptyResponse"
                                           << "error.llm.empty"
                                           << "Das Sprachmodell hat eine leere Antwort geliefert.";
    }

    void everyCase()
    {
        QFETCH(ErrorFactory, error);
        QFETCH(QString, developerText);
        QFETCH(QString, key);
        QFETCH(QString, germanText);
        // German comes first because the row's text is in German and serves below as the text that
        // no other language may repeat.
        setAppLanguage(QStringLiteral("de"));
        const std::shared_ptr<LocalizedError> value = error();
        QCOMPARE(value->developerText(), developerText);
        QCOMPARE(QString::fromUtf8(value->what()), developerText);
        QCOMPARE(value->localizationKey(), key);
        QCOMPARE(value->userText(), germanText);
        // Every case has a real text in every language, never its key.
        for (const char *language : {"en", "sl", "es", "fr", "it", "hr"}) {
            // The same object is asked again after each switch, so a text kept from the German
            // call would fail. A table entry that falls back to the key, such as
            // error.stt.timeout, fails on the contains check.
            setAppLanguage(QString::fromLatin1(language));
            const QString text = value->userText();
            QVERIFY2(!text.contains(key) && text != germanText,
                     qPrintable(QString::fromLatin1(language) + QStringLiteral(": ") + text));
        }
    }

    void payloadIsShownUnchanged()
    {
        setAppLanguage(QStringLiteral("en"));
        // Looks like format directives on purpose. The payload must go in literally: a second
        // formatting pass could turn %% into a single % or take %d for an argument.
        const QString payload = QStringLiteral("%d %@ %% 100%");
        QCOMPARE(STTError::whisperFailed(payload).userText(),
                 QStringLiteral("Transcription failed: %d %@ %% 100%"));
        QCOMPARE(STTError::whisperFailed(payload).developerText(),
                 QStringLiteral("whisperFailed(\"%d %@ %% 100%\")"));
        QCOMPARE(RecordingError::wavExportFailed(TextError(payload)).userText(),
                 QStringLiteral("The recording could not be saved: %d %@ %% 100%"));
    }

    // A text formed after the language changed is in the new language, the wrapped error's too.
    void textsFollowTheLanguage()
    {
        // Built before any language is chosen here and never rebuilt, so both texts below must be
        // looked up when userText() is called, for the outer error and for the wrapped one.
        const RecordingError error =
                RecordingError::audioEngineStartFailed(AudioError::noAudioData());
        setAppLanguage(QStringLiteral("en"));
        QCOMPARE(error.userText(),
                 QStringLiteral("The microphone could not be started: No audio was recorded."));
        setAppLanguage(QStringLiteral("it"));
        QCOMPARE(error.userText(),
                 QStringLiteral(
                         "Impossibile avviare il microfono: Non è stato registrato alcun audio."));
    }

    void equality()
    {
        QVERIFY(AudioError::noAudioData() == AudioError::noAudioData());
        QVERIFY(!(AudioError::noAudioData() == AudioError::formatConversionFailed()));
        QVERIFY(!(AudioError::noAudioData() == AudioError::inputDeviceUnavailable()));
        // Three entries with two distinct values leave two. This needs a qHash that agrees with
        // ==, since equal errors with different hashes could both stay in the set.
        const QSet<AudioError> errors{AudioError::noAudioData(), AudioError::noAudioData(),
                                      AudioError::inputDeviceUnavailable()};
        QCOMPARE(errors.size(), 2);

        QVERIFY(!(RecordingError::microphoneNotAvailable()
                  == RecordingError::microphonePermissionDenied()));
        // No language is set here, so the two texts have to differ in whichever language is
        // current.
        QVERIFY(RecordingError::microphoneNotAvailable().userText()
                != RecordingError::microphonePermissionDenied().userText());
        // The two wrapped errors are separate objects, so equality has to compare their content
        // and not their identity.
        QVERIFY(RecordingError::wavExportFailed(TextError(QStringLiteral("a")))
                == RecordingError::wavExportFailed(TextError(QStringLiteral("a"))));
        QVERIFY(!(RecordingError::wavExportFailed(TextError(QStringLiteral("a")))
                  == RecordingError::wavExportFailed(TextError(QStringLiteral("b")))));
        QVERIFY(STTError::whisperFailed(QStringLiteral("a"))
                == STTError::whisperFailed(QStringLiteral("a")));
        // The payload is equal and only the case differs; the next check turns this round, with
        // one case and two payloads. Both parts count for equality.
        QVERIFY(!(STTError::whisperFailed(QStringLiteral("a"))
                  == STTError::modelNotFound(QStringLiteral("a"))));
        QVERIFY(!(LLMError::processFailed(QStringLiteral("a"))
                  == LLMError::processFailed(QStringLiteral("b"))));
    }

    // Callers that only hold an Error show the same text.
    void caughtAsError()
    {
        setAppLanguage(QStringLiteral("fr"));
        try {
            throw TranslateError::timeout();
        } catch (const Error &error) {
            // Caught by reference, so the object is not sliced and the calls reach the overrides
            // of the thrown type. Catching by value would lose them.
            QCOMPARE(error.userText(), QStringLiteral("La traduction a expiré."));
            QCOMPARE(error.developerText(), QStringLiteral("timeout"));
        }
    }
};

// Texts and settings need no GUI application, so a core application is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestErrorEnums)
#include "TestErrorEnums.moc"
