/*
 * Checks the link between QML's Loc singleton and the shared LocalizationManager in both
 * directions: bindings change their text when the manager's language changes, and assigning
 * Loc.language reaches the manager and the stored settings. Small components are compiled from
 * strings, and their properties are read back from C++. The manager is shared by the whole
 * process, so a language set in one case is still set in the next.
 */
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "ui/QmlLocalization.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

class TestQmlLocalization : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The singleton has to be registered before a component that uses Loc is compiled.
    void initTestCase() { QmlLocalization::registerSingleton(); }

    void bindingsFollowTheLanguage()
    {
        LocalizationManager &manager = LocalizationManager::shared();
        manager.setLanguage(AppLanguage::de);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The properties cover the ways to reach a text: L() without and with a payload, and
        // text() directly. In "direct" the comma expression discards the value of Loc.revision;
        // reading it makes the binding depend on it, so text() runs again when the revision
        // changes.
        component.setData(R"(
            import QtQml
            import Vexlo
            QtObject {
                property string plain: Loc.L("cleanup.medium")
                property string payload: Loc.L("error.stt.failed", "%d %@ %%")
                property string direct: (Loc.revision, Loc.text("style.casual", []))
                property string language: Loc.language
            }
        )",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("plain").toString(), QStringLiteral("Mittel"));
        // The payload is made of percent sequences to show that it is inserted as it stands and
        // not read as placeholders.
        QCOMPARE(object->property("payload").toString(),
                 QStringLiteral("Transkription fehlgeschlagen: %d %@ %%"));
        QCOMPARE(object->property("direct").toString(), QStringLiteral("Locker"));
        QCOMPARE(object->property("language").toString(), QStringLiteral("de"));

        // The object is not created again, so the new texts can only come from its bindings, and
        // they must be there as soon as the call returns.
        manager.setLanguage(AppLanguage::fr);
        QCOMPARE(object->property("plain").toString(), QStringLiteral("Moyen"));
        QCOMPARE(object->property("payload").toString(),
                 QStringLiteral("La transcription a échoué : %d %@ %%"));
        QCOMPARE(object->property("direct").toString(), QStringLiteral("Décontracté"));
        QCOMPARE(object->property("language").toString(), QStringLiteral("fr"));
    }

    void pickerWritesTheChoice()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Vexlo\nQtObject { function choose(code) { "
                          "Loc.language = code } }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        // Functions declared in QML without types take their parameters as QVariant, so the
        // argument has to be passed as one for the call to be found.
        QMetaObject::invokeMethod(object.get(), "choose", Q_ARG(QVariant, QStringLiteral("hr")));
        QCOMPARE(LocalizationManager::shared().language(), AppLanguage::hr);
        // The choice must also reach the settings, as the language code and not as a display name.
        QCOMPARE(SettingsStore::standard().storedValue(QStringLiteral("app_language")),
                 QVariant(QStringLiteral("hr")));
        // Text that is no language is ignored.
        QMetaObject::invokeMethod(object.get(), "choose",
                                  Q_ARG(QVariant, QStringLiteral("Kroatisch")));
        QCOMPARE(LocalizationManager::shared().language(), AppLanguage::hr);
    }
};

QTEST_GUILESS_MAIN(TestQmlLocalization)
#include "TestQmlLocalization.moc"
