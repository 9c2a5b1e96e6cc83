#include "teachersession.h"

#include "automation.h"
#include "regentry.h"
#include "shellerror.h"

#include <QDir>

TeacherSession TeacherSession::read(QObject *context)
{
    TeacherSession s;
    s.context = context;
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
    const QString quickTeach = reg.GetString(QStringLiteral("QuickTeach"));
    if (!quickTeach.isEmpty())
        s.quickTeachInfo = QDir(quickTeach).filePath(QStringLiteral("partinfo.ini"));
    s.repositoryRoot = reg.GetString(QStringLiteral("RepositoryRoot"));
    while (s.repositoryRoot.size() > 1 && s.repositoryRoot.endsWith(u'/'))
        s.repositoryRoot.chop(1);
    try {
        const QString machineKey = Automation::GetProperty(context, "MachineKey").toString();
        const QString userKey = Automation::GetProperty(context, "UserKey").toString();
        if (!machineKey.isEmpty() && reg.TestKey(machineKey)) {
            reg.OpenKey(machineKey);
            s.machineName = reg.GetString(QStringLiteral("Name"));
        }
        if (!userKey.isEmpty() && reg.TestKey(userKey)) {
            reg.OpenKey(userKey);
            s.operatorName = reg.GetString(QStringLiteral("Name"));
        }
    } catch (const ShellError &) {
        // A context that does not name its machine and user leaves the report without them.
    }
    return s;
}

int TeacherSession::machineState() const
{
    if (!context)
        return 0;
    try {
        return Automation::GetProperty(context, "MachineState").toInt();
    } catch (const ShellError &) {
        return 0;
    }
}

TeacherSession::Probing TeacherSession::probe(const QList<QVector3D> &points) const
{
    if (!context || !Automation::HasMember(context, "ProbePoints"))
        return NoProbing;
    QVariantList list;
    for (const QVector3D &p : points)
        list.append(QVariant(QVariantList{p.x(), p.y(), p.z()}));
    try {
        return Automation::CallByName(context, "ProbePoints", {QVariant(list)}).toBool() ? Probed
                                                                                         : Refused;
    } catch (const ShellError &) {
        return Refused;
    }
}
