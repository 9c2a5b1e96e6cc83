/*
 * Wraps a TeacherCallback built over the given TeacherManager and forwards each bus call after
 * admit() and a readiness check. Until setTeacher gets a manager, and after it gets null, every
 * call except ShellActive is answered with the NotReady error.
 */
#include "busteachercallback.h"

#include "teachercallback.h"
#include "teachermanager.h"

#include <QDBusError>

BusTeacherCallback::BusTeacherCallback(QObject *parent)
    : BusObject(parent)
{}

BusTeacherCallback::~BusTeacherCallback() = default;

void BusTeacherCallback::setTeacher(TeacherManager *teacher)
{
    // Passing null destroys the current callback, so later calls are refused as not ready.
    m_callback.reset(teacher ? new TeacherCallback(*teacher) : nullptr);
}

bool BusTeacherCallback::ready()
{
    if (!admit())
        return false;
    if (m_callback)
        return true;
    return refuse(notReadyError(), QStringLiteral("The shell is not running yet or has ended."));
}

bool BusTeacherCallback::ShellActive()
{
    // ShellActive checks only the caller, so it is true even before a teacher manager is set.
    return admit();
}

void BusTeacherCallback::EditStart(const QString &sPartName)
{
    if (!ready())
        return;
    // The check counts QString characters: 1024 passes and 1025 is refused with LimitsExceeded.
    if (sPartName.size() > maxPartName) {
        refuse(QDBusError::errorString(QDBusError::LimitsExceeded),
               QStringLiteral("A part name has at most %1 characters.").arg(maxPartName));
        return;
    }
    m_callback->EditStart(sPartName);
}

void BusTeacherCallback::EditStop()
{
    if (ready())
        m_callback->EditStop();
}

void BusTeacherCallback::TeacherComplete()
{
    if (ready())
        m_callback->TeacherComplete();
}

void BusTeacherCallback::TeacherExitRequest()
{
    if (ready())
        m_callback->TeacherExitRequest();
}
