/*
 * Drives LaunchJourney through its choice of the first window: onboarding until it is completed,
 * release notes if the stored version differs from the running one and notes exist for it, the
 * dashboard otherwise. freshStore() gives each case its own settings file, and makeJourney()
 * replaces the windows with callbacks that write to a Requests object. The journey refers to
 * settings and requests, and the settings to the store, so a test declares them in the order
 * store, settings, requests, journey, and they are destroyed in reverse.
 */
#include "BuildConfig.h"
#include "app/LaunchJourney.h"
#include "models/LaunchSettings.h"
#include "support/SettingsStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Written out here so that tests can seed and read the stored entry directly in the store, without
// going through LaunchSettings.
const QString lastSeenKey = QStringLiteral("last_seen_version");

// What the journey asked for, in order.
struct Requests
{
    QStringList windows;
    // Stays empty unless the notes window was asked for.
    std::optional<WhatsNewRelease> shownRelease;
    // What hasPresentedInitialWindow() returned inside the latest window callback, which a check
    // after the call could not tell.
    bool flagWhenAsked = false;
    // Not owned. It is set once the journey exists, because the callbacks that read it are made
    // earlier.
    const LaunchJourney *journey = nullptr;
};

// The id is new at each call, so two results for the same version are not identical; tests compare
// the version only.
WhatsNewRelease notesFor(const QString &version)
{
    return {version,
            QStringLiteral("whatsnew.headline"),
            {{QUuid::createUuid(), QStringLiteral("sparkles"), QStringLiteral("t"),
              QStringLiteral("x")}}};
}

} // namespace

class TestLaunchJourney : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    // Raised before each use, so the files are settings-1.json, settings-2.json and so on, and no
    // case finds values left by another.
    int m_storeNumber = 0;

    std::unique_ptr<SettingsStore> freshStore()
    {
        return std::make_unique<SettingsStore>(
                m_folder.filePath(QStringLiteral("settings-%1.json").arg(++m_storeNumber)));
    }

    // A journey whose windows are recorded, with release notes for `notesVersion` only.
    static std::unique_ptr<LaunchJourney> makeJourney(LaunchSettings &settings, Requests &requests,
                                                      const QString &running,
                                                      const QString &notesVersion)
    {
        // Copied into the three callbacks below, but all copies write to the caller's one Requests
        // object, which must therefore outlive the journey.
        auto record = [&requests](const QString &window) {
            requests.windows.append(window);
            requests.flagWhenAsked = requests.journey->hasPresentedInitialWindow();
        };
        LaunchPresentationAdapter presentation;
        presentation.showOnboarding = [record] { record(QStringLiteral("onboarding")); };
        presentation.showDashboard = [record] { record(QStringLiteral("dashboard")); };
        presentation.showWhatsNew = [record, &requests](const WhatsNewRelease &release) {
            requests.shownRelease = release;
            record(QStringLiteral("whatsNew"));
        };
        // The two versions are captured by value, since the journey calls these functions after
        // makeJourney() and its parameters are gone.
        auto journey = std::make_unique<LaunchJourney>(
                settings, [running] { return running; },
                [notesVersion](const QString &version) -> std::optional<WhatsNewRelease> {
                    if (version == notesVersion)
                        return notesFor(version);
                    return std::nullopt;
                },
                presentation);
        // Must be set before anyone calls presentInitialWindow(), because the recorder
        // dereferences it.
        requests.journey = journey.get();
        return journey;
    }

