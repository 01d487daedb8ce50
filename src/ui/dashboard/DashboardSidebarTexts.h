#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// The sidebar's derived texts, the QML singleton "SidebarTexts": the speech model named for a
// "stt_provider" value, the profile's shown name and initials, and the version.
class DashboardSidebarTexts : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    using QObject::QObject;

    static void registerSingleton();

    // Parakeet's model for a value that names no recogniser, or for none.
    Q_INVOKABLE QString modelName(const QVariant &sttProvider) const;
    // Blanks collapsed, at most 80 characters, "User" when nothing is left.
    Q_INVOKABLE QString profileName(const QVariant &displayName) const;
    // One letter of each of the first two words, upper case; "U" for no name.
    Q_INVOKABLE QString profileInitials(const QVariant &displayName) const;

    QString version() const;
};
