// The recognition pane in the dashboard's settings: the recogniser picker and its footer, the
// readiness of the chosen recogniser, and whisper.cpp's model: a size, its download, a file.
#include "LoopbackHttpServer.h"
#include "QuickItems.h"
#include "SettingsWindow.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTest>

// Each test has a window of its own over one shared loopback server. Choices are checked at both
// ends: the value that reaches the settings store and what the pane then shows.
class TestRecognitionPane : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SettingsWindow> m_window;
    // Takes the place of the model download host. It answers with the responses a test has queued
    // and keeps the requests it received.
    LoopbackHttpServer m_server;
    DesktopWindows m_desktop;

    static SettingsStore &settings() { return SettingsStore::standard(); }
    QString text(const QString &name) const
    {
        QQuickItem *found = m_window->item(name);
        // Tells a missing item from one with an empty text, and makes the difference visible in a
        // failed comparison.
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }
    QString rowText(const QString &row, const char *property) const
    {
        QQuickItem *found = m_window->item(row);
        return found ? found->property(property).toString() : QStringLiteral("<none>");
    }
    // The value is stored before the pane opens, so the pane starts with it. An invalid QVariant
    // leaves the key as init() left it, unset.
    void openWith(const QVariant &provider)
    {
        if (provider.isValid())
            settings().setValue(QStringLiteral("stt_provider"), provider);
        QVERIFY(m_window->open(QStringLiteral("recognition")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QmlModule::registerTypes();
        QVERIFY(m_desktop.isValid());
        QVERIFY(m_server.start());
    }

    void init()
    {
        // Both keys outlive the window. A path left by modelSizeStoresItsPath() would point to
        // ggml-small.bin, while the download test counts on the default, ggml-base.bin.
        for (const char *key : {"stt_provider", "model_path"})
            settings().remove(QString::fromLatin1(key));
        // Drops what an earlier test left, so that requests().first() is a request of the current
        // one.
        m_server.clear();
        SettingsWindow::Options options;
        // A base address: the model's file name is appended to it, as in /models/ggml-base.bin.
        options.modelServer = m_server.url(QStringLiteral("/models/"));
        m_window = std::make_unique<SettingsWindow>(options);
    }

    void cleanup()
    {
        m_window.reset();
        QTRY_VERIFY(m_desktop.withTitle(QStringLiteral("Vexlo"), QCoreApplication::applicationPid())
                            .isEmpty());
    }

    // Four recognisers, Parakeet first and whisper.cpp last; choosing one stores its raw value.
    void pickerOffersTheFourRecognisers()
    {
        openWith(QVariant());
        QVERIFY(m_window->click(QStringLiteral("recogniserPicker")));
        QStringList labels;
        QTRY_COMPARE(
                QuickItems::findAll(m_window->window(), QStringLiteral("recogniserPickerOption"))
                        .size(),
                4);
        for (QQuickItem *option :
             QuickItems::findAll(m_window->window(), QStringLiteral("recogniserPickerOption")))
            labels.append(option->property("text").toString());
        QCOMPARE(labels,
                 (QStringList{L("settings.stt.provider.parakeet"),
                              L("settings.stt.provider.groqwhisper"),
                              L("settings.stt.provider.whisperkit"),
                              L("settings.stt.provider.whispercli")}));
        QTest::keyClick(m_window->window(), Qt::Key_Escape);
        // The list has to be gone before the panel is checked, so that the check sees the state
        // after Escape has taken effect. The key must close the list alone and leave the settings
        // panel open.
        QTRY_VERIFY(QuickItems::findAll(m_window->window(), QStringLiteral("recogniserPickerOption"))
                            .isEmpty());
        QVERIFY2(m_window->shell()->property("settingsPresented").toBool(),
                 "Escape in the list closed the panel");

        QVERIFY(m_window->choose(QStringLiteral("recogniserPicker"),
                                 L("settings.stt.provider.groqwhisper")));
        QTRY_COMPARE(settings().storedValue(QStringLiteral("stt_provider")),
                     QVariant(QStringLiteral("groq-whisper")));
        // No key is stored, so the readiness of this recogniser says so. It also shows that the
        // pane has switched, which is why the next line can check for the missing model group
        // without retrying.
        QTRY_COMPARE(rowText(QStringLiteral("readinessRow"), "title"), L("settings.stt.groq.nokey"));
        QVERIFY(!m_window->item(QStringLiteral("whisperModelGroup")));
        QVERIFY(m_window->choose(QStringLiteral("recogniserPicker"),
                                 L("settings.stt.provider.whispercli")));
        QTRY_COMPARE(settings().storedValue(QStringLiteral("stt_provider")),
                     QVariant(QStringLiteral("whisper-cli")));
        QTRY_VERIFY(m_window->item(QStringLiteral("whisperModelGroup")));
    }

    void footerFollowsTheStoredValue_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("footerKey");
        QTest::newRow("whisper-cli")
                << QVariant(QStringLiteral("whisper-cli")) << "settings.stt.footer.whispercli";
        QTest::newRow("groq-whisper")
                << QVariant(QStringLiteral("groq-whisper")) << "settings.stt.footer.groqwhisper";
        // A value that names no recogniser falls back to Parakeet, just as an unset one does.
        QTest::newRow("bogus") << QVariant(QStringLiteral("bogus"))
                               << "settings.stt.footer.parakeet";
        QTest::newRow("unset") << QVariant() << "settings.stt.footer.parakeet";
    }

    void footerFollowsTheStoredValue()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, footerKey);
        openWith(stored);
        QCOMPARE(text(QStringLiteral("recogniserGroupFooter")), L(footerKey));
    }

    void modelSizeStoresItsPath()
    {
        openWith(QStringLiteral("whisper-cli"));
        QTRY_VERIFY(m_window->item(QStringLiteral("modelPicker")));
        QVERIFY(m_window->choose(QStringLiteral("modelPicker"), QStringLiteral("ggml-small.bin")));
        // The picker shows bare file names, while the setting holds the full path in the models
        // folder of the test's home.
        QTRY_COMPARE(settings().storedValue(QStringLiteral("model_path")).toString(),
                     m_window->home.filePath(QStringLiteral("models/ggml-small.bin")));
        // Choosing a size stores only the path and fetches nothing. No file is there yet, so the
        // model is reported as not found and the download stays on offer.
        QTRY_COMPARE(rowText(QStringLiteral("readinessRow"), "title"), L("settings.model.notFound"));
        QVERIFY(m_window->item(QStringLiteral("modelDownload"))->isEnabled());
    }

    // The readiness shows the download's progress, then the model that came.
    void downloadShowsItsProgress()
    {
        // 3 MiB in pieces of 64 KiB make 48 pieces, so the download passes through many partial
        // states in which the progress can be seen.
        const QByteArray model(3 * 1024 * 1024, 'm');
        m_server.enqueue(LoopbackHttpServer::Response::inPieces(model, 64 * 1024, 40));
        openWith(QStringLiteral("whisper-cli"));
        QTRY_VERIFY(m_window->item(QStringLiteral("modelDownload")));
        QVERIFY(m_window->click(QStringLiteral("modelDownload")));
        QTRY_VERIFY(m_window->item(QStringLiteral("readinessProgress"))->isVisible());
        QTRY_VERIFY(rowText(QStringLiteral("readinessRow"), "detail")
                            .contains(QStringLiteral(" MB · ")));
        QCOMPARE(rowText(QStringLiteral("readinessRow"), "title"),
                 L("whispercli.status.downloading"));
        // Checked while the download still runs: the button is off, so a second one cannot be
        // started beside it.
        QVERIFY(!m_window->item(QStringLiteral("modelDownload"))->isEnabled());

        const QString file = m_window->home.filePath(QStringLiteral("models/ggml-base.bin"));
        // The path was unset until now and is stored once the file has come, so it marks the end
        // of the download. Sending in pieces takes time, hence the limit of 20 s.
        QTRY_COMPARE_WITH_TIMEOUT(settings().storedValue(QStringLiteral("model_path")).toString(),
                                  file, 20000);
        // The whole body must have reached the file, not just a part of it.
        QCOMPARE(QFileInfo(file).size(), model.size());
        QTRY_COMPARE(rowText(QStringLiteral("readinessRow"), "title"), L("settings.model.found"));
        QVERIFY(!m_window->item(QStringLiteral("readinessProgress"))->isVisible());
        QCOMPARE(m_server.requests().first().path, QByteArray("/models/ggml-base.bin"));
    }

    void failedDownloadShowsTheStoreText()
    {
        // Queued before the click, so the response is ready when the request arrives.
        m_server.enqueue(LoopbackHttpServer::Response::text("no such model", 404));
        openWith(QStringLiteral("whisper-cli"));
        QTRY_VERIFY(m_window->item(QStringLiteral("modelDownload")));
        QVERIFY(m_window->click(QStringLiteral("modelDownload")));
        // The detail carries the server's status inside the translated message, while the title
        // names only the state. The button is enabled again, so the download can be retried.
        QTRY_COMPARE(rowText(QStringLiteral("readinessRow"), "detail"),
                     L("settings.download.error.failed", QStringLiteral("HTTP 404")));
        QCOMPARE(rowText(QStringLiteral("readinessRow"), "title"), L("whispercli.status.failed"));
        QVERIFY(m_window->item(QStringLiteral("modelDownload"))->isEnabled());
    }

    // A chosen file is the model as it stands; a cancelled choice changes nothing.
    void chosenFileBecomesTheModel()
    {
        // The space and the angle brackets would come out changed if the path were escaped as a
        // URL or shown as markup. Setting and row must both give it back exactly.
        const QString file = m_window->home.filePath(QStringLiteral("my models/custom <1>.bin"));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile model(file);
        QVERIFY(model.open(QIODevice::WriteOnly) && model.write("ggml") == 4);
        // Closing writes out what QFile still buffers, so the file is complete before the pane
        // looks at it.
        model.close();
        openWith(QStringLiteral("whisper-cli"));
        QTRY_VERIFY(m_window->item(QStringLiteral("modelChoose")));
        const QVariant before = settings().storedValue(QStringLiteral("model_path"));
        // The fake picker has no answer yet, which stands for a cancelled dialog: it was asked
        // once and the setting stays as it was.
        QVERIFY(m_window->click(QStringLiteral("modelChoose")));
        QCOMPARE(m_window->filePicker.requests, 1);
        QCOMPARE(settings().storedValue(QStringLiteral("model_path")), before);

        m_window->filePicker.answer = file;
        QVERIFY(m_window->click(QStringLiteral("modelChoose")));
        // The chosen path itself is stored, not one in the models folder, so the file is used
        // where it lies.
        QTRY_COMPARE(settings().storedValue(QStringLiteral("model_path")).toString(), file);
        QTRY_COMPARE(rowText(QStringLiteral("modelFileRow"), "detail"), file);
        QTRY_COMPARE(rowText(QStringLiteral("readinessRow"), "title"), L("settings.model.found"));
    }
};

QTEST_MAIN(TestRecognitionPane)
#include "TestRecognitionPane.moc"
