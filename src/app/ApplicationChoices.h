#pragma once

#include "core/desktop/ApplicationCatalog.h"

#include <QObject>
#include <QVariantList>

#include <memory>

// The applications a chooser offers, read from the catalog on a worker thread: the installed ones
// and, apart, those of the open windows that no installed entry stands for. Each is a map with
// "identifier" and "name". refresh() reads both lists anew; a refresh that ends after a newer one
// started changes nothing. Main thread.
class ApplicationChoices : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList installed READ installed NOTIFY changed)
    Q_PROPERTY(QVariantList openWindows READ openWindows NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)

public:
    explicit ApplicationChoices(std::shared_ptr<const ApplicationCatalog> catalog,
                                QObject *parent = nullptr);

    QVariantList installed() const { return m_installed; }
    QVariantList openWindows() const { return m_openWindows; }
    bool isLoading() const { return m_loading; }

    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void changed();
    void loadingChanged();

private:
    std::shared_ptr<const ApplicationCatalog> m_catalog;
    QVariantList m_installed;
    QVariantList m_openWindows;
    bool m_loading = false;
    quint64 m_generation = 0;
};
