#pragma once

#include "UiShotComponent.h"

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QQuickItem;
class QQuickWindow;

// What the settings panes read from the view environment, for a shot: a permission model whose
// statuses are the request's `microphone` and `accessibility` arguments, the speech runtime with
// its real stores over the shot's home (nothing is fetched), the login item of the shot's
// autostart folder, a file picker that answers the `pick` argument at once, a snippet engine, the
// global shortcuts (those named by `held` taken by another program), the power-mode store of the
// shot's home (with the rules of `powerModes`), the installed applications, a network for the
// provider test (nothing answers) and the Silero model (missing from the shot's home, never fetched).
namespace SettingsEnvironment {

// The arguments every component showing settings takes.
QList<UiShotArgument> arguments();
// Adds the objects to the scene; the error when an argument is not understood.
std::optional<QString> add(UiShotScene &scene, const UiShotRequest &request);
// A scene's act: lets every snippet list under the root read its file (they read on a worker
// thread); the error when one has not within a few seconds.
QString readSnippets(QQuickWindow &window, QQuickItem &root);
// The act of a settings scene: reads the snippets, waits for the key fields' keyring jobs and
// shows the provider test in the state of the `test` argument.
std::function<QString(QQuickWindow &, QQuickItem &)> act(const UiShotRequest &request);

} // namespace SettingsEnvironment

// A file picker that answers at once: the path given, or "" for "cancel".
class UiShotFilePicker : public QObject
{
    Q_OBJECT
public:
    explicit UiShotFilePicker(QString answer, QObject *parent = nullptr)
        : QObject(parent), m_answer(std::move(answer))
    { }

    Q_INVOKABLE void pick(const QVariantMap &request, const QJSValue &done);

private:
    QString m_answer;
};
