// A real X11 client for tests: one window with a line edit, reachable over AT-SPI.
//
//   vexlo-test-window [--title T] [--text T] [--select START LENGTH] [--report FILE]
//
// Prints "READY" on standard output once the window is shown and the line edit has the focus.
// With --report, the line edit's text is written to FILE (replacing it) on every change.

#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("vexlo-test-window"));
    QApplication application(argc, argv);

    QCommandLineParser parser;
    QCommandLineOption titleOption(QStringLiteral("title"), QStringLiteral("Window title"), QStringLiteral("title"),
                                   QStringLiteral("Vexlo Test Window"));
    QCommandLineOption textOption(QStringLiteral("text"), QStringLiteral("Initial text"), QStringLiteral("text"));
    QCommandLineOption selectOption(QStringLiteral("select"), QStringLiteral("Selection start,length"),
                                    QStringLiteral("start,length"));
    QCommandLineOption reportOption(QStringLiteral("report"), QStringLiteral("File that mirrors the text"),
                                    QStringLiteral("file"));
    parser.addOptions({titleOption, textOption, selectOption, reportOption});
    parser.process(application);

    QWidget window;
    window.setWindowTitle(parser.value(titleOption));
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    edit->setObjectName(QStringLiteral("field"));
    edit->setAccessibleName(QStringLiteral("field"));
    edit->setText(parser.value(textOption));
    layout->addWidget(edit);
    window.resize(420, 80);

    const QString reportPath = parser.value(reportOption);
    auto report = [reportPath](const QString &text) {
        if (reportPath.isEmpty())
            return;
        QSaveFile file(reportPath);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(text.toUtf8());
            file.commit();
        }
    };
    QObject::connect(edit, &QLineEdit::textChanged, edit, report);
    report(edit->text());

    window.show();
    window.activateWindow();
    edit->setFocus();
    if (parser.isSet(selectOption)) {
        const QStringList parts = parser.value(selectOption).split(QLatin1Char(','));
        edit->setSelection(parts.value(0).toInt(), parts.value(1).toInt());
    }
    QTimer::singleShot(200, edit, [&window, edit] {
        window.activateWindow();
        edit->setFocus();
        std::printf("READY\n");
        std::fflush(stdout);
    });
    return application.exec();
}
