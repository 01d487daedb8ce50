#pragma once

#include <QObject>

// Stand-in for the launch journey until the application's windows exist: it keeps the journey's
// one flag and counts the requests for the first window, so the container's observers can be
// driven and checked without a window system. The window coordinator's issue replaces it.
class StandInLaunchJourney : public QObject
{
    Q_OBJECT
public:
    explicit StandInLaunchJourney(QObject *parent = nullptr);

    // Set before anything is shown, and never set back.
    bool hasPresentedInitialWindow() const { return m_hasPresentedInitialWindow; }
    void presentInitialWindow();

    int presentationCount() const { return m_presentationCount; }

Q_SIGNALS:
    void initialWindowRequested();

private:
    bool m_hasPresentedInitialWindow = false;
    int m_presentationCount = 0;
};
