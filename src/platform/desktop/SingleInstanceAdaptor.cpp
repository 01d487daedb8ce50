#include "platform/desktop/SingleInstanceAdaptor.h"

#include "platform/desktop/SingleInstance.h"

SingleInstanceAdaptor::SingleInstanceAdaptor(SingleInstance &instance)
    : QDBusAbstractAdaptor(&instance), m_instance(instance)
{ }

void SingleInstanceAdaptor::Activate(const QVariantMap &)
{
    Q_EMIT m_instance.activationRequested();
}

void SingleInstanceAdaptor::Open(const QStringList &, const QVariantMap &)
{
    // The application opens no files: being asked to is being asked to show itself.
    Q_EMIT m_instance.activationRequested();
}

void SingleInstanceAdaptor::ActivateAction(const QString &, const QVariantList &,
                                           const QVariantMap &)
{
    // The desktop file declares no actions.
    Q_EMIT m_instance.activationRequested();
}
