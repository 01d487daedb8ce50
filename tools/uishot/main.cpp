// uishot: renders one view of the application offscreen on the software scene graph into a PNG,
// optionally with a JSON dump of its named items, so views can be looked at and checked without
// a desktop. The components it knows live in components/.
#include "UiShotClock.h"
#include "UiShotComponent.h"
#include "UiShotDump.h"
#include "UiShotHome.h"
#include "UiShotInput.h"
#include "UiShotOptions.h"

#include "platform/desktop/QuibFontRegistrar.h"
#include "support/AppLanguage.h"
#include "support/LocalizationManager.h"
#include "support/Logging.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Turns a command line into one picture. main parses the options, finds the component, merges its
// arguments into a request and prepares home, environment, application and settings; render then
// builds the scene, lets it act, scrolls, clicks, moves the clock and paints a single frame into
// an image. The order matters: checks that need no application come first, and the environment is
// set before Qt starts. Rejected options and errors reported by a scene return exitUsage, failures
// while drawing or writing return exitFailed.
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

// Hands the status back, so callers can report and leave in one return statement.
int fail(int status, const QString &message)
{
    std::fprintf(stderr, "uishot: %s\n", qPrintable(message));
    return status;
}

void printList()
{
    for (const UiShotComponent &component : UiShotRegistry::all()) {
        std::printf("%s: %s\n", qPrintable(component.name), qPrintable(component.summary));
        std::printf("  states: %s\n", qPrintable(component.stateNames().join(QStringLiteral(", "))));
        for (const UiShotArgument &argument : component.arguments) {
            // An empty default still prints as a default, while an argument without one prints
            // nothing, so the list tells the two apart.
            const QString fallback = argument.defaultValue
                    ? QStringLiteral(" (default \"%1\")").arg(*argument.defaultValue)
                    : QString();
            std::printf("  --arg %s=…  %s%s\n", qPrintable(argument.name),
                        qPrintable(argument.help), qPrintable(fallback));
        }
    }
}

// The component's request, or the line naming what it does not know.
std::optional<UiShotRequest> requestFor(const UiShotComponent &component,
                                        const UiShotOptions &options, QString *error)
{
    UiShotRequest request;
    const QStringList states = component.stateNames();
    // first() needs a non-empty list, so stateNames has to yield a name even for a component
    // registered without states.
    request.state = options.state.isEmpty() ? states.first() : options.state;
    if (!states.contains(request.state)) {
        *error = QStringLiteral("The component \"%1\" has no state \"%2\" (states: %3)")
                         .arg(component.name, request.state, states.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    // Defaults go in first, so that a given value replaces them: for soft-shape, blur starts as
    // "0" and --arg blur=8 makes it "8". An argument with neither stays out of the map.
    for (const UiShotArgument &argument : component.arguments) {
        if (argument.defaultValue)
            request.arguments.insert(argument.name, *argument.defaultValue);
    }
    for (const auto &[name, value] : options.arguments) {
        if (!component.argument(name)) {
            *error = QStringLiteral("The component \"%1\" has no argument \"%2\"")
                             .arg(component.name, name);
            return std::nullopt;
        }
        request.arguments.insert(name, value);
    }
    request.now = options.now;
    request.firstWeekday = options.firstWeekday;
    request.minimalDaysInFirstWeek = options.minimalDaysInFirstWeek;
    return request;
}

// The brackets let a bare value parse as JSON: true becomes a bool and 12 a number, while dark
// does not parse and stays text.
QVariant settingValue(const QString &text)
{
    QJsonParseError parseError;
    const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + "]", &parseError);
    // The size check keeps text such as 1,2, which would parse as an array of two; empty text
    // gives an array of none and is returned as it is.
    if (parseError.error == QJsonParseError::NoError && document.array().size() == 1)
        return document.array().first().toVariant();
    return text;
}

// Animation time after each click, so what it opened has come to rest.
constexpr qint64 clickSettleMs = 1000;

// An invisible item ends the search in its whole branch. Where several visible items share a name,
// the first in depth-first child order wins.
QQuickItem *findVisible(QQuickItem *item, const QString &objectName)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findVisible(child, objectName))
            return found;
    }
    return nullptr;
}

