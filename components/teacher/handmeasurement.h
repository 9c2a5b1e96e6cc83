#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QVector3D>

// A feature taught by hand on the quick-teach part: where the operator probed it, what came
// out, and the program step that measures it again.
struct TaughtFeature
{
    QString name;
    QString type;    // "Circle"
    QString keyword; // "CIRCLE"
    QVector3D centre;
    double size = 0; // diameter, 0 for features without one
    double form = 0; // form error
    int points = 0;
    QList<QVector3D> touches; // part coordinates

    QString stepText() const;
};

// The simulated operator with the joystick: each measurement finds a feature of the asked type
// somewhere on the part, as the probe's touches describe it.
class HandMeasurement
{
public:
    explicit HandMeasurement(quint32 seed = QRandomGenerator::global()->generate());

    static QStringList types();
    // A feature of the type ("Circle", ...) named after it and not after any of usedNames.
    TaughtFeature measure(const QString &sType, const QStringList &usedNames);

private:
    double between(double low, double high);

    QRandomGenerator m_random;
};
