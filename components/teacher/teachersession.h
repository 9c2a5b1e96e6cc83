#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVector3D>

// What the teacher works with: the machine context it was given, the quick-teach part and the
// repository from the product's settings, and the names a report carries.
class TeacherSession
{
public:
    static constexpr int StateReady = 7;

    // Reads the settings and asks the context for its machine and user.
    static TeacherSession read(QObject *context);

    QString quickTeachInfo; // the quick-teach part's partinfo.ini
    QString repositoryRoot;
    QString machineName;
    QString operatorName;
    QPointer<QObject> context;

    // The machine's state, 0 when the context cannot say.
    int machineState() const;
    bool machineReady() const { return machineState() == StateReady; }
    enum Probing { Probed, Refused, NoProbing };
    // Lets the machine touch the points (part coordinates). Refused when the machine cannot
    // now; NoProbing when the context does not move the machine for the teacher at all.
    Probing probe(const QList<QVector3D> &points) const;
};