// A left click at the item's centre, as the user gives it.
bool click(QQuickWindow &window, QQuickItem *root, const QString &objectName)
{
    QQuickItem *item = findVisible(root, objectName);
    if (!item)
        return false;
    UiShotInput::click(window, *item);
    return true;
}

// Depth first, the first area that scrolls vertically (more content than room).
QQuickItem *scrollingArea(QQuickItem *item)
{
    // inherits takes the class name as text, so no private Qt header is needed, and derived types
    // such as ListView match too.
    if (item->inherits("QQuickFlickable")
        && item->property("contentHeight").toReal() > item->height())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = scrollingArea(child))
            return found;
    }
    return nullptr;
}

// Stops at the end of the content: with 900 pixels of content in an area 400 high, a request for
// 700 moves to 500. The room is above zero, because scrollingArea only returns an area with more
// content than height.
bool scroll(QQuickItem *root, int pixels)
{
    QQuickItem *area = scrollingArea(root);
    if (!area)
        return false;
    const qreal room = area->property("contentHeight").toReal() - area->height();
    area->setProperty("contentY", std::min<qreal>(pixels, room));
    return true;
}

// The shot's scene: a window that is never shown, rendered by the software scene graph into an
// image that starts transparent. (The offscreen platform's own window surface has no alpha.)
struct Shot
{
    // Members are destroyed in reverse order: the root goes first, while its window and engine
    // still exist. The control stands before the window because the window is constructed with its
    // address.
    QQmlEngine engine;
    QQuickRenderControl control;
    QQuickWindow window{&control};
    // Parenting the root to the window's content item is visual only, so it is owned here.
    std::unique_ptr<QQuickItem> root;
};

