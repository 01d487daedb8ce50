/*
 * Decides from the identifier of the application in front whether dictation has to stay out of it,
 * and supplies the name to show when it does. blockedAppNameIfActive() is the whole path: it
 * checks the user's switch, takes one reading of the active application, passes the identifier
 * through isBlocked() and turns a hit into a display name. isBlocked() combines a fixed set of
 * exact identifiers with a prefix rule. The only state is that set, built once and unchanged
 * afterwards, so the calls need no particular order.
 */
#include "permissions/PrivacyAppGuard.h"

#include "models/DictationSettings.h"

// The set is built on the first call and lives until the process ends, so the returned reference
// stays valid and later calls cost only a hash lookup. C++ initialises a local static once even
// when several threads arrive together. Lookups distinguish letter case, which is why many
// programs appear in more than one spelling: an entry "seahorse" alone would not match a window
// that reports "Seahorse". A new entry needs each spelling its windows can report.
const QSet<QString> &PrivacyAppGuard::blockedBundleIDs()
{
    // Each application keeps its macOS identifier and gains its Linux desktop-entry ids and window
    // classes where it has a Linux version.
    static const QSet<QString> identifiers = {
            // Password managers
            QStringLiteral("com.1password.1password"),
            QStringLiteral("com.1password.1password7"),
            QStringLiteral("com.1password.1password8"),
            QStringLiteral("com.agilebits.onepassword4"),
            QStringLiteral("com.agilebits.onepassword7"),
            QStringLiteral("1password"),
            QStringLiteral("1Password"),
            QStringLiteral("com.bitwarden.desktop"), // also the Flatpak id
            QStringLiteral("bitwarden"),
            QStringLiteral("Bitwarden"),
            QStringLiteral("com.dashlane.dashlanephonefinal"),
            QStringLiteral("com.lastpass.LastPass"),
            QStringLiteral("com.elpassword.ElPassword"),
            QStringLiteral("com.keepassxc.keepassxc"),
            QStringLiteral("org.keepassxc.KeePassXC"),
            QStringLiteral("KeePassXC"),
            QStringLiteral("keepassxc"),
            QStringLiteral("keepass2"),
            QStringLiteral("KeePass2"),
            QStringLiteral("org.gnome.World.Secrets"),
            QStringLiteral("org.gnome.PasswordSafe"),
            QStringLiteral("io.enpass.Enpass"),
            QStringLiteral("enpass"),
            QStringLiteral("Enpass"),
            QStringLiteral("IJHack.QtPass"),
            QStringLiteral("qtpass"),
            QStringLiteral("QtPass"),
            // Keyrings and wallets
            QStringLiteral("org.gnome.seahorse.Application"),
            QStringLiteral("seahorse"),
            QStringLiteral("Seahorse"),
            QStringLiteral("org.kde.kwalletmanager"),
            QStringLiteral("org.kde.kwalletmanager5"),
            QStringLiteral("kwalletmanager"),
            QStringLiteral("kwalletmanager5"),
            QStringLiteral("kwalletd5"),
            QStringLiteral("kwalletd6"),
            // Password prompts: the keyring's and GnuPG's (pinentry-gnome3 is gcr-prompter),
            // the polkit agents and the SSH pass-phrase helpers
            QStringLiteral("gcr-prompter"),
            QStringLiteral("Gcr-prompter"),
            QStringLiteral("org.gnome.keyring.SystemPrompter"),
            QStringLiteral("polkit-gnome-authentication-agent-1"),
            QStringLiteral("Polkit-gnome-authentication-agent-1"),
            QStringLiteral("org.kde.polkit-kde-authentication-agent-1"),
            QStringLiteral("polkit-kde-authentication-agent-1"),
            QStringLiteral("polkit-mate-authentication-agent-1"),
            QStringLiteral("Polkit-mate-authentication-agent-1"),
            QStringLiteral("lxpolkit"),
            QStringLiteral("Lxpolkit"),
            QStringLiteral("xfce-polkit"),
            QStringLiteral("Xfce-polkit"),
            QStringLiteral("lxqt-policykit-agent"),
            QStringLiteral("ssh-askpass"),
            QStringLiteral("Ssh-askpass"),
            QStringLiteral("SshAskpass"),
            QStringLiteral("gnome-ssh-askpass"),
            QStringLiteral("Gnome-ssh-askpass"),
            QStringLiteral("ksshaskpass"),
            QStringLiteral("org.kde.ksshaskpass"),
            QStringLiteral("lxqt-openssh-askpass"),
            // Authenticators
            QStringLiteral("com.duosecurity.duo-mobile"),
            QStringLiteral("com.authy.authy-mac"),
            QStringLiteral("authy_authy"),
            QStringLiteral("authy"),
            QStringLiteral("Authy"),
            QStringLiteral("Authy Desktop"),
            QStringLiteral("com.google.Authenticator"),
            // Banking and payment (none of these has a Linux version)
            QStringLiteral("de.sparkasse-app"),
            QStringLiteral("de.fiducia.smartphone.android.banking"),
            QStringLiteral("de.dkb.portalapp"),
            QStringLiteral("de.commerzbank.mobile.banking"),
            QStringLiteral("com.comdirect.iphone"),
            QStringLiteral("com.ing.diba.banking"),
            QStringLiteral("de.fineco.bank"),
            QStringLiteral("de.n26.mobile"),
            QStringLiteral("com.n26.n26"),
            QStringLiteral("com.tomorrow.app"),
            QStringLiteral("com.transferwise.app"),
            QStringLiteral("com.wise.ios"),
            QStringLiteral("com.revolut.app"),
            QStringLiteral("com.revolut.RevolutMacApp"),
            QStringLiteral("com.paypal.PPClient"),
            QStringLiteral("com.bunq.bunq"),
            // Crypto
            QStringLiteral("com.kraken.macos"),
            QStringLiteral("com.coinbase.Wallet"),
            QStringLiteral("com.binance.client"),
            QStringLiteral("binance"),
            QStringLiteral("Binance"),
            QStringLiteral("com.exodus.app"),
            QStringLiteral("io.exodus.Exodus"),
            QStringLiteral("exodus"),
            QStringLiteral("Exodus"),
            QStringLiteral("com.metamask.MetaMask"),
            QStringLiteral("com.trezor.SuiteApp"),
            QStringLiteral("trezor-suite"),
            QStringLiteral("Trezor Suite"),
            QStringLiteral("com.ledger.live"),
            QStringLiteral("ledger-live-desktop"),
            QStringLiteral("Ledger Live"),
    };
    return identifiers;
}

