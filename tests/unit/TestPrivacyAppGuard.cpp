// The sensitive-application guard over fixed frontmost applications.

#include "models/DictationSettings.h"
#include "permissions/PrivacyAppGuard.h"
#include "support/SettingsStore.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A frontmost application that stays what the test says.
class FixedApplication : public ActiveApplicationReading
{
public:
    explicit FixedApplication(ActiveApplicationSnapshot snapshot) : m_snapshot(std::move(snapshot))
    { }
    ActiveApplicationSnapshot current() const override { return m_snapshot; }

private:
    ActiveApplicationSnapshot m_snapshot;
};

} // namespace

// The optional keeps a value that is not there apart from a text, both for what the application
// reports and for the expected answer.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestPrivacyAppGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guard_data()
    {
        QTest::addColumn<std::optional<QString>>("identifier");
        QTest::addColumn<std::optional<QString>>("name");
        // Three cases in one column: an invalid variant leaves the setting unstored and so tests
        // the default, while true and false are stored.
        QTest::addColumn<QVariant>("guardSetting"); // invalid: never stored
        QTest::addColumn<std::optional<QString>>("expected");

        using Text = std::optional<QString>;
        const Text onePassword = QStringLiteral("com.1password.1password8");
        QTest::newRow("listed macOS id, guard on by default")
                << onePassword << Text(QStringLiteral("1Password")) << QVariant()
                << Text(QStringLiteral("1Password"));
        QTest::newRow("listed Linux desktop entry")
                << Text(QStringLiteral("org.keepassxc.KeePassXC"))
                << Text(QStringLiteral("KeePassXC")) << QVariant()
                << Text(QStringLiteral("KeePassXC"));
        QTest::newRow("listed Linux window class")
                << Text(QStringLiteral("Bitwarden")) << Text(QStringLiteral("Bitwarden"))
                << QVariant(true) << Text(QStringLiteral("Bitwarden"));
        // The identifier is a listed one, so only the setting can explain that nothing is blocked.
        QTest::newRow("guard switched off")
                << onePassword << Text(QStringLiteral("1Password")) << QVariant(false) << Text();
        QTest::newRow("no identifier")
                << Text() << Text(QStringLiteral("Something")) << QVariant() << Text();
        // The application is blocked all the same; the identifier merely takes the place of the
        // missing name in the answer.
        QTest::newRow("without a name the identifier is shown")
                << Text(QStringLiteral("com.ledger.live")) << Text() << QVariant()
                << Text(QStringLiteral("com.ledger.live"));
        // Differs from the listed identifier only in the capital P, so the comparison here is
        // exact.
        QTest::newRow("other letter case is not blocked")
                << Text(QStringLiteral("com.1password.1Password8"))
                << Text(QStringLiteral("1Password")) << QVariant() << Text();
        QTest::newRow("keyring prompt (also pinentry-gnome3)")
                << Text(QStringLiteral("gcr-prompter")) << Text(QStringLiteral("gcr-prompter"))
                << QVariant() << Text(QStringLiteral("gcr-prompter"));
        QTest::newRow("any pinentry")
                << Text(QStringLiteral("Pinentry-gtk-2")) << Text(QStringLiteral("Pinentry-gtk-2"))
                << QVariant() << Text(QStringLiteral("Pinentry-gtk-2"));
        // Also without a name, so the expected text is the identifier itself.
        QTest::newRow("polkit agent")
                << Text(QStringLiteral("polkit-gnome-authentication-agent-1")) << Text()
                << QVariant() << Text(QStringLiteral("polkit-gnome-authentication-agent-1"));
        QTest::newRow("SSH pass-phrase prompt")
                << Text(QStringLiteral("ssh-askpass")) << Text(QStringLiteral("ssh-askpass"))
                << QVariant() << Text(QStringLiteral("ssh-askpass"));
        QTest::newRow("wallet manager") << Text(QStringLiteral("org.kde.kwalletmanager5"))
                                        << Text(QStringLiteral("KWalletManager")) << QVariant()
                                        << Text(QStringLiteral("KWalletManager"));
        // The counterpart to the rows above: with the guard on by default, an application that is
        // not listed gives no name.
        QTest::newRow("an ordinary application")
                << Text(QStringLiteral("org.kde.kate")) << Text(QStringLiteral("Kate"))
                << QVariant() << Text();
    }

    void guard()
    {
        QFETCH(std::optional<QString>, identifier);
        QFETCH(std::optional<QString>, name);
        QFETCH(QVariant, guardSetting);
        QFETCH(std::optional<QString>, expected);

        // Each row gets its own empty folder, so a setting stored by one row cannot reach another.
        // It is declared before the store and therefore destroyed after it.
        QTemporaryDir folder;
        SettingsStore store(folder.filePath(QStringLiteral("settings.json")));
        // Storing the invalid variant would not be the same as never having stored the setting, so
        // the call is left out for those rows.
        if (guardSetting.isValid())
            store.setValue(QStringLiteral("privacy_guard_enabled"), guardSetting);
        // The name is passed on even when the identifier is missing, so the row without an
        // identifier shows that a name alone does not block.
        const FixedApplication frontmost({identifier, name, identifier ? 4242 : -1});
        // The answer is an optional text: empty means the application may be used, otherwise it
        // holds what to show for the blocked one. Comparing the optionals checks both at once.
        QCOMPARE(PrivacyAppGuard::blockedAppNameIfActive(frontmost, DictationSettings(store)),
                 expected);
    }
};

// Runs with a core application only, so no display is needed; the frontmost application comes from
// the fixed snapshot.
QTEST_GUILESS_MAIN(TestPrivacyAppGuard)
#include "TestPrivacyAppGuard.moc"
