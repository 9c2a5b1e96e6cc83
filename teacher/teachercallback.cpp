#include "teachercallback.h"

#include "formmain.h"
#include "modglobals.h"
#include "teachermanager.h"

TeacherCallback::TeacherCallback(QObject *parent)
    : QObject(parent)
{}

void TeacherCallback::EditStart(const QString &sPartName)
{
    if (gTeacherManager)
        gTeacherManager->TeacherEditStart(sPartName);
}

void TeacherCallback::EditStop()
{
    if (gTeacherManager)
        gTeacherManager->TeacherEditStop();
}

void TeacherCallback::TeacherComplete()
{
    if (gTeacherManager)
        gTeacherManager->TeacherComplete();
}

void TeacherCallback::TeacherExitRequest()
{
    if (gFormMain)
        gFormMain->PostCommand(QStringLiteral("HARDTERMINATE"));
}
