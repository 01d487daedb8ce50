#pragma once

#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

// What the dashboard window offers its pages: opening the settings overlay (on its general
// section) and the page selection, the raw value of a DashboardSection ("home", "history", …),
// which a page may write to switch pages. The window's own instance is what the shell reads;
// every page receives it.
//
// A view outside the dashboard's pages gets DefaultDashboardActions: its openSettings() does
// nothing and its selection stays "home". Main thread.
class DashboardActions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)

public:
    explicit DashboardActions(QObject *parent = nullptr);

    // The instance that does nothing; one per engine, made when first read.
    static DashboardActions *makeDefault(QQmlEngine *engine, QJSEngine *);

    QString selection() const { return m_selection; }
    // Takes the raw value of a page; anything else is refused (logged).
    void setSelection(const QString &selection);

    // Asks the window to show the settings overlay on its general section.
    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void selectionChanged();
    // The window's answer to openSettings().
    void settingsRequested();

private:
    QString m_selection;
    bool m_inert = false;
};
