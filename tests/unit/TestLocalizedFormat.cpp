/*
 * Checks formatLocalized(), which fills a format with a list of arguments and writes numbers by
 * the rules of a given locale. Each data row is one call with its expected text. The rows go from
 * plain and positional texts through number formats to formats that cannot be filled or ask for
 * enormous sizes. In those last cases the conversion stays visible or the size is limited, so a
 * faulty translation still gives a text.
 */
#include "support/LocalizedFormat.h"

#include <QTest>

using Arguments = QList<LocalizedArgument>;
// The alias gives the list type a name without template brackets, and the declaration lets it be a
// column of the data table.
Q_DECLARE_METATYPE(Arguments)

class TestLocalizedFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<Arguments>("arguments");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("texts in order") << "%@ und %@" << Arguments{"a", "b"} << "de"
                                        << "a und b";
        QTest::newRow("positional") << "%2$@ vor %1$@" << Arguments{"a", "b"} << "de"
                                    << "b vor a";
        QTest::newRow("percent sign") << "%d%% fertig" << Arguments{42} << "de"
                                      << "42% fertig";
        QTest::newRow("payload is not a format")
                << "Fehler: %@" << Arguments{"%d %@ %% %1$@"} << "de"
                << "Fehler: %d %@ %% %1$@";
        // The value is 2^53 + 1, the first whole number a double cannot hold. A detour through
        // double would end in 992.
        QTest::newRow("64-bit count")
                << "%lld Wörter" << Arguments{qint64(9007199254740993LL)} << "de"
                << "9007199254740993 Wörter";
        QTest::newRow("no grouping by default") << "%d" << Arguments{1234567} << "de"
                                                << "1234567";
        QTest::newRow("grouping flag") << "%'d" << Arguments{1234567} << "de"
                                       << "1.234.567";
        QTest::newRow("decimal comma") << "%.1f s" << Arguments{1.5} << "de"
                                       << "1,5 s";
        QTest::newRow("decimal point") << "%.2f s" << Arguments{1.5} << "en"
                                       << "1.50 s";
        QTest::newRow("zero padding") << "%03d" << Arguments{7} << "en"
                                      << "007";
        QTest::newRow("width") << "[%5@]" << Arguments{"ab"} << "en"
                               << "[   ab]";
        QTest::newRow("number as text") << "%@" << Arguments{3} << "en"
                                        << "3";
        // A number from QML can arrive as a double, here 4.0, and still has to fit an integer
        // conversion.
        QTest::newRow("QML double as integer")
                << "%d" << Arguments{LocalizedArgument::fromVariant(QVariant(4.0))} << "en"
                << "4";
        QTest::newRow("missing argument stays") << "%@ und %@" << Arguments{"a"} << "de"
                                                << "a und %@";
        QTest::newRow("unknown conversion stays") << "%k 100%" << Arguments{"a"} << "de"
                                                  << "%k 100%";
        // The requested width is limited to 1024 characters: 1023 zeros and the digit 7.
        QTest::newRow("huge width is bounded") << "[%00001320547058lld]" << Arguments{7} << "en"
                                               << "[" + QString(1023, u'0') + "7]";
        // The precision is limited to 1024 decimals: the 5 and 1023 zeros after it.
        QTest::newRow("huge precision is bounded") << "%.99999999999f" << Arguments{1.5} << "en"
                                                   << "1.5" + QString(1023, u'0');
        // The position is far beyond the single argument, and beyond a 32-bit integer too, so the
        // conversion is left in the text like any other missing argument.
        QTest::newRow("huge position is missing") << "%99999999999$@" << Arguments{"a"} << "en"
                                                  << "%99999999999$@";
    }

    void formats()
    {
        QFETCH(QString, format);
        QFETCH(Arguments, arguments);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QCOMPARE(formatLocalized(format, arguments, QLocale(locale)), expected);
    }
};

QTEST_GUILESS_MAIN(TestLocalizedFormat)
#include "TestLocalizedFormat.moc"
