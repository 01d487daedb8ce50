#pragma once

#include <QList>
#include <QString>

// Repeated measurements of one figure (seconds unless said otherwise).
class Samples
{
public:
    void add(double value) { m_values << value; }
    bool isEmpty() const { return m_values.isEmpty(); }
    qsizetype count() const { return m_values.size(); }
    double min() const;
    double median() const;

    // "min / median" in the unit: "0.41 / 0.44 s", "12 / 15 ms".
    QString seconds() const;
    QString milliseconds() const;

private:
    QList<double> m_values;
};
