/*
 * Checks how a key becomes a displayed text: which language applies, which table answers and how
 * numbers are written. Lni() follows the stored app_language and the desktop's LANGUAGE list,
 * while L() follows the shared LocalizationManager, whose setLanguage() also writes the setting. A
 * key falls back from the language's folder to the base text and at last to the key itself. The
 * candidate folders, the environment and the settings are shared by the whole process, so init()
 * puts them back before every case. Further cases cover the parser of the strings tables and
 * compare the shipped translations with the base table.
 */
#include "LogCapture.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "support/StringsTable.h"
#include "support/VexloResourceBundle.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// Lets AppLanguage be a column type of the data tables below.
Q_DECLARE_METATYPE(AppLanguage)

namespace {

const QString fixtures = QStringLiteral(VEXLO_FIXTURES_DIR "/localization");

// The desktop's preferred languages as the lookups read them; empty: none at all.
void setSystemLanguages(const QByteArray &languages)
{
    // Both variables outrank LANG, so a value left over from the machine running the test could
    // change the results.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    // The C locale names no language, so with LANGUAGE unset there is nothing to match. The row
    // "absent, C locale" relies on that and expects de.
    qputenv("LANG", "C.UTF-8");
    if (languages.isEmpty())
        qunsetenv("LANGUAGE");
    else
        qputenv("LANGUAGE", languages);
}

void setAppLanguage(const QString &language)
{
    // A null string removes the setting, which is a different case from storing "system". The test
    // is isNull(), so an empty but non-null string would be stored as a value.
    if (language.isNull())
        SettingsStore::standard().remove(QStringLiteral("app_language"));
    else
        SettingsStore::standard().setValue(QStringLiteral("app_language"), language);
}

// The conversions of a format in order ("%d files, %.1f MB" -> "d f"); a translation must use the
// same ones as the base text.
QString placeholders(const QString &text)
{
    // Skips the position, flags, width, precision and length modifier and captures the conversion
    // letter alone, so "%1$@" and "%@" both give "@", and "%.1f" gives "f". A literal "%%" is
    // captured too, as "%", and therefore has to be kept in a translation.
    static const QRegularExpression pattern(
            QStringLiteral("%(?:\\d+\\$)?[-+0 #']*\\d*(?:\\.\\d+)?[hlqLzjt]*([@sdiuxXfFeg%])"));
    QStringList found;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        found.append(match.captured(1));
    return found.join(u' ');
}

} // namespace

