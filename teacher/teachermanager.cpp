#include "teachermanager.h"

#include "automation.h"
#include "modmessagebox.h"
#include "modstartup.h"
#include "modstringres.h"
#include "regentry.h"
#include "shellerror.h"
#include "teachercallback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

using modStringRes::GetResourceString;

TeacherManager::TeacherManager(QObject *parent)
    : QObject(parent)
{}

TeacherManager::~TeacherManager()
{
    Terminate();
}

bool TeacherManager::Initialize()
{
    const auto refuse = [](qint32 lId) {
        modMessageBox::ShowMessage(GetResourceString(lId), 0, GetResourceString(42050));
        return false;
    };
    try {
        RegEntry reg;
        reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
        m_partProjectLanguage = reg.GetString(QStringLiteral("PartProjectLanguage"));
        if (m_partProjectLanguage.isEmpty())
            return refuse(42269);
        m_teacherProgID = reg.GetString(QStringLiteral("TeacherProgID"));
        if (m_teacherProgID.isEmpty())
            return refuse(42270);
        m_quickTeach = reg.GetString(QStringLiteral("QuickTeach"));
        if (m_quickTeach.isEmpty())
            return refuse(42271);
        m_callback = std::make_unique<TeacherCallback>();
        return true;
    } catch (const ShellError &e) {
        modStartup::ReportError(e);
        Terminate();
        return false;
    }
}

void TeacherManager::TeacherComplete()
{
    m_currentPart.clear();
    m_teacher.reset();
}

void TeacherManager::MonitorMessagePost(qint16 iEvent, const QVariant &vData)
{
    if (m_teacher)
        Automation::CallByName(m_teacher.get(), "MonitorMessagePost", {iEvent, vData});
}

void TeacherManager::CloseTeacher()
{
    if (!m_teacher)
        return;
    QPointer<QObject> teacher(m_teacher.get());
    try {
        Automation::CallByName(teacher, "CloseTeacher");
    } catch (const ShellError &) {
    }
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The teacher may have completed by itself meanwhile and been released.
        if (!m_teacher || m_teacher.get() != teacher.data())
            return;
        if (sinceCheck.elapsed() < 1000)
            continue;
        sinceCheck.restart();
        bool active = false;
        try {
            active = Automation::GetProperty(teacher, "TeacherActive").toBool();
        } catch (const ShellError &) {
        }
        if (!active)
            break;
    }
    TeacherComplete();
}

void TeacherManager::Terminate()
{
    try {
        if (m_teacher) {
            CloseTeacher();
            if (m_teacher)
                Automation::CallByName(m_teacher.get(), "Terminate");
        }
    } catch (const ShellError &) {
    }
    m_teacher.reset();
    m_callback.reset();
}
