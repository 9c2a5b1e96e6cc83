#include "partrun.h"

#include <QLocale>
#include <QtMath>

namespace {

// A good machine's spread: positions and sizes in mm, angles in degrees.
constexpr double PositionSpread = 0.008;
constexpr double SizeSpread = 0.012;
constexpr double AngleSpread = 0.15;
constexpr double FormSpread = 0.025;
// How much of its tolerance a toleranced value uses at most, before the form errors' excess.
constexpr double ToleranceUse = 0.8;

bool isFormRow(const QString &row)
{
    static const QStringList forms = {QStringLiteral("PE"),
                                      QStringLiteral("PA"),
                                      QStringLiteral("AN"),
                                      QStringLiteral("RO"),
                                      QStringLiteral("FM"),
                                      QStringLiteral("FL"),
                                      QStringLiteral("CY"),
                                      QStringLiteral("ST")};
    return forms.contains(row);
}

// The value of a feature that a report row shows.
QString valueOf(const QString &row, const PartStep &feature)
{
    if (row == QLatin1String("DI"))
        return QStringLiteral("D");
    if (row == QLatin1String("DS"))
        return feature.has(QStringLiteral("W")) ? QStringLiteral("W") : QStringLiteral("DS");
    return row;
}

QString formatted(double value)
{
    return QString::number(value, 'f', 4);
}

} // namespace

double ReportRow::outOfTolerance() const
{
    if (!toleranced)
        return 0;
    if (actual > nominal + plus)
        return actual - (nominal + plus);
    if (actual < nominal + minus)
        return actual - (nominal + minus);
    return 0;
}

PartRun::PartRun(const QList<PartStep> &steps, quint32 seed)
    : m_steps(steps)
    , m_random(seed)
{}

double PartRun::noise(double limit)
{
    return (m_random.generateDouble() * 2 - 1) * limit;
}

double PartRun::formValue(double limit)
{
    return m_random.generateDouble() * limit;
}

std::optional<std::pair<double, double>> PartRun::toleranceOf(const QString &sFeature,
                                                              const QString &sRow) const
{
    for (const PartStep &t : m_steps) {
        if (t.kind == PartStep::Tolerance && t.name().compare(sFeature, Qt::CaseInsensitive) == 0
            && t.words.value(0).compare(sRow, Qt::CaseInsensitive) == 0) {
            return std::make_pair(QLocale::c().toDouble(t.words.value(1)),
                                  QLocale::c().toDouble(t.words.value(2)));
        }
    }
    return std::nullopt;
}

