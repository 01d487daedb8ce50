/*
 * Looks the case name up in the meta-object data that Q_ENUM registers, so renaming an enumerator
 * changes the text QML sees.
 */
#include "models/ModelReadinessStatus.h"

#include <QMetaEnum>

QString ModelReadinessStatus::name() const
{
    return QString::fromLatin1(QMetaEnum::fromType<Kind>().valueToKey(int(m_kind)));
}
