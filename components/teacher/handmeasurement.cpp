#include "handmeasurement.h"

#include <QtMath>

namespace {

struct TypeInfo
{
    const char *type;
    const char *keyword;
    const char *prefix;
    int points;
};

constexpr TypeInfo Types[] = {
        {"Point", "POINT", "PNT", 1},
        {"Line", "LINE", "LIN", 2},
        {"Plane", "PLANE", "PLN", 4},
        {"Circle", "CIRCLE", "CIR", 4},
        {"Cylinder", "CYLINDER", "CYL", 8},
        {"Sphere", "SPHERE", "SPH", 5},
};

QString number(double value)
{
    // "-0.0000" reads oddly in a program.
    const QString text = QString::number(value, 'f', 4);
    return text == QLatin1String("-0.0000") ? QStringLiteral("0.0000") : text;
}

QString xyz(const QVector3D &c)
{
    return QStringLiteral("X=%1 Y=%2 Z=%3").arg(number(c.x()), number(c.y()), number(c.z()));
}

} // namespace

QString TaughtFeature::stepText() const
{
    const QString head = QStringLiteral("%1 \"%2\"").arg(keyword, name);
    if (keyword == QLatin1String("POINT"))
        return QStringLiteral("%1 NOMINAL %2").arg(head, xyz(centre));
    if (keyword == QLatin1String("LINE"))
        return QStringLiteral("%1 POINTS %2 NOMINAL %3 I=1 J=0 K=0")
                .arg(head)
                .arg(points)
                .arg(xyz(centre));
    if (keyword == QLatin1String("PLANE"))
        return QStringLiteral("%1 POINTS %2 NOMINAL %3 I=0 J=0 K=1")
                .arg(head)
                .arg(points)
                .arg(xyz(centre));
    if (keyword == QLatin1String("CIRCLE")) {
        return QStringLiteral("%1 POINTS %2 PLANE XY NOMINAL %3 D=%4")
                .arg(head)
                .arg(points)
                .arg(xyz(centre), number(size));
    }
    if (keyword == QLatin1String("CYLINDER")) {
        return QStringLiteral("%1 POINTS %2 NOMINAL %3 I=0 J=0 K=1 D=%4")
                .arg(head)
                .arg(points)
                .arg(xyz(centre), number(size));
    }
    return QStringLiteral("%1 POINTS %2 NOMINAL %3 D=%4")
            .arg(head)
            .arg(points)
            .arg(xyz(centre), number(size));
}

HandMeasurement::HandMeasurement(quint32 seed)
    : m_random(seed)
{}

QStringList HandMeasurement::types()
{
    QStringList list;
    for (const TypeInfo &t : Types)
        list << QLatin1String(t.type);
    return list;
}

double HandMeasurement::between(double low, double high)
{
    return low + m_random.generateDouble() * (high - low);
}

TaughtFeature HandMeasurement::measure(const QString &sType, const QStringList &usedNames)
{
    const TypeInfo *info = &Types[0];
    for (const TypeInfo &t : Types) {
        if (sType.compare(QLatin1String(t.type), Qt::CaseInsensitive) == 0)
            info = &t;
    }
    TaughtFeature f;
    f.type = QLatin1String(info->type);
    f.keyword = QLatin1String(info->keyword);
    f.points = info->points;
    for (int n = 1;; ++n) {
        f.name = QLatin1String(info->prefix) + QString::number(n);
        if (!usedNames.contains(f.name, Qt::CaseInsensitive))
            break;
    }

    // Sizes a part of this kind has: standard bores, bosses and reference balls.
    static const double bores[] = {6, 8, 10, 12, 16, 20, 25, 30};
    static const double cylinders[] = {20, 30, 40, 50, 62};
    static const double balls[] = {10, 16, 20, 25};
    const auto pick = [this](const double *values, int count) {
        return values[m_random.bounded(count)];
    };
    f.centre = QVector3D(float(between(-80, 80)), float(between(-60, 60)), 0);
    f.form = between(0.001, 0.012);
    const int kind = int(info - Types);
    switch (kind) {
    case 0: // point
        f.centre.setZ(float(between(-0.02, 0.02)));
        f.touches = {f.centre};
        break;
    case 1: // line along X on the front edge
        f.centre = QVector3D(float(between(-20, 20)), -60.0f + float(between(-0.03, 0.03)), -1.0f);
        f.touches = {f.centre + QVector3D(-20, 0, 0), f.centre + QVector3D(20, 0, 0)};
        break;
    case 2: // plane on the top face
        f.centre.setZ(float(between(-0.01, 0.01)));
        for (const QVector3D &corner :
             {QVector3D(-1, -1, 0), QVector3D(1, -1, 0), QVector3D(1, 1, 0), QVector3D(-1, 1, 0)})
            f.touches.append(f.centre + corner * 20);
        break;
    default: {
        double nominal = kind == 3   ? pick(bores, 8)
                         : kind == 4 ? pick(cylinders, 5)
                                     : pick(balls, 4);
        f.size = nominal + between(-0.015, 0.015);
        f.centre.setZ(kind == 3   ? -float(between(2, 12))
                      : kind == 4 ? -10.0f
                                  : float(f.size / 2 + 10));
        const int count = f.points;
        for (int k = 0; k < count; ++k) {
            const double a = 2 * M_PI * k / count;
            f.touches.append(
                    f.centre
                    + QVector3D(float(qCos(a) * f.size / 2), float(qSin(a) * f.size / 2), 0));
        }
        break;
    }
    }
    return f;
}