class TestLocalization : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Needed before each case because missingBundleIsLoggedOnce() and
        // applicationFindsItsOwnResources() switch to other folders.
        VexloResourceBundle::useCandidateFolders({fixtures + QStringLiteral("/with-bundle")});
        setSystemLanguages(QByteArray());
        setAppLanguage(QString());
    }

    void anyThreadLookupFallsBack_data()
    {
        QTest::addColumn<QString>("appLanguage");
        QTest::addColumn<QByteArray>("systemLanguages");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString greeting = QStringLiteral("fixture.greeting");
        const QString baseOnly = QStringLiteral("fixture.base_only");
        QTest::newRow("de") << "de" << QByteArray() << greeting << "Hallo";
        QTest::newRow("en") << "en" << QByteArray() << greeting << "Hello";
        // The key is absent from the German table, so the lookup goes on to the base text instead
        // of showing the key.
        QTest::newRow("base-only key in de")
                << "de" << QByteArray() << baseOnly << "Only in the base texts";
        QTest::newRow("base-only key in en")
                << "en" << QByteArray("de") << baseOnly << "Only in the base texts";
        QTest::newRow("missing everywhere") << "de" << QByteArray() << "fixture.nowhere"
                                            << "fixture.nowhere";
        // No French folder: the resource bundle answers with its own best localisation.
        QTest::newRow("fr without a folder") << "fr" << QByteArray() << greeting << "Hello (base)";
        // With no folder for fr the desktop's list is tried before the base text: de_AT leads to
        // the de folder, hence "Hallo" where the row above gets "Hello (base)".
        QTest::newRow("fr without a folder, desktop in de")
                << "fr" << QByteArray("de_AT") << greeting << "Hallo";
        // An unknown code counts as system, so the desktop's en_GB.UTF-8 decides and is reduced to
        // en.
        QTest::newRow("unrecognised language")
                << "klingon" << QByteArray("en_GB.UTF-8") << greeting << "Hello";
        // The list is walked in order: pt_BR has no match and is passed over, then de is taken.
        QTest::newRow("system, first supported")
                << "system" << QByteArray("pt_BR:de") << greeting << "Hallo";
        // The any-thread lookup resolves system to a concrete language, de when nothing matches.
        QTest::newRow("system, none supported")
                << "system" << QByteArray("ja") << greeting << "Hallo";
        // The null string makes setAppLanguage() remove the setting, so this row runs without any
        // stored value.
        QTest::newRow("absent setting is system")
                << QString() << QByteArray("en") << greeting << "Hello";
    }

    void anyThreadLookupFallsBack()
    {
        QFETCH(QString, appLanguage);
        QFETCH(QByteArray, systemLanguages);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        setAppLanguage(appLanguage);
        setSystemLanguages(systemLanguages);
        QCOMPARE(Lni(key), expected);
    }

    void currentResolvedLanguageIsNeverSystem_data()
    {
        QTest::addColumn<QString>("appLanguage");
        QTest::addColumn<QByteArray>("systemLanguages");
        QTest::addColumn<AppLanguage>("expected");
        QTest::newRow("concrete") << "hr" << QByteArray("de") << AppLanguage::hr;
        QTest::newRow("system") << "system" << QByteArray("sl_SI.UTF-8") << AppLanguage::sl;
        QTest::newRow("system, none supported")
                << "system" << QByteArray("ja:pt") << AppLanguage::de;
        // "Deutsch" is a name and not a language code, so it is not read as de. The desktop's it
        // is used instead.
        QTest::newRow("unrecognised") << "Deutsch" << QByteArray("it") << AppLanguage::it;
        QTest::newRow("absent, C locale") << QString() << QByteArray() << AppLanguage::de;
    }

    void currentResolvedLanguageIsNeverSystem()
    {
        QFETCH(QString, appLanguage);
        QFETCH(QByteArray, systemLanguages);
        QFETCH(AppLanguage, expected);
        setAppLanguage(appLanguage);
        setSystemLanguages(systemLanguages);
        QCOMPARE(currentResolvedAppLanguage(SettingsStore::standard()), expected);
    }

    void argumentsAreNeverReadAsFormats()
    {
        setAppLanguage(QStringLiteral("de"));
        // The argument is inserted as it is and not scanned again, so its own "%d", "%@" and "%%"
        // come out unchanged. A second formatting pass would turn "%%" into "%" or look for
        // arguments that do not exist.
        QCOMPARE(Lni(QStringLiteral("fixture.payload"), QStringLiteral("%d %@ %%")),
                 QStringLiteral("Fehler: %d %@ %%"));
        // Without arguments the text is not a format at all.
        QCOMPARE(Lni(QStringLiteral("fixture.percent")), QStringLiteral("100% sure, %d times"));
        // A key missing everywhere shows the key, without its payload.
        QCOMPARE(Lni(QStringLiteral("fixture.nowhere"), QStringLiteral("detail")),
                 QStringLiteral("fixture.nowhere"));
    }

    void numbersFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("appLanguage");
        QTest::addColumn<QByteArray>("systemLanguages");
        QTest::addColumn<QString>("expected");
        QTest::newRow("de") << "de" << QByteArray() << "3 Dateien, 1,5 MB";
        QTest::newRow("en, base text") << "en" << QByteArray() << "3 files, 1.5 MB";
        QTest::newRow("system, none supported: de")
                << "system" << QByteArray("ja") << "3 Dateien, 1,5 MB";
        // Text and number format are chosen separately. The missing folder leads to the English
        // base text "files", while the decimal comma in "1,5" still comes from the fr locale.
        QTest::newRow("fr without a folder: base text, fr locale")
                << "fr" << QByteArray() << "3 files, 1,5 MB";
    }

    void numbersFollowTheLanguage()
    {
        QFETCH(QString, appLanguage);
        QFETCH(QByteArray, systemLanguages);
        QFETCH(QString, expected);
        setAppLanguage(appLanguage);
        setSystemLanguages(systemLanguages);
        QCOMPARE(Lni(QStringLiteral("fixture.count"), 3, 1.5), expected);
    }

    void managerSwitchesOnlyOnAChange()
    {
        SettingsStore &settings = SettingsStore::standard();
        // Stores a value that is no language code before the manager is built, so that its
        // handling of an unreadable setting can be seen: it starts as system.
        setAppLanguage(QStringLiteral("Deutsch"));
        LocalizationManager manager(settings);
        QCOMPARE(manager.language(), AppLanguage::system);
        QCOMPARE(manager.bundle(), VexloResourceBundle::shared());

        QSignalSpy languageChanged(&manager, &LocalizationManager::languageChanged);
        QSignalSpy bundleChanged(&manager, &LocalizationManager::bundleChanged);
        // Counts writes to the store apart from the manager's own signals, because the next step
        // writes without a change of language.
        QSignalSpy written(&settings, &SettingsStore::changed);

        // The manager is already at system, but the store still holds "Deutsch". The call
        // therefore replaces the stored value while neither the language nor the bundle signals.
        manager.setLanguage(AppLanguage::system);
        QCOMPARE(written.count(), 1);
        QCOMPARE(settings.storedValue(QStringLiteral("app_language")).toString(),
                 QStringLiteral("system"));
        QCOMPARE(languageChanged.count(), 0);
        QCOMPARE(bundleChanged.count(), 0);

        manager.setLanguage(AppLanguage::de);
        QCOMPARE(manager.language(), AppLanguage::de);
        QCOMPARE(languageChanged.count(), 1);
        QCOMPARE(bundleChanged.count(), 1);
        // The bundle is now the language's own folder inside the resource bundle and no longer the
        // shared one.
        QVERIFY(manager.bundle().path().endsWith(QStringLiteral("/de.lproj")));

        // fr has no folder, and neither has the desktop's choice: the bundle changes back.
        manager.setLanguage(AppLanguage::fr);
        QCOMPARE(languageChanged.count(), 2);
        QCOMPARE(bundleChanged.count(), 2);
        QCOMPARE(manager.bundle(), VexloResourceBundle::shared());
        // es has no folder either: a new language, the same bundle.
        manager.setLanguage(AppLanguage::es);
        QCOMPARE(languageChanged.count(), 3);
        QCOMPARE(bundleChanged.count(), 2);
    }

    void mainThreadLookupFollowsTheSharedManager()
    {
        // This is the one manager that L() reads, and init() does not reset it, so every step here
        // sets the language itself before looking anything up.
        LocalizationManager &manager = LocalizationManager::shared();
        manager.setLanguage(AppLanguage::en);
        QCOMPARE(L(QStringLiteral("fixture.greeting")), QStringLiteral("Hello"));
        QCOMPARE(L(QStringLiteral("fixture.payload"), QStringLiteral("%@")),
                 QStringLiteral("Failure: %@"));
        manager.setLanguage(AppLanguage::de);
        QCOMPARE(L(QStringLiteral("fixture.greeting")), QStringLiteral("Hallo"));
        QCOMPARE(L(QStringLiteral("fixture.count"), 2, 0.5), QStringLiteral("2 Dateien, 0,5 MB"));
        // The setting changes too, so the any-thread lookup agrees.
        QCOMPARE(Lni(QStringLiteral("fixture.greeting")), QStringLiteral("Hallo"));

        // system with nothing supported on the desktop: the resource bundle, numbers in de.
        setSystemLanguages("ja");
        // L() and Lni() part here. With the same desktop list Lni() takes the German text, as
        // numbersFollowTheLanguage() expects, while L() keeps the base text "files" and only
        // writes the number the German way, "0,5".
        manager.setLanguage(AppLanguage::system);
        QCOMPARE(L(QStringLiteral("fixture.count"), 2, 0.5), QStringLiteral("2 files, 0,5 MB"));
    }

    void missingBundleIsLoggedOnce()
    {
        // Has to exist before the folders are switched, so that the message is caught whichever
        // step logs it.
        LogCapture log;
        VexloResourceBundle::useCandidateFolders({fixtures + QStringLiteral("/without-bundle")});
        setAppLanguage(QStringLiteral("de"));
        QCOMPARE(Lni(QStringLiteral("error.stt.timeout")), QStringLiteral("error.stt.timeout"));
        QCOMPARE(Lni(QStringLiteral("fixture.payload"), QStringLiteral("x")),
                 QStringLiteral("fixture.payload"));
        // Asks through the manager's static functions, with a language other than the stored one,
        // so this way of looking up has to share the single log line as well.
        QCOMPARE(LocalizationManager::resolve(QStringLiteral("fixture.greeting"),
                                              LocalizationManager::resolveBundle(AppLanguage::en)),
                 QStringLiteral("fixture.greeting"));
        QCOMPARE(log.count(QStringLiteral("[VexloResourceBundle] Missing Vexlo_Vexlo.bundle; "
                                          "falling back to Bundle.main")),
                 1);
        // Counts by prefix, so a second message with different wording under the same tag would
        // also fail.
        QCOMPARE(log.linesStartingWith(QStringLiteral("[VexloResourceBundle]")).size(), 1);
    }

    void applicationFindsItsOwnResources()
    {
        // Undoes the fixture folder set by init(), so that the search runs over the places the
        // application itself uses.
        VexloResourceBundle::useCandidateFolders(VexloResourceBundle::defaultCandidateFolders());
        // Compared as QDir because that compares the folders and not the spelling of their paths.
        QCOMPARE(QDir(VexloResourceBundle::shared().path()),
                 QDir(QStringLiteral(VEXLO_BUILD_RESOURCE_DIR "/Vexlo_Vexlo.bundle")));
        setAppLanguage(QStringLiteral("de"));
        QCOMPARE(Lni(QStringLiteral("error.stt.timeout")),
                 QStringLiteral("whisper.cpp hat die Transkription nicht rechtzeitig beendet."));
    }

    void stringsTableSyntax_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QByteArray("\"a.b\" = \"Text\";") << "a.b"
                               << "Text" << true;
        QTest::newRow("escapes") << QByteArray(R"("k" = "say \"hi\"\n\tok \\ \U00e9";)") << "k"
                                 << "say \"hi\"\n\tok \\ \u00e9" << true;
        // The byte order mark comes before the first token, and comments stand between the pairs
        // as well as inside one, between key and equals sign. The line comment holds a complete
        // pair, which must not upset the parsing.
        QTest::newRow("comments and BOM") << QByteArray(
                "\xEF\xBB\xBF/* c */\n// line \"x\" = \"y\";\n\"k\" /* m */ = \"v\"; // end")
                                          << "k"
                                          << "v" << true;
        QTest::newRow("UTF-8") << QByteArray("\"k\" = \"Übersetzung – fertig\";") << "k"
                               << QString::fromUtf8("Übersetzung – fertig") << true;
        QTest::newRow("bare words") << QByteArray("key = value;") << "key"
                                    << "value" << true;
        // The error arises at "broken", which has no semicolon. The pair read before it stays
        // available although the table reports an error.
        QTest::newRow("missing semicolon keeps earlier pairs")
                << QByteArray("\"k\" = \"v\";\n\"broken\" = \"x\"\n\"later\" = \"y\";") << "k"
                << "v" << false;
        QTest::newRow("unterminated") << QByteArray("\"k\" = \"v") << "k" << QString() << false;
    }

    void stringsTableSyntax()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        const StringsTable table = StringsTable::parse(text);
        QCOMPARE(table.error().isEmpty(), valid);
        // A key that was not read gives an empty optional, which becomes the null string that the
        // "unterminated" row expects.
        QCOMPARE(table.value(key).value_or(QString()), value);
        if (!valid)
            QVERIFY(table.error().contains(QStringLiteral("line")));
    }

    // Every shipped language has every base key, with the same placeholders.
    void shippedTablesAreComplete()
    {
        // Reads the source tree and not the build's copy, so the texts are checked as they are
        // edited.
        const QString bundle =
                QStringLiteral(VEXLO_SOURCE_DIR "/resources/share/Vexlo_Vexlo.bundle");
        const StringsTable base =
                StringsTable::load(bundle + QStringLiteral("/Localizable.strings"));
        QVERIFY2(base.error().isEmpty(), qPrintable(base.error()));
        // An empty base table would let the loops below pass without checking anything.
        QVERIFY(base.size() > 0);
        QStringList baseKeys = base.keys();
        // Both key lists are sorted because the order of the entries in a file does not matter
        // here.
        baseKeys.sort();
        for (const QString &code : supportedLanguageCodes()) {
            const StringsTable table =
                    StringsTable::load(bundle + QLatin1Char('/') + code
                                       + QStringLiteral(".lproj/Localizable.strings"));
            QVERIFY2(table.error().isEmpty(),
                     qPrintable(code + QStringLiteral(": ") + table.error()));
            QStringList keys = table.keys();
            keys.sort();
            // Fails on a missing key and on an additional one alike. QCOMPARE leaves the function
            // on a mismatch, so the optionals dereferenced below belong to keys that both tables
            // hold.
            QCOMPARE(keys, baseKeys);
            for (const QString &key : baseKeys) {
                QVERIFY2(!table.value(key)->trimmed().isEmpty(),
                         qPrintable(code + QStringLiteral(": ") + key));
                // The order counts as well as the kinds: a base text with "%d" before "%.1f" gives
                // "d f", and a translation that swaps them gives "f d" and fails, even with
                // positions such as "%2$".
                QVERIFY2(placeholders(*table.value(key)) == placeholders(*base.value(key)),
                         qPrintable(code + QStringLiteral(": ") + key + QStringLiteral(" = ")
                                    + *table.value(key)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestLocalization)
#include "TestLocalization.moc"
