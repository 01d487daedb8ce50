// The language of a selection as the translate assistant sees it: the normalised codes and the
// detection by CLD2 with exttextcat behind it.

#include "platform/language/SelectionLanguageDetector.h"

#include <QTest>

#include <optional>

using Code = std::optional<QString>;

class TestSelectionLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizesCodes_data()
    {
        QTest::addColumn<Code>("code");
        QTest::addColumn<Code>("expected");

        QTest::newRow("script suffix") << Code(QStringLiteral("zh-Hant")) << Code("zh");
        QTest::newRow("blanks and upper case") << Code(QStringLiteral(" PT-br ")) << Code("pt");
        QTest::newRow("upper case") << Code(QStringLiteral("EN")) << Code("en");
        QTest::newRow("an underscore is no separator")
                << Code(QStringLiteral("en_US")) << Code("en_us");
        QTest::newRow("a lone hyphen") << Code(QStringLiteral("-")) << Code();
        QTest::newRow("empty pieces are skipped") << Code(QStringLiteral("--de")) << Code("de");
        QTest::newRow("empty") << Code(QString()) << Code();
        QTest::newRow("none") << Code() << Code();
    }

    void normalizesCodes()
    {
        QFETCH(Code, code);
        QFETCH(Code, expected);
        QCOMPARE(SelectionLanguageDetector::normalizedLanguageCode(code), expected);
    }

    void detectsLanguages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Code>("expected");

        QTest::newRow("two letters") << QStringLiteral("ab") << Code();
        QTest::newRow("one letter among blanks") << QStringLiteral(" a ") << Code();
        QTest::newRow("two characters of one emoji each")
                << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F44B") << Code();
        QTest::newRow("German") << QStringLiteral(
                "Das ist ein ganz normaler deutscher Satz über das Wetter.")
                                << Code("de");
        QTest::newRow("French") << QStringLiteral(
                "Ceci est une phrase française tout à fait ordinaire.")
                                << Code("fr");
        // CLD2 names it "zh-Hant".
        QTest::newRow("Traditional Chinese")
                << QStringLiteral("這是一個繁體中文的句子，用來測試語言識別。") << Code("zh");
        // CLD2 reports unknown; the plain call would have said English.
        QTest::newRow("digits only") << QStringLiteral("12345 678 90") << Code();
        // CLD2 cannot tell a single word; exttextcat, among the app's languages, can.
        QTest::newRow("one word CLD2 cannot tell") << QStringLiteral("Bonjour") << Code("fr");
        // exttextcat names two candidates: no answer.
        QTest::newRow("a doubtful guess") << QStringLiteral(":-)") << Code();
    }

    void detectsLanguages()
    {
        QFETCH(QString, text);
        QFETCH(Code, expected);
        QCOMPARE(SelectionLanguageDetector().detectLanguageCode(text), expected);
    }
};

QTEST_GUILESS_MAIN(TestSelectionLanguage)
#include "TestSelectionLanguage.moc"
