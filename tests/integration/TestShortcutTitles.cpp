// The shortcut texts views show, over the global shortcuts of the session's X server.

#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/ShortcutTitles.h"
#include "platform/x11/XcbShortcutGrabber.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Takes one declared shortcut through a language switch, a new assignment and its removal, and
// checks after each step that its title and key names have followed. The store, the grabber and
// the shortcuts are built in the order in which they need each other, and ShortcutTitles comes
// last because it reads from the shortcuts. A spy on revisionChanged shows that views hear of each
// change; it is emptied between the steps, so that a count belongs to one step alone.
class TestShortcutTitles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titlesFollowTheLanguageAndTheShortcut()
    {
        QTemporaryDir directory;
        SettingsStore settings(directory.filePath(QStringLiteral("Vexlo.json")));
        XcbShortcutGrabber grabber;
        GlobalShortcuts shortcuts(settings, grabber);
        DictationShortcuts::declareAll(shortcuts);
        LocalizationManager::shared().setLanguage(AppLanguage::de);
        ShortcutTitles titles(shortcuts);
        const QString primary = DictationShortcuts::dictationPrimary;

        QCOMPARE(titles.title(primary), QStringLiteral("Alt+Leertaste"));
        QCOMPARE(titles.keyNames(primary), (QStringList{"Alt", "Leertaste"}));

        QSignalSpy revisions(&titles, &ShortcutTitles::revisionChanged);
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        QVERIFY(revisions.count() > 0);
        // The revision starts at 0 and goes up by one with each signal. The comparison holds
        // because the spy was attached before the first change and has not been cleared yet.
        QCOMPARE(titles.revision(), int(revisions.count()));
        QCOMPARE(titles.title(primary), QStringLiteral("Alt+Space"));
        QCOMPARE(titles.keyNames(primary), (QStringList{"Alt", "Space"}));

        revisions.clear();
        // Whether the grab succeeds does not matter: the assignment holds either way.
        const Status<ShortcutError> grabbed = shortcuts.setShortcut(
                primary, KeyboardShortcut(Qt::Key_T, Qt::AltModifier | Qt::ShiftModifier));
        Q_UNUSED(grabbed);
        QVERIFY(revisions.count() > 0);
        QCOMPARE(titles.title(primary), QStringLiteral("Alt+Shift+T"));
        QCOMPARE(titles.keyNames(primary), (QStringList{"Alt", "Shift", "T"}));

        revisions.clear();
        const Status<ShortcutError> cleared = shortcuts.setShortcut(primary, std::nullopt);
        QVERIFY(cleared.isOk());
        QVERIFY(revisions.count() > 0);
        QCOMPARE(titles.title(primary), QString());
        QCOMPARE(titles.keyNames(primary), QStringList());
        // An identifier nobody declared gives the same empty title as a declared shortcut without
        // keys.
        QCOMPARE(titles.title(QStringLiteral("noSuchShortcut")), QString());
    }
};

QTEST_MAIN(TestShortcutTitles)
#include "TestShortcutTitles.moc"
