#include "app/FloatingPillPanel.h"

#include "app/windows/AppWindow.h"
#include "platform/x11/FloatingWindowPlacement.h"
#include "platform/x11/X11FloatingWindow.h"
#include "support/SettingsStore.h"

#include <QJSValue>
#include <QMetaMethod>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegion>

FloatingPillPanel::FloatingPillPanel(RecordingOperations operations, DictationSettings settings,
                                     Options options, QObject *parent)
    : QObject(parent),
      m_operations(std::make_shared<const RecordingOperations>(std::move(operations))),
      m_settings(settings), m_options(std::move(options))
{
    observeSettings();
}

FloatingPillPanel::~FloatingPillPanel()
{
    // The windows go before the engine their views were made in (the dropped ones with the
    // members).
    delete m_window;
}

QUrl FloatingPillPanel::view()
{
    return QUrl(QStringLiteral("qrc:/Vexlo/overlays/FloatingPillView.qml"));
}

// Only a change of "show_idle_pill" calls show(), and the first change of any setting: the
// value is compared with the last one seen, and there is none before the first change.
void FloatingPillPanel::observeSettings()
{
    connect(
            &m_settings.store(), &SettingsStore::changed, this,
            [this](const QString &) {
                const bool showIdlePill = m_settings.showIdlePill();
                if (m_lastShowIdlePill == showIdlePill)
                    return;
                m_lastShowIdlePill = showIdlePill;
                QMetaObject::invokeMethod(
                        this,
                        [self = QPointer<FloatingPillPanel>(this)] {
                            if (self)
                                self->show();
                        },
                        Qt::QueuedConnection);
            },
            // Written on any thread; read here, on the main thread.
            Qt::QueuedConnection);
}

void FloatingPillPanel::show()
{
    const bool idle = m_operations->state().kind() == RecordingState::Kind::idle;
    if (idle && !m_settings.showIdlePill()) {
        dismiss();
        return;
    }
    if (!m_window) {
        createWindow(idle);
        return;
    }
    // Same window, same place (the user may have dragged it).
    m_viewModel->refresh();
    m_floating->setClickThrough(idle);
    m_floating->show();
}

void FloatingPillPanel::createWindow(bool idle)
{
    if (!m_engine)
        m_engine = std::make_unique<QQmlEngine>();
    auto *window = new QQuickView(m_engine.get(), nullptr);
    window->setTitle(QStringLiteral("Vexlo Pill"));
    window->setColor(Qt::transparent);
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    window->resize(width, height);
    auto *floating = new X11FloatingWindow(*window, X11FloatingWindow::Mode::Unmanaged);

    Options options = m_options;
    options.translucent = floating->outline().isTranslucent();
    auto *viewModel = new FloatingPillViewModel(
            m_operations,
            [self = QPointer<FloatingPillPanel>(this)] {
                if (self)
                    self->dismiss();
            },
            std::move(options), window);
    if (!AppWindow::loadRootView(
                *window, view(),
                {{QStringLiteral("pill"), QVariant::fromValue<QObject *>(viewModel)}})) {
        delete window;
        return;
    }
    m_window = window;
    m_floating = floating;
    m_viewModel = viewModel;

    // Without a compositor the window is cut to what the view draws.
    QQuickItem *root = window->rootObject();
    const QMetaProperty shapes =
            root->metaObject()->property(root->metaObject()->indexOfProperty("outlineShapes"));
    if (shapes.hasNotifySignal())
        connect(root, shapes.notifySignal(), this,
                metaObject()->method(metaObject()->indexOfSlot("applyOutline()")));
    applyOutline();

    floating->setClickThrough(idle);
    floating->moveToBottomCentre(bottomMargin);
    floating->show();
}

void FloatingPillPanel::applyOutline()
{
    if (!m_window || !m_floating)
        return;
    QVariant value = m_window->rootObject()->property("outlineShapes");
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    QRegion outline;
    for (const QVariant &entry : value.toList()) {
        const QVariantMap shape = entry.toMap();
        const QRectF rectangle(shape.value(QStringLiteral("x")).toReal(),
                               shape.value(QStringLiteral("y")).toReal(),
                               shape.value(QStringLiteral("width")).toReal(),
                               shape.value(QStringLiteral("height")).toReal());
        outline += FloatingWindowPlacement::roundedRectangle(
                rectangle.toAlignedRect(), shape.value(QStringLiteral("radius")).toReal());
    }
    m_floating->outline().setOutline([outline](const QSize &) { return outline; });
}

void FloatingPillPanel::dismiss()
{
    if (!m_window)
        return;
    // Possibly from a click inside it: the window goes once that click is handled.
    QQuickView *window = m_window;
    m_window = nullptr;
    m_dropped.drop(window);
}
