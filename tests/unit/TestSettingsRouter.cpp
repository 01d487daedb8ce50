/*
 * Checks the hand-over of a requested settings section from whoever asks for it to the window that
 * shows it. A request is stored as a section with a fresh token, announced by a signal, and taken
 * out once by the consumer; a newer request replaces one still waiting. The token makes a repeated
 * request for the same section visible as a change. QML reaches the same state through a property
 * and an invokable method, and the window opener runs only after the request is in place.
 */
#include "app/SettingsRouter.h"

#include <QSignalSpy>
#include <QTest>

class TestSettingsRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sectionRawValuesAreCaseNames()
    {
        QCOMPARE(rawValue(SettingsSection::account), QStringLiteral("account"));
        QCOMPARE(rawValue(SettingsSection::general), QStringLiteral("general"));
        // The lookup is case-sensitive: "General" finds no section and gives nullopt, not a
        // default.
        QCOMPARE(fromRawValue<SettingsSection>(u"general"), SettingsSection::general);
        QCOMPARE(fromRawValue<SettingsSection>(u"General"), std::nullopt);
        // The order of the settings' sidebar; the dashboard opens the first two by itself.
        QStringList names;
        for (SettingsSection section : allCases<SettingsSection>())
            names.append(rawValue(section));
        // Compares the full list, so adding, renaming or moving a section has to be reflected
        // here.
        QCOMPARE(names,
                 (QStringList{"account", "general", "ai", "recognition", "shortcuts",
                              "replacements", "permissions", "dictation", "voice", "cleanup",
                              "integrations"}));
    }

    void sameSectionTwiceIsTwoChanges()
    {
        SettingsRouter router;
        QSignalSpy changes(&router, &SettingsRouter::pendingSectionChanged);

        router.requestSection(SettingsSection::general);
        // Copied out now, because the second request replaces the pending one together with its
        // token.
        const QUuid first = router.pendingSection()->token;
        router.requestSection(SettingsSection::general);
        const QUuid second = router.pendingSection()->token;

        QCOMPARE(changes.count(), 2);
        QVERIFY(!first.isNull());
        // Without differing tokens the second request would equal the first, and a settings window
        // already showing another section would not be told to go back.
        QVERIFY(first != second);
        QCOMPARE(router.pendingSection()->section, SettingsSection::general);
    }

    void consumeGivesTheSectionOnce()
    {
        SettingsRouter router;
        QSignalSpy changes(&router, &SettingsRouter::pendingSectionChanged);

        QCOMPARE(router.consumeSection(), std::nullopt);
        QCOMPARE(changes.count(), 0); // nothing pending: nobody is told

        router.requestSection(SettingsSection::account);
        // Taking the section also clears it, which is the second of the two changes counted below.
        QCOMPARE(router.consumeSection(), SettingsSection::account);
        QCOMPARE(router.pendingSection(), std::nullopt);
        QCOMPARE(router.consumeSection(), std::nullopt);
        QCOMPARE(changes.count(), 2); // the request and its removal
    }

    // What QML reads: the token as text ("" for none) and the raw value of what it takes out.
    void qmlSeesTokenAndSectionName()
    {
        SettingsRouter router;
        QCOMPARE(router.property("pendingToken").toString(), QString());
        router.requestSection(SettingsSection::account);
        const QString token = router.property("pendingToken").toString();
        // The text form has no braces, so QML sees the bare token.
        QCOMPARE(token, router.pendingSection()->token.toString(QUuid::WithoutBraces));
        router.requestSection(SettingsSection::account);
        // A new token for the same section changes the property, which lets a QML binding react
        // again.
        QVERIFY(router.property("pendingToken").toString() != token);

        QString section;
        // Called by name through the meta-object, the way QML does it. This fails if the method is
        // no longer invokable, which a direct C++ call would not notice.
        QVERIFY(QMetaObject::invokeMethod(&router, "consumeSectionName",
                                          Q_RETURN_ARG(QString, section)));
        QCOMPARE(section, QStringLiteral("account"));
        QCOMPARE(router.property("pendingToken").toString(), QString());
        // With nothing pending, QML gets an empty string in place of nullopt.
        QCOMPARE(router.consumeSectionName(), QString());
    }

    // There is one slot and no queue: the account request is gone once general is requested, and
    // does not come back after general is consumed.
    void laterRequestReplacesEarlier()
    {
        SettingsRouter router;
        router.requestSection(SettingsSection::account);
        router.requestSection(SettingsSection::general);
        QCOMPARE(router.consumeSection(), SettingsSection::general);
        QCOMPARE(router.consumeSection(), std::nullopt);
    }

    void equalAssignmentIsNoChange()
    {
        SettingsRouter router;
        // Built by hand so that the same token can be assigned twice; requestSection() would make
        // a new one each time.
        const auto request = SettingsRouter::SectionRequest::make(SettingsSection::general);
        QSignalSpy changes(&router, &SettingsRouter::pendingSectionChanged);
        router.setPendingSection(request);
        router.setPendingSection(request);
        // The same token with another section is still a different request. The count is therefore
        // 2: the first assignment and this one, not the repeat between them.
        router.setPendingSection(
                SettingsRouter::SectionRequest{SettingsSection::account, request.token});
        QCOMPARE(changes.count(), 2);
    }

    void opensTheWindowAfterLeavingTheRequest()
    {
        SettingsRouter router;
        router.requestSection(SettingsSection::account); // no opener yet: the request waits
        QCOMPARE(router.pendingSection()->section, SettingsSection::account);

        QList<std::optional<SettingsSection>> seenAtOpen;
        // Setting the opener does not run it, even with a request waiting. The list would
        // otherwise hold account as its first entry.
        router.setOpenWindow([&] {
            seenAtOpen.append(router.pendingSection()
                                      ? std::optional(router.pendingSection()->section)
                                      : std::nullopt);
        });
        router.requestSection(SettingsSection::general);
        // The opener ran once and already found general pending, so a window created inside it can
        // consume the section straight away.
        QCOMPARE(seenAtOpen, (QList<std::optional<SettingsSection>>{SettingsSection::general}));
    }
};

QTEST_GUILESS_MAIN(TestSettingsRouter)
#include "TestSettingsRouter.moc"