private Q_SLOTS:
    void decidesTheFirstWindow_data()
    {
        QTest::addColumn<bool>("onboardingCompleted");
        // A QVariant can be invalid, which stands for "nothing stored" both before and after the
        // run.
        QTest::addColumn<QVariant>("lastSeen"); // invalid: none stored
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("notesVersion");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QVariant>("lastSeenAfter");
        QTest::addColumn<bool>("writes");

        const QVariant none;
        QTest::newRow("first start") << false << none << "1.0.0"
                                     << "1.0.0"
                                     << "onboarding" << none << false;
        // Open onboarding wins over the version check, and the old version stays stored for the
        // time after it.
        QTest::newRow("onboarding open, old version stored")
                << false << QVariant("0.9.0") << "1.0.0"
                << "1.0.0"
                << "onboarding" << QVariant("0.9.0") << false;
        QTest::newRow("same version") << true << QVariant("1.0.0") << "1.0.0"
                                      << "1.0.0"
                                      << "dashboard" << QVariant("1.0.0") << false;
        // With no earlier version there is no update to report, so notes are skipped although they
        // exist. The running version is stored as the starting point.
        QTest::newRow("no version stored") << true << none << "1.0.0"
                                           << "1.0.0"
                                           << "dashboard" << QVariant("1.0.0") << true;
        // Asking for the notes does not store the running version, so 0.9.0 remains and the next
        // run decides the same way.
        QTest::newRow("update with notes") << true << QVariant("0.9.0") << "1.0.0"
                                           << "1.0.0"
                                           << "whatsNew" << QVariant("0.9.0") << false;
        // Notes exist for 1.1.0 only, so the lookup for 1.0.0 finds none. The dashboard opens and
        // the version moves on to 1.0.0.
        QTest::newRow("update without notes") << true << QVariant("0.9.0") << "1.0.0"
                                              << "1.1.0"
                                              << "dashboard" << QVariant("1.0.0") << true;
        QTest::newRow("downgrade counts as different") << true << QVariant("2.0.0") << "1.0.0"
                                                       << "1.0.0"
                                                       << "whatsNew" << QVariant("2.0.0") << false;
        // Versions are compared as text: "1.0" and "1.0.0" differ, and so do "-RC" and "-rc" in
        // the next row. Without notes, the write is what reveals the difference.
        QTest::newRow("two parts differ from three") << true << QVariant("1.0") << "1.0.0"
                                                     << "none"
                                                     << "dashboard" << QVariant("1.0.0") << true;
        QTest::newRow("case matters") << true << QVariant("1.0.0-RC") << "1.0.0-rc"
                                      << "none"
                                      << "dashboard" << QVariant("1.0.0-rc") << true;
    }

    void decidesTheFirstWindow()
    {
        QFETCH(bool, onboardingCompleted);
        QFETCH(QVariant, lastSeen);
        QFETCH(QString, running);
        QFETCH(QString, notesVersion);
        QFETCH(QString, window);
        QFETCH(QVariant, lastSeenAfter);
        QFETCH(bool, writes);

        auto store = freshStore();
        if (onboardingCompleted)
            store->setValue(QStringLiteral("onboarding_completed"), true);
        if (lastSeen.isValid())
            store->setValue(lastSeenKey, lastSeen);
        LaunchSettings settings(*store);
        int writesSeen = 0;
        // Connected after the settings were seeded, so only writes made by the journey are
        // counted.
        connect(store.get(), &SettingsStore::changed, this, [&writesSeen] { ++writesSeen; });

        Requests requests;
        auto journey = makeJourney(settings, requests, running, notesVersion);
        QVERIFY(!journey->hasPresentedInitialWindow());
        journey->presentInitialWindow();

        QCOMPARE(requests.windows, QStringList{window});
        // The journey must mark itself as presented before it asks for the window, so that code
        // run by the callback already sees the flag set.
        QVERIFY(requests.flagWhenAsked);
        QVERIFY(journey->hasPresentedInitialWindow());
        QCOMPARE(store->storedValue(lastSeenKey), lastSeenAfter);
        // Only whether anything was written matters, not how many change signals it took.
        QCOMPARE(writesSeen > 0, writes);
        QCOMPARE(store->boolean(QStringLiteral("onboarding_completed")), onboardingCompleted);
        // The release is filled in only for the notes window, so it may be dereferenced only here.
        if (window == QLatin1String("whatsNew"))
            QCOMPARE(requests.shownRelease->version, running);
    }

    void decidesAfreshOnEveryRun()
    {
        auto store = freshStore();
        LaunchSettings settings(*store);
        Requests requests;
        auto journey =
                makeJourney(settings, requests, QStringLiteral("1.0.0"), QStringLiteral("1.0.0"));

        journey->presentInitialWindow();
        journey->presentInitialWindow(); // the user closed onboarding and opened the app again
        // Changed behind the same journey: the next call has to read the settings again and not
        // repeat its earlier choice.
        settings.setOnboardingCompleted(true);
        settings.setLastSeenVersion(QStringLiteral("0.9.0"));
        journey->presentInitialWindow();
        journey->presentInitialWindow(); // notes neither dismissed nor closed: shown again
        // Now equal to the running version, so the notes give way to the dashboard.
        settings.setLastSeenVersion(QStringLiteral("1.0.0"));
        journey->presentInitialWindow();

        // The parentheses keep the commas inside the braces from being taken as separate macro
        // arguments.
        QCOMPARE(requests.windows,
                 (QStringList{"onboarding", "onboarding", "whatsNew", "whatsNew", "dashboard"}));
        QVERIFY(journey->hasPresentedInitialWindow());
    }

    void defaultsAskTheRunningVersion()
    {
        auto store = freshStore();
        store->setValue(QStringLiteral("onboarding_completed"), true);
        LaunchSettings settings(*store);
        int dashboards = 0;
        LaunchPresentationAdapter presentation;
        // Completed onboarding and no stored version lead to the dashboard, so this is the one
        // callback the test fills in.
        presentation.showDashboard = [&dashboards] { ++dashboards; };
        // This constructor gets neither a version nor a notes function, so the journey has to use
        // its own defaults for both.
        LaunchJourney journey(settings, presentation);

        journey.presentInitialWindow();
        QCOMPARE(dashboards, 1);
        QCOMPARE(journey.currentVersion(), QStringLiteral(VEXLO_MARKETING_VERSION));
        // Nothing was stored before, so this value was written on the way to the dashboard and
        // shows that the default version is also the one recorded.
        QCOMPARE(settings.lastSeenVersion(),
                 std::optional<QString>(QStringLiteral(VEXLO_MARKETING_VERSION)));
    }
};

QTEST_GUILESS_MAIN(TestLaunchJourney)
#include "TestLaunchJourney.moc"
