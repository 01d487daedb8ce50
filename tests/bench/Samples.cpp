/*
 * Reduces repeated measurements to their fastest and middle values and prints the two as one
 * figure, with a dash when nothing was measured.
 */
#include "Samples.h"

#include <algorithm>

double Samples::min() const
{
    return m_values.isEmpty() ? 0.0 : *std::min_element(m_values.begin(), m_values.end());
}

double Samples::median() const
{
    if (m_values.isEmpty())
        return 0.0;
    QList<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype middle = sorted.size() / 2;
    // Values 4, 1, 3, 2 give middle 2 and (2 + 3) / 2 = 2.5.
    return sorted.size() % 2 ? sorted.at(middle) : (sorted.at(middle - 1) + sorted.at(middle)) / 2;
}

QString Samples::seconds() const
{
    if (m_values.isEmpty())
        return QStringLiteral("–");
    return QString::asprintf("%.2f / %.2f s", min(), median());
}

QString Samples::milliseconds() const
{
    if (m_values.isEmpty())
        return QStringLiteral("–");
    return QString::asprintf("%.0f / %.0f ms", min() * 1000, median() * 1000);
}
