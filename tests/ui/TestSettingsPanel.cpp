// The settings panel in the dashboard window: its sections and their panes, the account pane's
// name, the general pane's language and start at login.
#include "QuickItems.h"
#include "SettingsWindow.h"
#include "app/SettingsSection.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QFile>
#include <QQuickWindow>
#include <QTest>

class TestSettingsPanel : public QObject
{
    Q_OBJECT

private:
    // Built anew by init() and released by cleanup(), so no test sees the panel state of another.
    std::unique_ptr<SettingsWindow> m_window;
    // Looks at the windows on the desktop itself, which lets cleanup() tell when this process has
    // none left under the application's title.
    DesktopWindows m_desktop;

    static SettingsStore &settings() { return SettingsStore::standard(); }
    // An item that is not there gives an invalid QVariant, which reads as an empty string or as
    // false. That lets the QTRY checks poll while a pane is still being loaded.
    QVariant property(const QString &name, const char *property) const
    {
        QQuickItem *found = m_window->item(name);
        return found ? found->property(property) : QVariant();
    }
    // The keys go to the window, which passes them to the item with focus, so a test clicks the
    // field first. Characters are sent as Latin-1, so the text has to stay within that range.
    void type(const QString &text) const
    {
        for (const QChar character : text)
            QTest::keyClick(m_window->window(), character.toLatin1());
    }
    // Reads the object name of the item inside the pane loader. The result is empty while there is
    // no loader or it has loaded nothing, so callers wait for the expected name.
    QString shownPane() const
    {
        QQuickItem *loader = m_window->item(QStringLiteral("settingsPane"));
        auto *pane = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
        return pane ? pane->objectName() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QmlModule::registerTypes();
        QVERIFY(m_desktop.isValid());
    }

    // The tests share the standard settings store, so values left by an earlier test are removed
    // here. This and the language come before the window is built, so that it starts from them.
    void init()
    {
        for (const char *key : {"profile_display_name", "auto_start"})
            settings().remove(QString::fromLatin1(key));
        // The language test leaves the language on "system"; setting German here keeps the
        // expected texts independent of the order of tests and of the machine.
        LocalizationManager::shared().setLanguage(AppLanguage::de);
        m_window = std::make_unique<SettingsWindow>();
    }

    void cleanup()
    {
        // The window is destroyed first, then the desktop is polled, because the window system
        // drops a window some time after the program does. Without the wait the next test could
        // start beside the old window.
        m_window.reset();
        QTRY_VERIFY(m_desktop.withTitle(QStringLiteral("Vexlo"), QCoreApplication::applicationPid())
                            .isEmpty());
    }

    // Every section in order with its title; each shows its own pane under that title.
    void sidebarOffersEverySection()
    {
        const QList<SettingsSection> sections = allCases<SettingsSection>();
        QVERIFY(m_window->open(QStringLiteral("general")));
        // Starts below zero so that a first entry at y = 0 still passes the strict comparison. Two
        // entries at the same height fail.
        qreal above = -1;
        for (qsizetype index = 0; index < sections.size(); ++index) {
            const QString name = rawValue(sections[index]);
            QQuickItem *entry = m_window->item(QStringLiteral("settingsSection_") + name);
            QVERIFY2(entry, qPrintable(name));
            QCOMPARE(entry->property("text").toString(),
                     L(QStringLiteral("settings.section.") + name));
            // Scene coordinates make entries comparable whatever parent items they sit in.
            const qreal y = entry->mapToScene(QPointF()).y();
            QVERIFY2(y > above, qPrintable(name));
            above = y;

            m_window->click(entry);
            // The click takes effect over the event loop, so the section and then its pane are
            // awaited; the title and the selected mark are read only after both have arrived.
            QTRY_COMPARE(m_window->section(), name);
            QTRY_COMPARE(shownPane(), SettingsWindow::paneName(sections[index]));
            QCOMPARE(property(QStringLiteral("settingsSectionTitle"), "text").toString(),
                     L(QStringLiteral("settings.section.") + name));
            QVERIFY(property(QStringLiteral("settingsSection_") + name, "selected").toBool());
        }
        // The shell keeps the last choice.
        QCOMPARE(m_window->shell()->property("settingsSelection").toString(),
                 rawValue(sections.last()));
    }

    // The field writes the name as typed; the sidebar shows it with the blanks collapsed.
    void profileNameShowsInTheSidebar()
    {
        QVERIFY(m_window->open(QStringLiteral("account")));
        QVERIFY(m_window->click(QStringLiteral("profileNameField")));
        // Two blanks in front, three in the middle and one at the end cover the places where the
        // sidebar has to tidy the name.
        type(QStringLiteral("  anna   maria "));
        // Compared without waiting: the store already holds the raw text once the last key has
        // been handled.
        QCOMPARE(settings().storedValue(QStringLiteral("profile_display_name")).toString(),
                 QStringLiteral("  anna   maria "));
        QTRY_COMPARE(property(QStringLiteral("profileName"), "text").toString(),
                     QStringLiteral("anna maria"));
        // The initials come from the two words, "anna" and "maria", and are in capitals although
        // the name was typed in lower case.
        QCOMPARE(property(QStringLiteral("profileInitials"), "text").toString(),
                 QStringLiteral("AM"));
        // Typing goes on after the trailing blank, so the field now ends in "maria <b>x</b>". That
        // blank becomes the single space between name and tags, and the tags stay in the text as
        // typed.
        type(QStringLiteral("<b>x</b>"));
        QTRY_COMPARE(property(QStringLiteral("profileName"), "text").toString(),
                     QStringLiteral("anna maria <b>x</b>"));
    }

