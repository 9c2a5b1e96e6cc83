#pragma once

#include "partprogram.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QVector3D>

#include <optional>
#include <utility>

// One row of a measurement report: a value of a feature against its nominal and, when the
// program gives one, its tolerance.
struct ReportRow
{
    QString feature;
    QString row; // "DI", "DS", "PE", ...
    double nominal = 0;
    double actual = 0;
    bool toleranced = false;
    double plus = 0;
    double minus = 0;

    double deviation() const { return actual - nominal; }
    // How far the value lies outside its tolerance (negative below it); 0 inside.
    double outOfTolerance() const;
};

// A simulated run of a compiled part program on the machine: each feature comes out near its
// nominal with a machine's spread, relations are worked out from the measured features where
// they can be, and the tolerances give the report's rows.
class PartRun
{
public:
    explicit PartRun(const QList<PartStep> &steps,
                     quint32 seed = QRandomGenerator::global()->generate());

    qsizetype stepCount() const { return m_steps.size(); }
    const PartStep &step(qsizetype i) const { return m_steps[i]; }
    // The touch points of a feature step, in part coordinates; empty for other steps.
    QList<QVector3D> probePoints(qsizetype i) const;
    // Measures step i; what was measured, as a line for the operator ("" for other steps).
    QString execute(qsizetype i);
    // The report's rows for the steps executed so far, feature by feature in program order.
    QList<ReportRow> rows() const;
    bool inches() const;

    struct Header
    {
        QString part;
        QString drawing;
        QString revision;
        QString machine;
        QString operatorName;
        QDateTime measured;
    };
    QString report(const Header &header) const;

private:
    double noise(double limit);
    double formValue(double limit);
    // The tolerance the program gives a feature's row, if any: (plus, minus).
    std::optional<std::pair<double, double>> toleranceOf(const QString &sFeature,
                                                         const QString &sRow) const;

    QList<PartStep> m_steps;
    QRandomGenerator m_random;
    QHash<QString, QHash<QString, double>> m_actual; // feature -> value name -> actual
    QList<qsizetype> m_executed;
};
