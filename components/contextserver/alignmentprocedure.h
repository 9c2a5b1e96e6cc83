#pragma once

#include "simulatedcontroller.h"

#include <QList>
#include <QString>
#include <QVector3D>

#include <optional>

// What an alignment agent measures: the features of a fixture or a part, each with the
// points the probe touches, placed on the machine's table.
class AlignmentProcedure
{
public:
    struct Touch
    {
        QVector3D approach; // where the probing move starts, clear of the surface
        QVector3D touch;    // the surface point
    };

    struct Feature
    {
        QString name;
        QString type; // "Sphere", "Plane", ...
        QVector3D centre;
        double size = 0; // diameter or width in mm, 0 when it has none
        QList<Touch> touches;
    };

    QString title;
    QString instructions;
    QList<Feature> features;

    // Three reference spheres of the fixture plate on the table's centre.
    static AlignmentProcedure fixture(const QVector3D &tableCentre);
    // The 3-2-1 alignment of a block on the table: a plane on top, a line on its front, a
    // point on its left side.
    static AlignmentProcedure userAlignment(const QVector3D &tableCentre);
    // The features that a part program's ALIGN steps use, from its compiled program, with
    // the part's origin 100 mm above the table's centre.
    static std::optional<AlignmentProcedure>
    fromPartProgram(const QString &sInfoFile, const QVector3D &tableCentre, QString *error);

    int touchCount() const;
    // Moves the whole set-up as the operator placed it: turned about the vertical through
    // the pivot by the angle, then shifted.
    void place(const QVector3D &pivot, double rotationDegrees, const QVector3D &shift);
    // The moves that measure one feature, from and back to the safe height.
    QList<SimulatedController::Move> moves(int iFeature, float safeZ) const;
    // The highest point the probe touches.
    float highestPoint() const;
};
