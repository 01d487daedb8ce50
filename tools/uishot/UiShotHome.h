#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh home for one shot: HOME and the XDG folders point into a temporary folder that is
// removed afterwards, so a shot never reads or writes the user's settings and data. Made before
// the application object, since Qt reads the folders once.
class UiShotHome
{
public:
    UiShotHome();

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }

    // Copies the fixture folder's contents into the application's data folder.
    static bool copyFixture(const QString &fixture, QString *error);

private:
    QTemporaryDir m_folder;
};
