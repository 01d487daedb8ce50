// The frontmost application of the X11 session, read from real windows of another process.

#include "TestWindow.h"

#include "models/DictationSettings.h"
#include "permissions/PrivacyAppGuard.h"
#include "platform/x11/WorkspaceActiveApplication.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

using WindowProperties = QMap<QString, QString>;

namespace {

// Writes a desktop entry below the user's applications folder.
bool writeDesktopEntry(const QString &relativePath, const QByteArray &contents)
{
    // The path may name a subfolder: for "vendor/tool.desktop" the folder "vendor" has to exist
    // before the file can be opened, so the parent of the full path is made first.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString path = folder + QLatin1Char('/') + relativePath;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    // A short write counts as a failure, since a cut entry would test something else than the row
    // says.
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// Changes what the window manager published, as a session without one would look.
class RootWindow
{
public:
    // A null display name means the one in DISPLAY. This is a connection of its own, apart from
    // the one the test window uses.
    RootWindow() : m_connection(xcb_connect(nullptr, nullptr))
    {
        // The root of the first screen. The setup data belongs to the connection and must not be
        // freed here.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~RootWindow() { xcb_disconnect(m_connection); }

    // Deletes the property that names the active window. A window manager sets it again when
    // another window becomes active, so callers read right after this.
    void removeActiveWindow()
    {
        const QByteArray name("_NET_ACTIVE_WINDOW");
        // The 0 asks the server to create the atom if it doesn't exist yet, so the reply carries a
        // usable atom either way. The reply is allocated by xcb and freed by the caller.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
                m_connection,
                xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()), nullptr);
        xcb_delete_property(m_connection, m_root, reply->atom);
        std::free(reply);
        // The delete request has no reply and may still sit in the output buffer. Without this
        // wait another client could read the old property.
        roundTrip();
    }

private:
    // Asks for something cheap that has a reply. Waiting for it flushes the buffer, and as the
    // server handles the requests of one connection in order, everything sent before has taken
    // effect by then.
    void roundTrip()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection),
                                            nullptr));
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
};

} // namespace