    // Choosing a language re-renders the panel and the window behind it.
    void languageChoiceRendersEverythingAnew()
    {
        QVERIFY(m_window->open(QStringLiteral("general")));
        QCOMPARE(property(QStringLiteral("settingsSectionTitle"), "text").toString(),
                 QStringLiteral("Allgemein"));
        QVERIFY(m_window->choose(QStringLiteral("languagePicker"), QStringLiteral("English")));
        // Waiting for the stored code first shows that the choice was taken; the texts on screen
        // are then awaited separately.
        QTRY_COMPARE(settings().storedValue(QStringLiteral("app_language")),
                     QVariant(QStringLiteral("en")));
        QTRY_COMPARE(property(QStringLiteral("settingsSectionTitle"), "text").toString(),
                     QStringLiteral("General"));
        QCOMPARE(property(QStringLiteral("settingsSection_permissions"), "text").toString(),
                 QStringLiteral("Permissions"));
        // The navigation items belong to the dashboard rather than to the settings panel, so their
        // texts show whether the window behind was translated too.
        QStringList nav;
        for (QQuickItem *item : QuickItems::findAll(m_window->window(), QStringLiteral("navItem")))
            nav.append(item->property("text").toString());
        QCOMPARE(nav.first(), QStringLiteral("Home"));
        QCOMPARE(property(QStringLiteral("languagePicker"), "text").toString(),
                 QStringLiteral("English"));

        // The label is looked up at this moment, when the language is already English, so it
        // matches the entry as the picker now shows it.
        QVERIFY(m_window->choose(QStringLiteral("languagePicker"), L("settings.language.system")));
        QTRY_COMPARE(settings().storedValue(QStringLiteral("app_language")),
                     QVariant(QStringLiteral("system")));
    }

    // On writes the entry and "auto_start"; off removes both; a file removed by hand reads off.
    void startAtLoginFollowsTheEntry()
    {
        // The path comes from the window's own autostart object, so the test watches the very file
        // that the switch writes.
        const QString entry = m_window->autostart->filePath();
        QVERIFY(m_window->open(QStringLiteral("general")));
        QVERIFY(!property(QStringLiteral("autostartSwitch"), "checked").toBool());
        QVERIFY(m_window->click(QStringLiteral("autostartSwitch")));
        QTRY_VERIFY(QFile::exists(entry));
        QTRY_COMPARE(settings().storedValue(QStringLiteral("auto_start")), QVariant(true));
        QVERIFY(property(QStringLiteral("autostartSwitch"), "checked").toBool());

        // Switching off deletes the file, while the stored value reads false.
        QVERIFY(m_window->click(QStringLiteral("autostartSwitch")));
        QTRY_VERIFY(!QFile::exists(entry));
        QTRY_COMPARE(settings().storedValue(QStringLiteral("auto_start")), QVariant(false));

        QVERIFY(m_window->click(QStringLiteral("autostartSwitch")));
        QTRY_VERIFY(QFile::exists(entry));
        // The login item may still be working after the file has appeared. Removing the file
        // before it is idle would race with that work.
        QTRY_VERIFY(!m_window->loginItem->isBusy());
        QVERIFY(QFile::remove(entry));
        // Leaving the general section and coming back shows the pane again, and the switch then
        // has to follow the missing file rather than the value stored when it was turned on.
        QVERIFY(m_window->click(QStringLiteral("settingsSection_account")));
        QVERIFY(m_window->click(QStringLiteral("settingsSection_general")));
        QTRY_VERIFY(!property(QStringLiteral("autostartSwitch"), "checked").toBool());
    }

    // A folder that cannot take the entry (a file stands in its place, which stops root too):
    // the reason shows under the switch, which stays off, and "auto_start" is left alone.
    void failedEntryShowsWhy()
    {
        QFile blocker(m_window->autostartFolder());
        // Creates only the parent of the autostart folder. The folder's own name has to stay free,
        // because the next step puts a plain file there.
        QVERIFY(QDir().mkpath(QFileInfo(blocker.fileName()).path()));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(m_window->open(QStringLiteral("general")));
        QVERIFY(m_window->click(QStringLiteral("autostartSwitch")));
        // Formatting the message with an empty reason and trimming it leaves its fixed beginning,
        // so the test needs neither the translated wording nor the system's error text.
        const QString prefix = L("settings.general.autostart.error.on", QString()).trimmed();
        QTRY_VERIFY(property(QStringLiteral("autostartSwitchDetail"), "text")
                            .toString()
                            .startsWith(prefix));
        // More text than the fixed beginning means that a reason was really filled in.
        QVERIFY(property(QStringLiteral("autostartSwitchDetail"), "text").toString().size()
                > prefix.size());
        // The click may turn the switch on for a moment, so its return to off is awaited.
        QTRY_VERIFY(!property(QStringLiteral("autostartSwitch"), "checked").toBool());
        QVERIFY(!settings().hasStoredValue(QStringLiteral("auto_start")));
    }
};

QTEST_MAIN(TestSettingsPanel)
#include "TestSettingsPanel.moc"
