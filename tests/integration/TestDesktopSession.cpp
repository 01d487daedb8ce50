// The private desktop session of scripts/test-session provides what the application's platform
// layers talk to: the Secret Service, the FIFO microphone, X11 key grabs and AT-SPI.

#include "TestMicrophone.h"
#include "TestWindow.h"

#include <qt6keychain/keychain.h>

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <atspi/atspi.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cmath>
#include <memory>

namespace {

// Checks each service of the session on its own, with a round trip that needs no engine. A secret
// is written, read back and deleted; a tone is fed to the microphone and measured in the capture;
// a key is grabbed and then pressed by another program; and the text of a separate window is found
// through the accessibility tree. The keychain jobs share one helper, and the text search walks
// from the desktop to the named application and then down its children.
const QString keychainService = QStringLiteral("app.vexlo.Vexlo.session-test");

// Runs a job to its end within 10 seconds. The spy is attached before the start so that the signal
// can't be missed. The job is read after it has finished, so callers must switch auto-delete off.
bool runKeychainJob(QKeychain::Job &job)
{
    QSignalSpy finished(&job, &QKeychain::Job::finished);
    job.start();
    return finished.wait(10000) && job.error() == QKeychain::NoError;
}

// Searches depth first for an accessible named "field" and returns its text. A null string means
// not found, while an empty field gives an empty but non-null string; callers rely on that
// difference to stop searching.
QString findText(AtspiAccessible *accessible, int depth)
{
    // The depth limit bounds the walk, as the tree comes from another process.
    if (!accessible || depth > 12)
        return {};
    // GLib wants the error pointer to be null on entry, so it is cleared after each call before
    // being reused.
    GError *error = nullptr;
    gchar *name = atspi_accessible_get_name(accessible, &error);
    g_clear_error(&error);
    const bool isField = name && qstrcmp(name, "field") == 0;
    g_free(name);
    if (isField) {
        AtspiText *text = atspi_accessible_get_text_iface(accessible);
        if (text) {
            gchar *content = atspi_text_get_text(text, 0, -1, &error);
            const QString result = QString::fromUtf8(content ? content : "");
            g_free(content);
            g_clear_error(&error);
            g_object_unref(text);
            return result;
        }
    }
    // The count is -1 when the call fails, which skips the loop.
    const int children = atspi_accessible_get_child_count(accessible, &error);
    g_clear_error(&error);
    for (int index = 0; index < children; ++index) {
        AtspiAccessible *child = atspi_accessible_get_child_at_index(accessible, index, &error);
        g_clear_error(&error);
        const QString found = findText(child, depth + 1);
        if (child)
            g_object_unref(child);
        if (!found.isNull())
            return found;
    }
    return {};
}

// Looks through the applications on the accessibility desktop for the given name. The result stays
// null if the application hasn't registered yet or has no such field, so the caller can simply try
// again.
QString readFieldOverAtspi(const QString &applicationName)
{
    AtspiAccessible *desktop = atspi_get_desktop(0);
    GError *error = nullptr;
    const int applications = atspi_accessible_get_child_count(desktop, &error);
    g_clear_error(&error);
    QString result;
    for (int index = 0; index < applications && result.isNull(); ++index) {
        AtspiAccessible *application = atspi_accessible_get_child_at_index(desktop, index, &error);
        g_clear_error(&error);
        if (!application)
            continue;
        gchar *name = atspi_accessible_get_name(application, &error);
        g_clear_error(&error);
        if (name && applicationName == QString::fromUtf8(name))
            result = findText(application, 0);
        g_free(name);
        g_object_unref(application);
    }
    g_object_unref(desktop);
    return result;
}

} // namespace

class TestDesktopSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secretServiceStoresAndReadsASecret()
    {
        QKeychain::WritePasswordJob write(keychainService);
        // The job lives on the stack, so it must not delete itself when it finishes.
        write.setAutoDelete(false);
        // Without the fallback, a missing Secret Service makes the write fail instead of storing
        // the secret in plain text.
        write.setInsecureFallback(false);
        write.setKey(QStringLiteral("api-key"));
        write.setTextData(QStringLiteral("gsk_session_secret"));
        QVERIFY2(runKeychainJob(write), qPrintable(write.errorString()));

        QKeychain::ReadPasswordJob read(keychainService);
        read.setAutoDelete(false);
        read.setKey(QStringLiteral("api-key"));
        QVERIFY2(runKeychainJob(read), qPrintable(read.errorString()));
        QCOMPARE(read.textData(), QStringLiteral("gsk_session_secret"));

        QKeychain::DeletePasswordJob remove(keychainService);
        remove.setAutoDelete(false);
        remove.setKey(QStringLiteral("api-key"));
        QVERIFY(runKeychainJob(remove));
    }

    void fifoMicrophoneDeliversSound()
    {
        QVERIFY(TestMicrophone::isAvailable());
        QAudioDevice microphone;
        for (const QAudioDevice &device : QMediaDevices::audioInputs()) {
            if (device.id() == TestMicrophone::sourceName().toUtf8())
                microphone = device;
        }
        QVERIFY2(!microphone.isNull(), "the session's microphone is not among the input devices");

        QAudioFormat format;
        format.setSampleRate(16000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        QAudioSource source(microphone, format);
        // Capture begins before the tone is fed, and its 2.5 seconds leave room for the 2 second
        // tone.
        QIODevice *input = source.start();
        QVERIFY(input);
        QVERIFY(TestMicrophone::feedTone(2.0));

        QByteArray captured;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 2500) {
            QTest::qWait(50);
            captured += input->readAll();
        }
        source.stop();

        const auto *samples = reinterpret_cast<const qint16 *>(captured.constData());
        const qsizetype count = captured.size() / 2;
        // At 16000 mono samples a second, 8000 samples are half a second. The check also keeps the
        // division below from seeing a count of zero.
        QVERIFY2(count > 8000, qPrintable(QStringLiteral("only %1 samples").arg(count)));
        double sum = 0;
        for (qsizetype index = 0; index < count; ++index)
            sum += double(samples[index]) * samples[index];
        // Scaled to full range, a sine with a peak of 0.1 gives about 0.07 and passes, while
        // silence gives 0.
        const double rms = std::sqrt(sum / double(count)) / 32768.0;
        QVERIFY2(rms > 0.05, qPrintable(QStringLiteral("rms %1").arg(rms)));
    }

    void grabbedKeyArrivesWhenXdotoolPressesIt()
    {
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(connection));
        // Disconnects on every later exit, including a failed QVERIFY, which returns from the
        // method; that also releases the grab.
        std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> guard(connection,
                                                                           xcb_disconnect);
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
        xcb_keycode_t *keycodes = xcb_key_symbols_get_keycode(symbols, 0xffc6 /* F9 */);
        // The list of keycodes ends with 0, so a leading 0 means that no key carries the symbol.
        QVERIFY(keycodes && keycodes[0]);
        const xcb_keycode_t keycode = keycodes[0];
        free(keycodes);
        xcb_key_symbols_free(symbols);

        // Ctrl+Alt+F-keys switch virtual terminals inside the X server, so use Ctrl+Shift.
        const uint16_t modifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
        xcb_void_cookie_t cookie =
                xcb_grab_key_checked(connection, 1, screen->root, modifiers, keycode,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Waits for the server's verdict, so the grab is in place before xdotool presses the key.
        xcb_generic_error_t *grabError = xcb_request_check(connection, cookie);
        QVERIFY(!grabError);

        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("key"), QStringLiteral("ctrl+shift+F9")}),
                 0);
        bool pressed = false;
        QElapsedTimer timer;
        timer.start();
        while (!pressed && timer.elapsed() < 5000) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
                // The top bit marks events sent by another client; masking it off turns 0x82 into
                // 2, the key press type.
                if ((event->response_type & 0x7f) == XCB_KEY_PRESS
                    && reinterpret_cast<xcb_key_press_event_t *>(event)->detail == keycode)
                    pressed = true;
                free(event);
            }
            QTest::qWait(20);
        }
        QVERIFY(pressed);
    }

    void testWindowTextIsReadableOverAtspi()
    {
        TestWindow window;
        TestWindow::Options options;
        options.title = QStringLiteral("AT-SPI");
        options.text = QStringLiteral("Hallo über AT-SPI");
        QVERIFY(window.start(options));
        QCOMPARE(atspi_init() >= 0, true);
        QString text;
        QElapsedTimer timer;
        timer.start();
        // The window may reach the accessibility bus some time after it has started, so a null
        // answer is retried for up to 15 seconds.
        while (timer.elapsed() < 15000) {
            text = readFieldOverAtspi(QStringLiteral("vexlo-test-window"));
            if (!text.isNull())
                break;
            QTest::qWait(200);
        }
        QCOMPARE(text, QStringLiteral("Hallo über AT-SPI"));
    }
};

QTEST_MAIN(TestDesktopSession)
#include "TestDesktopSession.moc"
