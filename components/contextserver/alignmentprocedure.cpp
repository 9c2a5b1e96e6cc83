#include "alignmentprocedure.h"

#include "partprogram.h"

#include <QSet>
#include <QtMath>

namespace {

constexpr float Standoff = 5.0f; // mm between the approach point and the surface

// Points around a circle in the XY plane; the probe comes from inside (a bore).
QList<AlignmentProcedure::Touch> aroundCircle(const QVector3D &centre, double diameter, int count)
{
    QList<AlignmentProcedure::Touch> touches;
    const float r = float(diameter / 2);
    const float inner = qMax(r - Standoff, r / 2);
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        const QVector3D dir(float(qCos(a)), float(qSin(a)), 0);
        touches.append({centre + dir * inner, centre + dir * r});
    }
    return touches;
}

// Four points on the equator and one on top; the probe comes from outside.
QList<AlignmentProcedure::Touch> onSphere(const QVector3D &centre, double diameter)
{
    QList<AlignmentProcedure::Touch> touches;
    const float r = float(diameter / 2);
    const QVector3D dirs[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    for (const QVector3D &dir : dirs)
        touches.append({centre + dir * (r + Standoff), centre + dir * r});
    return touches;
}

// Points spread over a square of the plane around its centre; the probe comes along the normal.
QList<AlignmentProcedure::Touch>
onPlane(const QVector3D &centre, QVector3D normal, float half, int count)
{
    normal.normalize();
    QVector3D u = QVector3D::crossProduct(normal, QVector3D(0, 0, 1));
    if (u.lengthSquared() < 1e-6f)
        u = QVector3D(1, 0, 0);
    u.normalize();
    const QVector3D v = QVector3D::crossProduct(normal, u).normalized();
    const QVector3D corners[] = {-u - v, u - v, u + v, -u + v};
    QList<AlignmentProcedure::Touch> touches;
    for (int i = 0; i < count; ++i) {
        const QVector3D p = centre + corners[i % 4] * half * (i < 4 ? 1.0f : 0.5f);
        touches.append({p + normal * Standoff, p});
    }
    return touches;
}

// Points along a line through the centre; the probe comes from the side the normal points to.
QList<AlignmentProcedure::Touch> alongLine(const QVector3D &centre,
                                           const QVector3D &direction,
                                           const QVector3D &towards,
                                           float half,
                                           int count)
{
    QList<AlignmentProcedure::Touch> touches;
    for (int i = 0; i < count; ++i) {
        const float t = count > 1 ? -half + 2 * half * i / (count - 1) : 0;
        const QVector3D p = centre + direction.normalized() * t;
        touches.append({p + towards.normalized() * Standoff, p});
    }
    return touches;
}

QVector3D vectorOf(const PartStep &step, const QVector3D &fallback)
{
    if (!step.has(QStringLiteral("I")) && !step.has(QStringLiteral("J"))
        && !step.has(QStringLiteral("K")))
        return fallback;
    const QVector3D v(float(step.value(QStringLiteral("I"))),
                      float(step.value(QStringLiteral("J"))),
                      float(step.value(QStringLiteral("K"))));
    return v.lengthSquared() > 1e-9f ? v.normalized() : fallback;
}

QString typeName(const QString &keyword)
{
    return keyword.left(1) + keyword.mid(1).toLower();
}

} // namespace

AlignmentProcedure AlignmentProcedure::fixture(const QVector3D &tableCentre)
{
    AlignmentProcedure p;
    p.title = QStringLiteral("Fixture Alignment");
    p.instructions = QStringLiteral(
            "Clamp the fixture plate on the middle of the table with its three reference spheres "
            "clean and free. Then press Measure: the machine probes each sphere and sets up the "
            "fixture coordinate system.");
    const QVector3D spheres[] = {{-110, -60, 60}, {110, -60, 60}, {0, 70, 60}};
    for (int i = 0; i < 3; ++i) {
        Feature f;
        f.name = QStringLiteral("S%1").arg(i + 1);
        f.type = QStringLiteral("Sphere");
        f.centre = tableCentre + spheres[i];
        f.size = 25.0;
        f.touches = onSphere(f.centre, f.size);
        p.features.append(f);
    }
    return p;
}

AlignmentProcedure AlignmentProcedure::userAlignment(const QVector3D &tableCentre)
{
    AlignmentProcedure p;
    p.title = QStringLiteral("User Alignment");
    p.instructions = QStringLiteral(
            "Place the part on the middle of the table, its top face up and its front edge "
            "roughly parallel to the machine's X axis. Then press Measure: the machine probes "
            "the top face, the front edge and the left side (3-2-1).");
    const QVector3D top = tableCentre + QVector3D(0, 0, 60);
    Feature plane{QStringLiteral("A"), QStringLiteral("Plane"), top, 0, {}};
    plane.touches = onPlane(top, QVector3D(0, 0, 1), 60, 4);
    const QVector3D front = tableCentre + QVector3D(0, -60, 30);
    Feature line{QStringLiteral("B"), QStringLiteral("Line"), front, 0, {}};
    line.touches = alongLine(front, QVector3D(1, 0, 0), QVector3D(0, -1, 0), 70, 2);
    const QVector3D side = tableCentre + QVector3D(-100, 0, 30);
    Feature point{QStringLiteral("C"), QStringLiteral("Point"), side, 0, {}};
    point.touches = {{side + QVector3D(-Standoff, 0, 0), side}};
    p.features = {plane, line, point};
    return p;
}