// Every test puts a real window in front and reads it back through a fresh
// WorkspaceActiveApplication or the guard. Desktop entries written by one row stay for the later
// ones, so a new row needs a window class that no earlier entry claims.
class TestActiveApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheFrontmostWindow_data()
    {
        // Written as "instance,class", the two halves of WM_CLASS. An empty value leaves the
        // window with what Qt sets by itself.
        QTest::addColumn<QString>("wmClass");
        QTest::addColumn<WindowProperties>("properties");
        QTest::addColumn<QString>("entryPath");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("name");

        const WindowProperties none;
        QTest::newRow("Qt's own window class")
                << QString() << none << QString() << QByteArray() << QString()
                << QStringLiteral("vexlo-test-window") << QStringLiteral("vexlo-test-window");
        // Without an entry, the class half after the comma serves as both identifier and name, not
        // the lower-case instance half.
        QTest::newRow("window class without a desktop entry")
                << QStringLiteral("keepassxc,KeePassXC") << none << QString() << QByteArray()
                << QString() << QStringLiteral("KeePassXC") << QStringLiteral("KeePassXC");
        // Shared by the next two rows. The entry is found through StartupWMClass, and the
        // identifier is its file name without ".desktop".
        const QByteArray probeEntry =
                "[Desktop Entry]\nType=Application\nName=Probe Editor\n"
                "Name[de]=Prüfeditor\nExec=probe\nStartupWMClass=ProbeEditor\n";
        QTest::newRow("desktop entry by StartupWMClass")
                << QStringLiteral("probe,ProbeEditor") << none
                << QStringLiteral("app.vexlo.Probe.desktop") << probeEntry << QString()
                << QStringLiteral("app.vexlo.Probe") << QStringLiteral("Probe Editor");
        // The entry has no name for de_AT, so the lookup falls back from the country to the
        // language and takes Name[de].
        QTest::newRow("desktop entry name in the current language")
                << QStringLiteral("probe,ProbeEditor") << none
                << QStringLiteral("app.vexlo.Probe.desktop") << probeEntry
                << QStringLiteral("de_AT") << QStringLiteral("app.vexlo.Probe")
                << QStringLiteral("Prüfeditor");
        // Here the instance half matches and the class half "Probe" doesn't. The identifier
        // follows the desktop file rules, where a subfolder joins the name with a hyphen:
        // "vendor/tool.desktop" becomes "vendor-tool".
        QTest::newRow("StartupWMClass naming the instance, entry in a subfolder")
                << QStringLiteral("probe-tool,Probe") << none
                << QStringLiteral("vendor/tool.desktop")
                << QByteArray("[Desktop Entry]\nType=Application\nName=Vendor "
                              "Tool\nStartupWMClass=probe-tool\n")
                << QString() << QStringLiteral("vendor-tool") << QStringLiteral("Vendor Tool");
        // The entry has no StartupWMClass and its name differs from the window class, so the
        // window property is the only link to it.
        QTest::newRow("GTK application id")
                << QStringLiteral("gtkprobe,Gtkprobe")
                << WindowProperties{{QStringLiteral("_GTK_APPLICATION_ID"),
                                     QStringLiteral("org.example.Gtk")}}
                << QStringLiteral("org.example.Gtk.desktop")
                << QByteArray("[Desktop Entry]\nType=Application\nName=GTK Probe\n") << QString()
                << QStringLiteral("org.example.Gtk") << QStringLiteral("GTK Probe");
        // The property alone is enough for the identifier, but no entry supplies a display name,
        // so the name comes from the window class.
        QTest::newRow("KDE desktop file without an installed entry")
                << QStringLiteral("kdeprobe,kdeprobe")
                << WindowProperties{{QStringLiteral("_KDE_NET_WM_DESKTOP_FILE"),
                                     QStringLiteral("org.example.kdeprobe")}}
                << QString() << QByteArray() << QString() << QStringLiteral("org.example.kdeprobe")
                << QStringLiteral("kdeprobe");
        // Hidden=true means the entry counts as deleted. Its StartupWMClass would match, yet the
        // result has to be the same as without an entry.
        QTest::newRow("a hidden entry does not count")
                << QStringLiteral("hidden,HiddenProbe") << none
                << QStringLiteral("app.vexlo.Hidden.desktop")
                << QByteArray("[Desktop "
                              "Entry]\nType=Application\nName=Hidden\nHidden=true\nStartupWMClass="
                              "HiddenProbe\n")
                << QString() << QStringLiteral("HiddenProbe") << QStringLiteral("HiddenProbe");
    }

    void readsTheFrontmostWindow()
    {
        QFETCH(QString, wmClass);
        QFETCH(WindowProperties, properties);
        QFETCH(QString, entryPath);
        QFETCH(QByteArray, entry);
        QFETCH(QString, locale);
        QFETCH(QString, identifier);
        QFETCH(QString, name);

        // The entry has to be on disk before the frontmost window is read, as that is when it is
        // looked up.
        if (!entryPath.isEmpty())
            QVERIFY(writeDesktopEntry(entryPath, entry));
        // The default locale applies to the whole process, so each row sets its own. Rows without
        // one use the C locale and expect the untranslated name.
        QLocale::setDefault(locale.isEmpty() ? QLocale::c() : QLocale(locale));
        TestWindow window;
        TestWindow::Options options;
        options.wmClass = wmClass;
        options.properties = properties;
        QVERIFY(window.start(options));

        const ActiveApplicationSnapshot snapshot = WorkspaceActiveApplication().current();
        QCOMPARE(snapshot.bundleIdentifier, std::optional<QString>(identifier));
        QCOMPARE(snapshot.localizedName, std::optional<QString>(name));
        // The window belongs to another process, so this also shows that the id isn't the test's
        // own.
        QCOMPARE(qint64(snapshot.processIdentifier), window.processId());
        QLocale::setDefault(QLocale::c());
    }

    void guardNamesASensitiveApplication()
    {
        TestWindow window;
        TestWindow::Options options;
        options.wmClass = QStringLiteral("keepassxc,KeePassXC");
        QVERIFY(window.start(options));
        QTemporaryDir folder;
        SettingsStore store(folder.filePath(QStringLiteral("settings.json")));
        const DictationSettings settings(store);
        const WorkspaceActiveApplication frontmost;

        // Nothing is stored yet, so this also checks the defaults: the guard is on and this
        // application counts as sensitive.
        QCOMPARE(PrivacyAppGuard::blockedAppNameIfActive(frontmost, settings),
                 std::optional<QString>(QStringLiteral("KeePassXC")));
        // Changed through the store while the settings object stays the same, so the guard has to
        // see the new value on its next call. The same window is still in front.
        store.setValue(QStringLiteral("privacy_guard_enabled"), false);
        QCOMPARE(PrivacyAppGuard::blockedAppNameIfActive(frontmost, settings), std::nullopt);
    }

    void fallsBackToTheInputFocus()
    {
        TestWindow window;
        TestWindow::Options options;
        options.wmClass = QStringLiteral("focus,FocusProbe");
        QVERIFY(window.start(options));
        RootWindow root;
        root.removeActiveWindow();

        // With the property gone, only the X input focus still leads to the window. Identifier and
        // process id must come out as if the property were there.
        const ActiveApplicationSnapshot snapshot = WorkspaceActiveApplication().current();
        QCOMPARE(snapshot.bundleIdentifier, std::optional<QString>(QStringLiteral("FocusProbe")));
        QCOMPARE(qint64(snapshot.processIdentifier), window.processId());

        // With the last window gone nothing is in front.
        window.stop();
        // The window disappears some time after the stop, so this polls until no process is
        // reported, which is -1. The name and identifier are then read once more and must be
        // unset, not empty strings.
        QTRY_COMPARE(WorkspaceActiveApplication().current().processIdentifier, -1);
        const ActiveApplicationSnapshot nothing = WorkspaceActiveApplication().current();
        QCOMPARE(nothing.bundleIdentifier, std::nullopt);
        QCOMPARE(nothing.localizedName, std::nullopt);
    }
};

// The windows live in another process, so this one needs no GUI application of its own.
QTEST_GUILESS_MAIN(TestActiveApplication)
#include "TestActiveApplication.moc"