int render(const UiShotComponent &component, const UiShotRequest &request,
           const UiShotOptions &options, UiShotClock &clock)
{
    UiShotScene scene = component.build(request);
    if (!scene.error.isEmpty())
        return fail(exitUsage, scene.error);
    Shot shot;
    QQmlContext *context = shot.engine.rootContext();
    // Set before create(), because the QML bindings read these names while the object is being
    // made.
    context->setContextProperty(QStringLiteral("args"), request.toVariantMap());
    context->setContextProperty(QStringLiteral("shotState"), request.state);
    for (auto property = scene.properties.begin(); property != scene.properties.end(); ++property)
        context->setContextProperty(property.key(), property.value());

    QQmlComponent qml(&shot.engine);
    // The URL labels the QML in error messages and is the base for relative paths.
    qml.setData(scene.qml, QUrl(QStringLiteral("qrc:/uishot/%1.qml").arg(component.name)));
    std::unique_ptr<QObject> created(qml.create());
    auto *root = qobject_cast<QQuickItem *>(created.get());
    // Catches a failed creation as well as a root that is not an item; created still owns the
    // object on this path.
    if (!root)
        return fail(exitFailed,
                    QStringLiteral("The component \"%1\" could not be made: %2")
                            .arg(component.name, qml.errorString().trimmed()));
    created.release();
    shot.root.reset(root);

    shot.window.setColor(Qt::transparent);
    root->setParentItem(shot.window.contentItem());
    // Without --size each dimension falls back on its own: an implicit size of 0 x 48 with a width
    // of 200 gives 200 x 48. Root, window and content item are all set by hand, as the window is
    // never shown and nothing here waits for a resize event.
    const auto fit = [&] {
        QSizeF size;
        if (options.size) {
            size = QSizeF(*options.size);
        } else {
            size = QSizeF(root->implicitWidth(), root->implicitHeight());
            if (size.width() <= 0)
                size.setWidth(root->width());
            if (size.height() <= 0)
                size.setHeight(root->height());
        }
        root->setSize(size);
        shot.window.resize(size.toSize());
        shot.window.contentItem()->setSize(size);
        shot.control.polishItems();
        return size;
    };
    QSizeF size = fit();
    if (scene.act) {
        if (const QString error = scene.act(shot.window, *root); !error.isEmpty())
            return fail(exitUsage, error);
        // What it did may have changed the view's size.
        size = fit();
    }
    const QSize pixels = size.toSize();
    if (pixels.isEmpty())
        return fail(
                exitFailed,
                QStringLiteral("The component \"%1\" has no size; give --size").arg(component.name));
    // The image is made after the last fit, so its size is final; whatever the clicks open later
    // must fit into it.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    shot.window.setRenderTarget(QQuickRenderTarget::fromPaintDevice(&image));
    // The software scene graph paints straight into the image: no graphics device to set up.
    shot.control.polishItems();
    // Scrolling comes before the clicks, so a click meets its item where the scrolled view has it.
    if (options.scroll && !scroll(root, *options.scroll))
        return fail(exitFailed,
                    QStringLiteral("Nothing to scroll: no area holds more than it shows"));
    // Clicks run in the given order, each with its settling time, so one can target what the
    // previous one opened. Two clicks and an atMs of 200 move the clock by 1000 + 1000 + 200 =
    // 2200 ms.
    for (const QString &name : options.clicks) {
        if (!click(shot.window, root, name))
            return fail(exitFailed, QStringLiteral("No visible item \"%1\" to click").arg(name));
        clock.advanceTo(clock.elapsed() + clickSettleMs);
        shot.control.polishItems();
    }
    // atMs counts from the end of the last click, not from the start of the run.
    clock.advanceTo(clock.elapsed() + options.atMs);
    shot.control.polishItems();
    // sync copies the items' state into the scene graph, so a change made after it would miss this
    // frame.
    shot.control.beginFrame();
    shot.control.sync();
    shot.control.render();
    shot.control.endFrame();

    if (!image.save(options.out, "PNG"))
        return fail(exitFailed, QStringLiteral("Could not write \"%1\"").arg(options.out));
    // Taken after rendering without moving the clock again, so picture and dump describe the same
    // moment. A short write counts as a failure; the PNG is already on disk by then.
    if (!options.dump.isEmpty()) {
        QFile dump(options.dump);
        const QByteArray json = QJsonDocument(UiShotDump::items(root)).toJson();
        if (!dump.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || dump.write(json) != json.size())
            return fail(exitFailed, QStringLiteral("Could not write \"%1\"").arg(options.dump));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    // No application object exists yet, so the arguments are taken from argv directly.
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    const UiShotOptions::Parsed parsed = UiShotOptions::parse(arguments);
    if (!parsed.options)
        return fail(exitUsage, parsed.error + QStringLiteral(" (uishot --help)"));
    const UiShotOptions &options = *parsed.options;
    // Help and the list leave before the temporary home and the application are made.
    if (options.help) {
        std::printf("%s", qPrintable(UiShotOptions::usage()));
        return 0;
    }
    if (options.list) {
        printList();
        return 0;
    }
    const UiShotComponent *component = UiShotRegistry::find(options.component);
    if (!component)
        return fail(
                exitUsage,
                QStringLiteral("No component named \"%1\" (uishot --list)").arg(options.component));
    QString error;
    const std::optional<UiShotRequest> request = requestFor(*component, options, &error);
    if (!request)
        return fail(exitUsage, error);
    const std::optional<AppLanguage> language = fromRawValue<AppLanguage>(options.language);
    if (!language)
        return fail(exitUsage, QStringLiteral("No language \"%1\"").arg(options.language));

    // Declared before the application, so it is destroyed after it.
    UiShotHome home;
    if (!home.isValid())
        return fail(exitFailed, QStringLiteral("Could not make a temporary home"));
    // Qt reads the platform and scaling variables while QApplication is constructed, so they must
    // be set by then. Scaling is switched off and inherited factors are removed, so the caller's
    // desktop settings do not change the pixel size of the picture.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");

    Log::install();
    QApplication::setOrganizationName(QStringLiteral("Vexlo"));
    QApplication::setApplicationName(QStringLiteral("Vexlo"));
    QApplication application(argc, argv);
    // Has to be called before the first QQuickWindow is made, which happens in render.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    UiShotClock clock;
    clock.install();

    // The fixture's files go in before the settings store is fetched, and single settings are
    // written afterwards, on top of what is there.
    if (!options.fixture.isEmpty() && !UiShotHome::copyFixture(options.fixture, &error))
        return fail(exitFailed, error);
    SettingsStore &settings = SettingsStore::standard();
    for (const auto &[key, value] : options.settings)
        settings.setValue(key, settingValue(value));
    LocalizationManager::shared().setLanguage(*language);
    QuibFontRegistrar::registerFonts();
    QmlModule::registerTypes();

    // Comes last, since the QML it creates relies on the language, fonts and types set up above;
    // its result is the exit status.
    return render(*component, *request, options, clock);
}
