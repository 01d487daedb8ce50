/*
 * Turns the store's statistics into finished texts and bar descriptions for the home page.
 * recompute is the one place that fills the members: it runs on construction, for a new store, and
 * when the entries, the language or the text bundle change. The getters hand out what it left, and
 * the static helpers work from their arguments, apart from the texts and colours they look up.
 */
#include "ui/dashboard/home/HomeViewModel.h"

#include "core/stats/MilestoneEngine.h"
#include "support/AppLanguage.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "ui/StoreFollowing.h"
#include "ui/dashboard/home/HomeFormat.h"
#include "ui/theme/Quib.h"

#include <QLocale>
#include <QVariantMap>

#include <algorithm>
#include <charconv>

HomeViewModel::HomeViewModel(QObject *parent) : QObject(parent)
{
    connect(&LocalizationManager::shared(), &LocalizationManager::languageChanged, this,
            &HomeViewModel::recompute);
    // The captions are stored as translated texts, so a changed bundle must refresh them even if
    // the language stays the same.
    connect(&LocalizationManager::shared(), &LocalizationManager::bundleChanged, this,
            &HomeViewModel::recompute);
    // Without a store yet, this gives every property its zero reading before QML binds to it.
    recompute();
}

void HomeViewModel::setStore(TranscriptionStore *store)
{
    if (!followStore(this, m_store, store, &TranscriptionStore::entriesChanged,
                     &HomeViewModel::recompute))
        return;
    recompute();
    Q_EMIT storeChanged();
}

void HomeViewModel::recompute()
{
    TranscriptionStore *store = m_store;
    const qint64 wordsTotal = store ? store->wordsTotal() : 0;
    const qint64 speechMs = store ? store->totalSpeechMs() : 0;
    // With a store, the date line follows the store's own clock and calendar zone; the system's
    // serve only when there is none.
    const QDateTime now = store ? store->now() : QDateTime::currentDateTime();
    const QTimeZone zone = store ? store->calendar().timeZone() : QTimeZone::systemTimeZone();
    const std::optional<QString> code =
            localeCode(currentResolvedAppLanguage(SettingsStore::standard()));

    m_crumb = crumbText(now, zone, code.value_or(QStringLiteral("de")));
    m_speedFactor = speedFactorText(wordsTotal, speechMs);
    m_todayWords = HomeFormat::grouped(store ? store->wordsToday() : 0);
    m_todayDictations = QString::number(store ? store->dictationsToday() : 0);
    m_todayActive = HomeFormat::duration(store ? store->speechMsToday() : 0);
    m_timeSaved = HomeFormat::duration(store ? store->timeSavedMs() : 0);
    m_wordsTotal = HomeFormat::compact(wordsTotal);
    m_wordsCaption = wordsCaptionText(wordsTotal);
    m_streak = store ? store->streak() : 0;
    m_streakUnit = L(streakUnitKey(m_streak));
    m_streakBars = streakChain(m_streak);
    m_milestone = MilestoneProgressView(MilestoneEngine::progress(wordsTotal));
    // Sent once after all members are set, so a binding that reads several figures sees them from
    // the same pass.
    Q_EMIT figuresChanged();
}

QVariantList HomeViewModel::streakBars() const
{
    QVariantList bars;
    for (const StreakBar &bar : m_streakBars)
        bars.append(QVariantMap{{QStringLiteral("height"), bar.height},
                                {QStringLiteral("fill"), bar.fill},
                                {QStringLiteral("inStreak"), bar.inStreak},
                                {QStringLiteral("outlined"), bar.outlined}});
    return bars;
}

QString HomeViewModel::speedFactorText(qint64 words, qint64 speechMs)
{
    const QString none = QStringLiteral("—");
    const double minutes = double(speechMs) / 60000.0;
    if (minutes <= 0)
        return none;
    // Time needed to type the words over time spoken: 1000 words take 25 minutes at 40 a minute,
    // and spoken in 450000 ms (7.5 minutes) they give 3.33, shown as "3,3×".
    const double factor = (double(words) / 40.0) / minutes;
    // Tested before rounding: 0.96 gives the dash, although one decimal would show it as 1.0.
    if (!(factor >= 1))
        return none;
    // std::to_chars ignores the C locale, which Qt sets from the environment.
    char digits[64];
    // The largest factor, about 2^63 words in 1 ms, has 23 digits before the point, so the buffer
    // has room to spare.
    const std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), factor,
                                                       std::chars_format::fixed, 1);
    if (written.ec != std::errc())
        return none;
    // to_chars writes no terminating zero; the length comes from the end pointer.
    QString text = QString::fromLatin1(digits, written.ptr - digits);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text + QChar(0x00D7);
}

QList<StreakBar> HomeViewModel::streakChain(int streak)
{
    constexpr int count = 12;
    // With 0 days no bar is in the streak, so the division by days below is not reached.
    const int days = std::clamp(streak, 0, count);
    QList<StreakBar> bars;
    for (int index = 0; index < count; ++index) {
        const int daysAgo = count - 1 - index;
        const bool today = index == count - 1;
        StreakBar bar;
        bar.inStreak = daysAgo < days;
        bar.outlined = today;
        if (bar.inStreak) {
            // Rises towards today: for a streak of 3, the bars 2, 1 and 0 days ago get t = 1/3,
            // 2/3 and 1, heights of about 8.7, 12.3 and 16, and the first an alpha of 0.57.
            const double t = 1.0 - double(daysAgo) / double(days);
            bar.height = 5 + 11 * t;
            if (today) {
                bar.fill = Quib::brandMint();
            } else {
                bar.fill = Quib::brandPrimary();
                bar.fill.setAlphaF(float(0.42 + 0.45 * t));
            }
        } else {
            // Lower than any streak bar, which is above 5. Today's bar stays outlined here too.
            bar.height = 4;
            bar.fill = Quib::heatmapLevels().first();
        }
        bars.append(bar);
    }
    return bars;
}

QString HomeViewModel::crumbText(const QDateTime &now, const QTimeZone &zone,
                                 const QString &localeCode)
{
    const QLocale locale(localeCode);
    return locale.toString(now.toTimeZone(zone).date(), QStringLiteral("dddd · d. MMMM")).toUpper();
}

QString HomeViewModel::streakUnitKey(int streak)
{
    // Zero takes the plural key.
    return streak == 1 ? QStringLiteral("home.stats.streak.day")
                       : QStringLiteral("home.stats.streak.days");
}

QString HomeViewModel::wordsCaptionText(qint64 wordsTotal)
{
    const MilestoneProgress progress = MilestoneEngine::progress(wordsTotal);
    // This check also guards the dereference of nextThreshold below.
    if (!progress.nextThreshold)
        return L(QStringLiteral("home.stats.words.allreached"));
    return L(QStringLiteral("home.stats.words.remaining"), HomeFormat::grouped(progress.remaining),
             MilestoneEngine::label(*progress.nextThreshold));
}
