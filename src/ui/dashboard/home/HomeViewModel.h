#pragma once

#include "storage/TranscriptionStore.h"
#include "ui/dashboard/home/MilestoneProgressView.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QVariantList>

// One bar of the streak chain, the rightmost standing for today.
struct StreakBar
{
    double height = 4;
    QColor fill;
    bool inStreak = false;
    bool outlined = false;
};

// Every figure of the home page as text, computed afresh from the store at each change of its
// entries or of the interface language, each statistic read once per change. The page follows
// the day only when something changes or it is built again, never on a timer:
//
//     HomeViewModel { id: home; store: transcriptionStore }
//     text: home.speedFactor
class HomeViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TranscriptionStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString crumb READ crumb NOTIFY figuresChanged)
    Q_PROPERTY(QString speedFactor READ speedFactor NOTIFY figuresChanged)
    Q_PROPERTY(QString todayWords READ todayWords NOTIFY figuresChanged)
    Q_PROPERTY(QString todayDictations READ todayDictations NOTIFY figuresChanged)
    Q_PROPERTY(QString todayActive READ todayActive NOTIFY figuresChanged)
    Q_PROPERTY(QString timeSaved READ timeSaved NOTIFY figuresChanged)
    Q_PROPERTY(QString wordsTotal READ wordsTotal NOTIFY figuresChanged)
    Q_PROPERTY(QString wordsCaption READ wordsCaption NOTIFY figuresChanged)
    Q_PROPERTY(int streak READ streak NOTIFY figuresChanged)
    Q_PROPERTY(QString streakUnit READ streakUnit NOTIFY figuresChanged)
    // [{height, fill, inStreak, outlined}], oldest day first.
    Q_PROPERTY(QVariantList streakBars READ streakBars NOTIFY figuresChanged)
    Q_PROPERTY(MilestoneProgressView milestone READ milestone NOTIFY figuresChanged)

public:
    explicit HomeViewModel(QObject *parent = nullptr);

    TranscriptionStore *store() const { return m_store; }
    void setStore(TranscriptionStore *store);

    QString crumb() const { return m_crumb; }
    QString speedFactor() const { return m_speedFactor; }
    QString todayWords() const { return m_todayWords; }
    QString todayDictations() const { return m_todayDictations; }
    QString todayActive() const { return m_todayActive; }
    QString timeSaved() const { return m_timeSaved; }
    QString wordsTotal() const { return m_wordsTotal; }
    QString wordsCaption() const { return m_wordsCaption; }
    int streak() const { return m_streak; }
    QString streakUnit() const { return m_streakUnit; }
    QVariantList streakBars() const;
    MilestoneProgressView milestone() const { return m_milestone; }

    // How many times faster than typing at 40 words a minute: "3,3×"; "—" without speaking
    // time or below 1. One decimal as printf rounds it, whatever the process's C locale says.
    static QString speedFactorText(qint64 words, qint64 speechMs);
    // Twelve bars from the streak alone; a streak longer than twelve days fills them all.
    static QList<StreakBar> streakChain(int streak);
    // "FREITAG · 14. MÄRZ": the day of `now` in `zone`, named in the language of `localeCode`.
    static QString crumbText(const QDateTime &now, const QTimeZone &zone, const QString &localeCode);
    // The key of the unit after the streak number.
    static QString streakUnitKey(int streak);
    // The caption under the word total: the words still missing to the next milestone and its
    // label, or that every milestone is reached.
    static QString wordsCaptionText(qint64 wordsTotal);

Q_SIGNALS:
    void storeChanged();
    void figuresChanged();

private:
    void recompute();

    QPointer<TranscriptionStore> m_store;
    QString m_crumb;
    QString m_speedFactor;
    QString m_todayWords;
    QString m_todayDictations;
    QString m_todayActive;
    QString m_timeSaved;
    QString m_wordsTotal;
    QString m_wordsCaption;
    int m_streak = 0;
    QString m_streakUnit;
    QList<StreakBar> m_streakBars;
    MilestoneProgressView m_milestone;
};
