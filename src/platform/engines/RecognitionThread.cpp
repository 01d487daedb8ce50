#include "platform/engines/RecognitionThread.h"

#include <QThreadPool>

QThreadPool &RecognitionThread::pool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setObjectName(QStringLiteral("vexlo-recognition"));
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(-1); // the thread, and the OpenMP team with it, stays
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}
