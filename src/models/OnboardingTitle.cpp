/*
 * Scans the title once from left to right, with position standing just behind the last text
 * consumed.
 */
#include "models/OnboardingTitle.h"

QList<OnboardingTitleRun> onboardingTitle(const QString &text)
{
    static const QChar open(0x00AB);
    static const QChar close(0x00BB);
    QList<OnboardingTitleRun> runs;
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype start = text.indexOf(open, position);
        if (start < 0) {
            runs.append({text.mid(position), OnboardingTitleRun::Style::base});
            break;
        }
        if (start > position)
            runs.append({text.mid(position, start - position), OnboardingTitleRun::Style::base});
        // For "Hi «Bo»!" start is 3 and end is 6, so the brand run is mid(4, 2), "Bo", and the
        // scan resumes at 7 with "!".
        const qsizetype end = text.indexOf(close, start + 1);
        if (end < 0) {
            // An unclosed marker: the rest is plain text (possibly empty).
            if (start + 1 < text.size())
                runs.append({text.mid(start + 1), OnboardingTitleRun::Style::base});
            break;
        }
        // Adjacent markers give an empty brand run; only base runs are checked for length.
        runs.append({text.mid(start + 1, end - start - 1), OnboardingTitleRun::Style::brand});
        position = end + 1;
    }
    return runs;
}
