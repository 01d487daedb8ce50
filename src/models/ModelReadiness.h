#pragma once

#include "models/ModelReadinessStatus.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

// A model's state with the texts views show and the flags that views and the dictation start
// check branch on. The flags follow from the status alone:
//
//   status          progress   working ready needsDownload failed canStartDownload menuBarRow
//   unknown         none       no      no    yes           no     yes              yes
//   notDownloaded   none       no      no    yes           no     yes              yes
//   downloading(p)  p          yes     no    no            no     no               yes
//   loading         none       yes     no    no            no     no               yes
//   ready           none       no      yes   no            no     no               no
//   failed          none       no      no    no            yes    yes              yes
//
// In QML `progress` is a number, or undefined when absent.
class ModelReadiness
{
    Q_GADGET
    Q_PROPERTY(ModelReadinessStatus status READ status CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)
    Q_PROPERTY(QVariant progress READ progressValue CONSTANT)
    Q_PROPERTY(bool isWorking READ isWorking CONSTANT)
    Q_PROPERTY(bool isReady READ isReady CONSTANT)
    Q_PROPERTY(bool needsDownload READ needsDownload CONSTANT)
    Q_PROPERTY(bool failed READ failed CONSTANT)
    Q_PROPERTY(bool canStartDownload READ canStartDownload CONSTANT)
    Q_PROPERTY(bool showsMenuBarRow READ showsMenuBarRow CONSTANT)

public:
    // An unknown status with empty texts.
    ModelReadiness() : ModelReadiness(ModelReadinessStatus::unknown(), QString(), QString()) { }
    // label: the short state text; detail: the longer explanation or progress text, may be empty.
    ModelReadiness(const ModelReadinessStatus &status, const QString &label, const QString &detail);

    ModelReadinessStatus status() const { return m_status; }
    QString label() const { return m_label; }
    QString detail() const { return m_detail; }
    std::optional<double> progress() const { return m_progress; }
    bool isWorking() const { return m_isWorking; }
    bool isReady() const { return m_isReady; }
    bool needsDownload() const { return m_needsDownload; }
    bool failed() const { return m_failed; }
    bool canStartDownload() const { return m_canStartDownload; }
    bool showsMenuBarRow() const { return m_showsMenuBarRow; }

    bool operator==(const ModelReadiness &other) const = default;

private:
    QVariant progressValue() const { return m_progress ? QVariant(*m_progress) : QVariant(); }

    ModelReadinessStatus m_status;
    QString m_label;
    QString m_detail;
    std::optional<double> m_progress;
    bool m_isWorking = false;
    bool m_isReady = false;
    bool m_needsDownload = false;
    bool m_failed = false;
    bool m_canStartDownload = false;
    bool m_showsMenuBarRow = false;
};

Q_DECLARE_METATYPE(ModelReadiness)