std::optional<AlignmentProcedure> AlignmentProcedure::fromPartProgram(const QString &sInfoFile,
                                                                      const QVector3D &tableCentre,
                                                                      QString *error)
{
    PartProgram part;
    if (!part.load(sInfoFile, error))
        return std::nullopt;
    const QList<PartStep> steps = part.readProgram(error);
    if (steps.isEmpty())
        return std::nullopt;
    QSet<QString> aligned;
    for (const PartStep &step : steps) {
        if (step.kind == PartStep::Align) {
            for (const QString &name : step.names)
                aligned.insert(name.toUpper());
        }
    }
    if (aligned.isEmpty()) {
        if (error)
            *error = QStringLiteral(
                             "The part program %1 has no ALIGN step to take the alignment from.")
                             .arg(part.name());
        return std::nullopt;
    }

    AlignmentProcedure p;
    p.title = QStringLiteral("User Alignment: %1").arg(part.name());
    p.instructions = QStringLiteral("Place the part %1 on the middle of the table as its program "
                                    "expects. Then press Measure: the machine probes the features "
                                    "that the program aligns on.")
                             .arg(part.name());
    const QVector3D origin = tableCentre + QVector3D(0, 0, 100);
    for (const PartStep &step : steps) {
        if (step.kind != PartStep::Feature || !aligned.contains(step.name().toUpper()))
            continue;
        Feature f;
        f.name = step.name();
        f.type = typeName(step.keyword);
        f.centre = origin
                   + QVector3D(float(step.value(QStringLiteral("X"))),
                               float(step.value(QStringLiteral("Y"))),
                               float(step.value(QStringLiteral("Z"))));
        const int points = qBound(1, step.points(4), 12);
        const QString &k = step.keyword;
        if (k == QLatin1String("CIRCLE") || k == QLatin1String("CYLINDER")
            || k == QLatin1String("ELLIPSE") || k == QLatin1String("CONE")) {
            f.size = step.value(QStringLiteral("D"), 20.0);
            f.touches = aroundCircle(f.centre, f.size, qMax(points, 3));
        } else if (k == QLatin1String("SPHERE")) {
            f.size = step.value(QStringLiteral("D"), 20.0);
            f.touches = onSphere(f.centre, f.size);
        } else if (k == QLatin1String("PLANE")) {
            f.touches = onPlane(f.centre, vectorOf(step, QVector3D(0, 0, 1)), 20, qMax(points, 3));
        } else if (k == QLatin1String("LINE")) {
            const QVector3D dir = vectorOf(step, QVector3D(1, 0, 0));
            const QVector3D side = QVector3D::crossProduct(QVector3D(0, 0, 1), dir);
            f.touches = alongLine(f.centre,
                                  dir,
                                  side.lengthSquared() > 1e-6f ? -side : QVector3D(0, -1, 0),
                                  20,
                                  qMax(points, 2));
        } else if (k == QLatin1String("WIDTH")) {
            f.size = step.value(QStringLiteral("W"), 10.0);
            const float half = float(f.size / 2);
            f.touches = {
                    {f.centre + QVector3D(half - Standoff, 0, 0), f.centre + QVector3D(half, 0, 0)},
                    {f.centre + QVector3D(-half + Standoff, 0, 0),
                     f.centre + QVector3D(-half, 0, 0)}};
        } else {
            f.touches = {{f.centre + QVector3D(0, 0, Standoff), f.centre}};
        }
        p.features.append(f);
    }
    if (p.features.isEmpty()) {
        if (error)
            *error = QStringLiteral("The ALIGN steps of the part program %1 name no feature that "
                                    "the probe can measure.")
                             .arg(part.name());
        return std::nullopt;
    }
    return p;
}

int AlignmentProcedure::touchCount() const
{
    int n = 0;
    for (const Feature &f : features)
        n += int(f.touches.size());
    return n;
}

void AlignmentProcedure::place(const QVector3D &pivot,
                               double rotationDegrees,
                               const QVector3D &shift)
{
    const float c = float(qCos(qDegreesToRadians(rotationDegrees)));
    const float s = float(qSin(qDegreesToRadians(rotationDegrees)));
    const auto move = [&](const QVector3D &v) {
        const QVector3D d = v - pivot;
        return pivot + QVector3D(c * d.x() - s * d.y(), s * d.x() + c * d.y(), d.z()) + shift;
    };
    for (Feature &f : features) {
        f.centre = move(f.centre);
        for (Touch &t : f.touches) {
            t.approach = move(t.approach);
            t.touch = move(t.touch);
        }
    }
}

QList<SimulatedController::Move> AlignmentProcedure::moves(int iFeature, float safeZ) const
{
    QList<SimulatedController::Move> list;
    if (iFeature < 0 || iFeature >= features.size())
        return list;
    const QList<Touch> &touches = features[iFeature].touches;
    if (touches.isEmpty())
        return list;
    const QVector3D first = touches.first().approach;
    list.append({QVector3D(first.x(), first.y(), safeZ), false});
    for (const Touch &t : touches) {
        list.append({t.approach, false});
        list.append({t.touch, true});
        list.append({t.approach, false});
    }
    const QVector3D last = touches.last().approach;
    list.append({QVector3D(last.x(), last.y(), safeZ), false});
    return list;
}

float AlignmentProcedure::highestPoint() const
{
    float z = 0;
    for (const Feature &f : features) {
        for (const Touch &t : f.touches)
            z = qMax(z, qMax(t.approach.z(), t.touch.z()));
    }
    return z;
}
