#pragma once

#include "storage/TranscriptionEntry.h"
#include "storage/TranscriptionStore.h"
#include "support/Calendar.h"

#include <QAbstractListModel>
#include <QPointer>

#include <optional>

// The weekly chart's figures: one row per calendar week, oldest first, the last the current
// week, with its number in the calendar that cut the weeks, whether it is the current week and
// its bar's height; and over all rows the largest week, the average, this week and its change
// against the previous week. From QML it follows a store:
//
//     WeeklyChartModel { store: transcriptionStore; weekCount: 8; chartHeight: 110 }
class WeeklyChartModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(TranscriptionStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int weekCount READ weekCount WRITE setWeekCount NOTIFY weekCountChanged)
    Q_PROPERTY(double chartHeight READ chartHeight WRITE setChartHeight NOTIFY chartHeightChanged)
    Q_PROPERTY(int count READ count NOTIFY weeksChanged)
    Q_PROPERTY(qint64 maxValue READ maxValue NOTIFY weeksChanged)
    Q_PROPERTY(qint64 average READ average NOTIFY weeksChanged)
    Q_PROPERTY(QString averageText READ averageText NOTIFY weeksChanged)
    Q_PROPERTY(qint64 thisWeek READ thisWeek NOTIFY weeksChanged)
    Q_PROPERTY(QString thisWeekText READ thisWeekText NOTIFY weeksChanged)
    Q_PROPERTY(bool hasDelta READ hasDelta NOTIFY weeksChanged)
    Q_PROPERTY(QString deltaText READ deltaText NOTIFY weeksChanged)
    Q_PROPERTY(double averageOffset READ averageOffset NOTIFY geometryChanged)

public:
    enum Role {
        WeekStartRole = Qt::UserRole + 1,
        WordsRole,
        WeekNumberRole,
        CurrentRole,
        BarHeightRole,
    };
    Q_ENUM(Role)

    explicit WeeklyChartModel(QObject *parent = nullptr);

    // Shows these weeks, numbered in that calendar, and leaves any store.
    void setWeeks(QList<WeeklyWordCount> weeks, Calendar calendar);
    const QList<WeeklyWordCount> &weeks() const { return m_weeks; }

    TranscriptionStore *store() const { return m_store; }
    void setStore(TranscriptionStore *store);
    int weekCount() const { return m_weekCount; }
    void setWeekCount(int weekCount);
    double chartHeight() const { return m_chartHeight; }
    void setChartHeight(double chartHeight);

    int count() const { return int(m_weeks.size()); }
    // The largest week, at least 1.
    qint64 maxValue() const;
    // All weeks' words over their number, the current week included, the fraction dropped.
    qint64 average() const;
    QString averageText() const;
    qint64 thisWeek() const;
    QString thisWeekText() const;
    // The change of this week against the previous one in whole percent, halves away from
    // zero; none with fewer than two weeks, a previous week without words, or a change too
    // large for 64 bits.
    std::optional<qint64> deltaPercent() const;
    bool hasDelta() const { return deltaPercent().has_value(); }
    // "+13", "+0", "-13"; "" without a change.
    QString deltaText() const;
    // How far above the bottom the average line rests: chartHeight × average ÷ maxValue.
    double averageOffset() const;
    // chartHeight × words ÷ maxValue, at least 2.
    double barHeight(int row) const;
    int weekNumber(int row) const;
    bool isCurrentWeek(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void storeChanged();
    void weekCountChanged();
    void chartHeightChanged();
    void weeksChanged();
    void geometryChanged();

private:
    void readStore();
    void replaceWeeks(QList<WeeklyWordCount> weeks, Calendar calendar);

    QPointer<TranscriptionStore> m_store;
    QMetaObject::Connection m_storeConnection;
    int m_weekCount = 8;
    double m_chartHeight = 110;
    QList<WeeklyWordCount> m_weeks;
    Calendar m_calendar;
};
