/*
 * Shows the dashboard on its dictionary page over a dictionary file written for the occasion, and
 * reads back what the page displays. Each open() closes the previous window, then prepares the
 * file, the store and the coordinator in that order before it selects the page. The lookups go
 * through window() and give an empty or placeholder answer while nothing is open.
 */
#include "DictionaryPageWindow.h"

#include "QuickItems.h"
#include "support/AppSupport.h"
#include "ui/QmlModule.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QUuid>

// The signal is emitted before this returns, so a directly connected handler runs inside the call;
// title and count are set first for it to see.
void AnsweringFilePicker::open(const QString &title, const QString &message)
{
    Q_UNUSED(message);
    lastTitle = title;
    ++openings;
    if (answer.isEmpty())
        Q_EMIT cancelled();
    else
        Q_EMIT picked(answer);
}

DictionaryPageWindow::DictionaryPageWindow()
{
    QmlModule::registerTypes();
    m_services = std::make_unique<OnboardingServicesFixture>();
    m_store = std::make_unique<SettingsStore>(m_folder.filePath(QStringLiteral("settings.json")));
    m_dictationSettings = std::make_unique<DictationSettings>(*m_store);
    m_launchSettings = std::make_unique<LaunchSettings>(*m_store);
}

DictionaryPageWindow::~DictionaryPageWindow()
{
    close();
}

QString DictionaryPageWindow::dictionaryPath()
{
    return AppSupport::fileURL(QStringLiteral("dictionary.json"));
}

bool DictionaryPageWindow::open(const std::optional<QByteArray> &contents)
{
    close();
    picker.answer.clear();
    picker.openings = 0;
    // Removing the file first keeps the entries of an earlier opening from showing up when no
    // contents are given.
    QFile::remove(dictionaryPath());
    if (contents) {
        QFile file(dictionaryPath());
        // A short write counts as failure. The file is closed at the end of this block, so its
        // bytes are on disk before the store is created.
        if (!file.open(QIODevice::WriteOnly) || file.write(*contents) != contents->size())
            return false;
    }
    dictionary = std::make_unique<DictionaryStore>(*m_dictationSettings);
    m_coordinator = std::make_unique<WindowCoordinator>(*m_launchSettings, *m_store,
                                                        m_services->services());
    // Set before the dashboard opens, so that its QML finds the store when it loads.
    m_coordinator->setViewEnvironment({QQmlContext::PropertyPair{
            QStringLiteral("dictionaryStore"), QVariant::fromValue<QObject *>(dictionary.get())}});
    m_coordinator->openDashboard();
    if (!QTest::qWaitFor([this] { return window() && window()->isExposed(); }))
        return false;
    QQuickItem *root = qobject_cast<QQuickView *>(window())->rootObject();
    // The picker is handed over before the page is selected, so the page does not come up without
    // it.
    root->setProperty("dictionaryFilePicker", QVariant::fromValue<QObject *>(&picker));
    root->setProperty("selection", QStringLiteral("dictionary"));
    return QTest::qWaitFor([this] { return item(QStringLiteral("dictionaryPage")) != nullptr; });
}

void DictionaryPageWindow::close()
{
    // The window's context holds a plain pointer to the dictionary, so the coordinator has to go
    // first.
    m_coordinator.reset();
    dictionary.reset();
}

// Each pair gets a fresh id, so two calls with the same list give different bytes.
QByteArray DictionaryPageWindow::pairs(const QList<std::pair<QString, QString>> &list)
{
    QJsonArray array;
    for (const auto &[wrong, correct] : list)
        array.append(QJsonObject{
                {QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                {QStringLiteral("wrongWord"), wrong},
                {QStringLiteral("correctWord"), correct}});
    return QJsonDocument(array).toJson();
}

QQuickWindow *DictionaryPageWindow::window() const
{
    return m_coordinator ? m_coordinator->dashboardWindow() : nullptr;
}

QQuickItem *DictionaryPageWindow::item(const QString &objectName) const
{
    return window() ? QuickItems::find(window(), objectName) : nullptr;
}

QString DictionaryPageWindow::text(const QString &objectName) const
{
    QQuickItem *found = item(objectName);
    // The marker tells a missing item from one whose text is empty.
    return found ? found->property("text").toString() : QStringLiteral("<none>");
}

bool DictionaryPageWindow::shown(const QString &objectName) const
{
    QQuickItem *found = item(objectName);
    // Visibility takes the parents into account: an item inside a hidden one is not shown.
    return found && found->isVisible();
}

QStringList DictionaryPageWindow::rows() const
{
    QStringList texts;
    if (!window())
        return texts;
    for (QQuickItem *row : QuickItems::findAll(window(), QStringLiteral("dictionaryRow")))
        texts.append(row->property("wrongWord").toString() + QStringLiteral(" → ")
                     + row->property("correctWord").toString());
    return texts;
}

// Replaces a file of the same name; an empty path means that it could not be opened.
QString DictionaryPageWindow::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}