// The set is tried first, then the two prefixes, which are needed because startsWith()
// distinguishes letter case too. "pinentry-qt" is not in the set but matches the first prefix, and
// "Pinentry-gtk-2" matches the second. The prefix must stand at the very start, so an identifier
// that merely contains the word further on does not match. An empty identifier matches neither
// rule and gives false.
bool PrivacyAppGuard::isBlocked(const QString &bundleIdentifier)
{
    // GnuPG's prompts come in one program per toolkit: pinentry-gtk-2, pinentry-qt, pinentry-fltk …
    return blockedBundleIDs().contains(bundleIdentifier)
            || bundleIdentifier.startsWith(QLatin1String("pinentry"))
            || bundleIdentifier.startsWith(QLatin1String("Pinentry"));
}

std::optional<QString> PrivacyAppGuard::blockedAppNameIfActive(
        const ActiveApplicationReading &activeApp, const DictationSettings &settings)
{
    // Tested before anything is read, so with the guard off the active application is not even
    // queried.
    if (!settings.privacyGuardEnabled())
        return std::nullopt;
    // One reading serves both the check and the name. Calling current() again for the name could
    // describe another application if the user switched windows in between.
    const ActiveApplicationSnapshot snapshot = activeApp.current();
    // An application that reports no identifier counts as not blocked. The order of the two tests
    // matters, because the optional may be dereferenced only once it is known to hold a value.
    if (!snapshot.bundleIdentifier || !isBlocked(*snapshot.bundleIdentifier))
        return std::nullopt;
    // An empty name is treated like a missing one; otherwise the caller would receive a value that
    // is present but shows nothing.
    if (snapshot.localizedName && !snapshot.localizedName->isEmpty())
        return snapshot.localizedName;
    // The check above guarantees an identifier here, so a blocked application always yields a
    // value: "pinentry-qt" without a name is reported as "pinentry-qt".
    return snapshot.bundleIdentifier;
}