bool PartRun::inches() const
{
    for (const PartStep &s : m_steps) {
        if (s.keyword == QLatin1String("UNITS"))
            return s.words.value(0).compare(QLatin1String("Inch"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

QList<QVector3D> PartRun::probePoints(qsizetype i) const
{
    const PartStep &s = m_steps[i];
    if (s.kind != PartStep::Feature)
        return {};
    const QVector3D c(float(s.value(QStringLiteral("X"))),
                      float(s.value(QStringLiteral("Y"))),
                      float(s.value(QStringLiteral("Z"))));
    const int count = qBound(1, s.points(4), 12);
    const float r = float(
            qMax(s.value(QStringLiteral("D"), s.value(QStringLiteral("W"), 20.0)) / 2, 2.0));
    QList<QVector3D> points;
    for (int k = 0; k < count; ++k) {
        const double a = 2 * M_PI * k / count;
        points.append(c + QVector3D(float(qCos(a)) * r, float(qSin(a)) * r, 0));
    }
    return points;
}

QString PartRun::execute(qsizetype i)
{
    const PartStep &s = m_steps[i];
    if (!m_executed.contains(i))
        m_executed.append(i);
    QHash<QString, double> actual;
    if (s.kind == PartStep::Feature) {
        for (auto it = s.values.cbegin(); it != s.values.cend(); ++it) {
            const QString &key = it.key();
            double spread = PositionSpread;
            if (key == QLatin1String("D") || key == QLatin1String("W"))
                spread = SizeSpread;
            else if (key == QLatin1String("A"))
                spread = AngleSpread;
            else if (key == QLatin1String("I") || key == QLatin1String("J")
                     || key == QLatin1String("K"))
                spread = 0.0002;
            // A toleranced size is made to its tolerance: mostly inside, now and then not.
            const QString row = key == QLatin1String("D")   ? QStringLiteral("DI")
                                : key == QLatin1String("W") ? QStringLiteral("DS")
                                                            : key;
            double centre = 0;
            if (const auto tol = toleranceOf(s.name(), row)) {
                centre = (tol->first + tol->second) / 2;
                spread = (tol->first - tol->second) / 2 * ToleranceUse;
            }
            actual.insert(key, it.value() + centre + noise(spread));
        }
        for (const char *form : {"FM", "RO"}) {
            const QString row = QLatin1String(form);
            const auto tol = toleranceOf(s.name(), row);
            actual.insert(row, formValue(tol ? tol->first * ToleranceUse * 1.5 : FormSpread / 2));
        }
    } else if (s.kind == PartStep::Relation) {
        const QHash<QString, double> a = m_actual.value(s.names.value(1).toUpper());
        const QHash<QString, double> b = m_actual.value(s.names.value(2).toUpper());
        const auto centre = [](const QHash<QString, double> &f) {
            return QVector3D(float(f.value(QStringLiteral("X"))),
                             float(f.value(QStringLiteral("Y"))),
                             float(f.value(QStringLiteral("Z"))));
        };
        if (s.keyword == QLatin1String("DISTANCE")) {
            // The distance of the measured centres where both have one, else about the nominal.
            const bool centres = a.contains(QStringLiteral("X")) && b.contains(QStringLiteral("X"));
            actual.insert(QStringLiteral("DS"),
                          centres ? double((centre(a) - centre(b)).length())
                                  : s.value(QStringLiteral("DS")) + noise(SizeSpread));
        } else if (s.keyword == QLatin1String("ANGLE")) {
            actual.insert(QStringLiteral("A"), s.value(QStringLiteral("A")) + noise(AngleSpread));
        } else {
            const QString row = s.keyword == QLatin1String("PARALLELISM") ? QStringLiteral("PA")
                                : s.keyword == QLatin1String("PERPENDICULARITY")
                                        ? QStringLiteral("PE")
                                        : QStringLiteral("AN");
            const auto tol = toleranceOf(s.name(), row);
            actual.insert(row, formValue(tol ? tol->first * ToleranceUse * 1.5 : FormSpread));
        }
    } else {
        return QString();
    }
    m_actual.insert(s.name().toUpper(), actual);

    QStringList shown;
    for (const char *key : {"X", "Y", "Z", "D", "W", "DS", "A", "PA", "PE", "AN"}) {
        const QString k = QLatin1String(key);
        if (actual.contains(k))
            shown << QStringLiteral("%1 %2").arg(k, formatted(actual.value(k)));
    }
    return shown.join(QStringLiteral("   "));
}

QList<ReportRow> PartRun::rows() const
{
    QList<ReportRow> rows;
    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        const PartStep &f = m_steps[i];
        if ((f.kind != PartStep::Feature && f.kind != PartStep::Relation)
            || !m_executed.contains(i))
            continue;
        const QHash<QString, double> actual = m_actual.value(f.name().toUpper());
        bool toleranced = false;
        for (qsizetype t = 0; t < m_steps.size(); ++t) {
            const PartStep &tol = m_steps[t];
            if (tol.kind != PartStep::Tolerance || !m_executed.contains(t)
                || tol.name().compare(f.name(), Qt::CaseInsensitive) != 0) {
                continue;
            }
            const QString row = tol.words.value(0).toUpper();
            const QString value = valueOf(row, f);
            ReportRow r;
            r.feature = f.name();
            r.row = row;
            r.nominal = isFormRow(row) ? 0 : f.value(value);
            r.actual = actual.value(value, r.nominal);
            r.toleranced = true;
            r.plus = QLocale::c().toDouble(tol.words.value(1));
            r.minus = QLocale::c().toDouble(tol.words.value(2));
            rows.append(r);
            toleranced = true;
        }
        // A size without a tolerance is still reported, for the record.
        if (!toleranced && f.kind == PartStep::Feature
            && (f.has(QStringLiteral("D")) || f.has(QStringLiteral("W")))) {
            const QString row
                    = f.has(QStringLiteral("D")) ? QStringLiteral("DI") : QStringLiteral("DS");
            const QString value = valueOf(row, f);
            rows.append({f.name(), row, f.value(value), actual.value(value), false, 0, 0});
        }
    }
    return rows;
}

QString PartRun::report(const Header &header) const
{
    const QList<ReportRow> table = rows();
    int width = 7;
    for (const ReportRow &r : table)
        width = qMax(width, int(r.feature.size()));
    width += 2;
    QString drawing = header.drawing;
    if (!header.revision.isEmpty())
        drawing += (drawing.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("rev ")
                   + header.revision;
    QString out;
    out += QStringLiteral("Part      %1%2\n")
                   .arg(header.part,
                        drawing.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(drawing));
    out += QStringLiteral("Measured  %1, %2\n")
                   .arg(header.measured.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                        header.machine);
    out += QStringLiteral("Operator  %1\n").arg(header.operatorName);
    out += QStringLiteral("Units     %1\n\n")
                   .arg(inches() ? QStringLiteral("in") : QStringLiteral("mm"));
    const auto number = [](double v, int w) {
        return QString::number(v, 'f', 4).rightJustified(w);
    };
    out += QStringLiteral("Feature").leftJustified(width) + QStringLiteral("Row  ")
           + QStringLiteral("  Nominal     Actual      +Tol      -Tol       Dev       Out\n");
    for (const ReportRow &r : table) {
        QString line = r.feature.leftJustified(width) + r.row.leftJustified(5)
                       + number(r.nominal, 9) + number(r.actual, 11);
        if (r.toleranced) {
            line += number(r.plus, 10) + number(r.minus, 10) + number(r.deviation(), 10);
            if (r.outOfTolerance() != 0)
                line += number(r.outOfTolerance(), 10);
        }
        out += line + u'\n';
    }
    return out;
}
