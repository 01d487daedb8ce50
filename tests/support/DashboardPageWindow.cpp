/*
 * Shows the dashboard on one page over data a test supplies, and reads the result back by object
 * name. Each open method closes the previous window, prepares its data and ends in show(), which
 * fills in missing stores, builds the coordinator, selects the page and waits for it. The view
 * gets plain pointers to the stores and the picker, so the window must go before the stores do.
 * Settings and services are made once and carry over from one opening to the next.
 */
#include "DashboardPageWindow.h"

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

// Answers at once, inside the call, with an empty answer standing for a cancelled dialog. Title
// and count are updated first, so handlers of either signal already see them.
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

DashboardPageWindow::DashboardPageWindow()
{
    // The QML types must be registered before any window loads QML that uses them.
    QmlModule::registerTypes();
    m_services = std::make_unique<OnboardingServicesFixture>();
    m_store = std::make_unique<SettingsStore>(m_folder.filePath(QStringLiteral("settings.json")));
    m_dictationSettings = std::make_unique<DictationSettings>(*m_store);
    m_launchSettings = std::make_unique<LaunchSettings>(*m_store);
}

DashboardPageWindow::~DashboardPageWindow()
{
    // Sets the teardown order explicitly, whatever order the members are declared in.
    close();
}

QString DashboardPageWindow::dictionaryPath()
{
    return AppSupport::fileURL(QStringLiteral("dictionary.json"));
}

bool DashboardPageWindow::openDictionary(const std::optional<QByteArray> &contents)
{
    // The old store goes before its file is replaced. No contents means no file at all, while an
    // empty byte array leaves an empty file.
    close();
    QFile::remove(dictionaryPath());
    if (contents) {
        // The inner scope closes the file, and so flushes it, before show() creates the store.
        QFile file(dictionaryPath());
        if (!file.open(QIODevice::WriteOnly) || file.write(*contents) != contents->size())
            return false;
    }
    return show(QStringLiteral("dictionary"));
}

bool DashboardPageWindow::openHistory(const QList<TranscriptionEntry> &entries, const QDateTime &now)
{
    return showOver(entries, now, QStringLiteral("history"));
}

bool DashboardPageWindow::openHome(const QList<TranscriptionEntry> &entries, const QDateTime &now)
{
    return showOver(entries, now, QStringLiteral("home"));
}

bool DashboardPageWindow::showOver(const QList<TranscriptionEntry> &entries, const QDateTime &now,
                                   const QString &page)
{
    // Must come before the new store is made, since close() drops `history`. The clock is fixed at
    // `now`, so results that depend on the time stay the same on every run.
    close();
    history = std::make_unique<TranscriptionStore>(entries, [now] { return now; });
    return show(page);
}

bool DashboardPageWindow::show(const QString &page)
{
    // Clears what an earlier opening left behind, so a test sets the picker's answer after opening
    // the page.
    picker.answer.clear();
    picker.openings = 0;
    if (!dictionary)
        dictionary = std::make_unique<DictionaryStore>(*m_dictationSettings);
    // Keeps the store showOver() has just made; the dictionary page gets an empty history.
    if (!history)
        history = std::make_unique<TranscriptionStore>(QList<TranscriptionEntry>{},
                                                       [] { return QDateTime::currentDateTime(); });
    m_coordinator = std::make_unique<WindowCoordinator>(*m_launchSettings, *m_store,
                                                        m_services->services());
    // Handed over before the dashboard opens, so the stores are there when its QML is created.
    m_coordinator->setViewEnvironment(
            {QQmlContext::PropertyPair{QStringLiteral("dictionaryStore"),
                                       QVariant::fromValue<QObject *>(dictionary.get())},
             QQmlContext::PropertyPair{QStringLiteral("transcriptionStore"),
                                       QVariant::fromValue<QObject *>(history.get())}});
    m_coordinator->openDashboard();
    if (!QTest::qWaitFor([this] { return window() && window()->isExposed(); }))
        return false;
    QQuickItem *root = qobject_cast<QQuickView *>(window())->rootObject();
    // The picker is in place before the page is selected.
    root->setProperty("dictionaryFilePicker", QVariant::fromValue<QObject *>(&picker));
    root->setProperty("selection", page);
    // Page items are named after the selection: "history" waits for "historyPage". The result is
    // false if it does not appear in time.
    return QTest::qWaitFor([this, page] { return item(page + QStringLiteral("Page")) != nullptr; });
}

void DashboardPageWindow::close()
{
    // The coordinator goes first, because its view still points at both stores.
    m_coordinator.reset();
    dictionary.reset();
    history.reset();
}

QByteArray DashboardPageWindow::pairs(const QList<std::pair<QString, QString>> &list)
{
    QJsonArray array;
    for (const auto &[wrong, correct] : list)
        array.append(QJsonObject{
                {QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                {QStringLiteral("wrongWord"), wrong},
                {QStringLiteral("correctWord"), correct}});
    return QJsonDocument(array).toJson();
}

QQuickWindow *DashboardPageWindow::window() const
{
    return m_coordinator ? m_coordinator->dashboardWindow() : nullptr;
}

QQuickItem *DashboardPageWindow::item(const QString &objectName) const
{
    return window() ? QuickItems::find(window(), objectName) : nullptr;
}

QString DashboardPageWindow::text(const QString &objectName) const
{
    QQuickItem *found = item(objectName);
    return found ? found->property("text").toString() : QStringLiteral("<none>");
}

bool DashboardPageWindow::shown(const QString &objectName) const
{
    QQuickItem *found = item(objectName);
    // An item inside a hidden parent counts as not shown, since isVisible() takes the ancestors
    // into account.
    return found && found->isVisible();
}

QStringList DashboardPageWindow::dictionaryRows() const
{
    QStringList texts;
    if (!window())
        return texts;
    // One string per row, such as "teh → the", so a test can compare the whole list at once.
    for (QQuickItem *row : QuickItems::findAll(window(), QStringLiteral("dictionaryRow")))
        texts.append(row->property("wrongWord").toString() + QStringLiteral(" → ")
                     + row->property("correctWord").toString());
    return texts;
}

QString DashboardPageWindow::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    // An empty path means the file could not be opened. Otherwise `file` is flushed and closed on
    // return, before the caller can use the path.
    return path;
}
