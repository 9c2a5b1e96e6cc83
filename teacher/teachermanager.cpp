#include "teachermanager.h"

#include "automation.h"
#include "contextmanager.h"
#include "modmessagebox.h"
#include "modreport.h"
#include "modstringres.h"
#include "modutilities.h"
#include "regentry.h"
#include "shellerror.h"
#include "storekeys.h"
#include "teachercallback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

using modStringRes::GetResourceString;

TeacherManager::TeacherManager(ContextManager &contexts, QObject *parent)
    : QObject(parent)
    , m_contexts(&contexts)
{}

ContextManager *TeacherManager::contexts() const
{
    return m_contexts.data();
}

TeacherManager::~TeacherManager()
{
    Terminate();
}

bool TeacherManager::Initialize()
{
    const auto refuse = [](qint32 lId) {
        modMessageBox::ShowMessage(
                GetResourceString(lId), modMessageBox::OkOnly, GetResourceString(42050));
        return false;
    };
    try {
        RegEntry reg;
        reg.OpenKey(StoreKeys::settings);
        m_partProjectLanguage = reg.GetString(QStringLiteral("PartProjectLanguage"));
        if (m_partProjectLanguage.isEmpty())
            return refuse(42269);
        m_teacherProgID = reg.GetString(QStringLiteral("TeacherProgID"));
        if (m_teacherProgID.isEmpty())
            return refuse(42270);
        m_quickTeach = reg.GetString(QStringLiteral("QuickTeach"));
        if (m_quickTeach.isEmpty())
            return refuse(42271);
        m_callback = std::make_unique<TeacherCallback>(*this);
        return true;
    } catch (const ShellError &e) {
        modReport::ReportError(e);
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

void TeacherManager::contextStopping()
{
    try {
        if (TeacherActive())
            CloseTeacher();
    } catch (...) {
    }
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

namespace {

int g_readyWaitMs = 30000;

void notice(qint32 lId, qint16 iOptions = modMessageBox::OkOnly)
{
    modMessageBox::ShowMessage(GetResourceString(lId), iOptions, GetResourceString(42050));
}

} // namespace

int TeacherManager::readyWait()
{
    return g_readyWaitMs;
}

void TeacherManager::setReadyWait(int iMilliseconds)
{
    g_readyWaitMs = iMilliseconds;
}

bool TeacherManager::ReadyToEditPart()
{
    try {
        if (!m_contexts || !m_contexts->MachineActive())
            return false;
        if (m_teacher)
            return Automation::GetProperty(m_teacher.get(), "ReadyToClose").toBool();
        QObject *context = m_contexts->CurrentContext();
        return context && Automation::GetProperty(context, "AgentCount").toInt() <= 0;
    } catch (const ShellError &) {
        return false;
    }
}

bool TeacherManager::StartTeacher()
{
    try {
        if (!ReadyToEditPart()) {
            notice(42266);
            return false;
        }
        if (!m_teacher) {
            m_teacher.reset(Automation::CreateObject(m_teacherProgID));
            QObject *context = m_contexts ? m_contexts->CurrentContext() : nullptr;
            const bool ok
                    = Automation::CallByName(m_teacher.get(),
                                             "Initialize",
                                             {QVariant::fromValue(context),
                                              QVariant::fromValue<QObject *>(m_callback.get())})
                              .toBool();
            if (!ok) {
                notice(42409, modMessageBox::Critical);
                m_teacher.reset();
                return false;
            }
            return true;
        }
        if (!m_currentPart.isEmpty())
            return true;
        if (Automation::GetProperty(m_teacher.get(), "ReadyToClose").toBool())
            Automation::CallByName(m_teacher.get(), "ClosePart");
        return false;
    } catch (const ShellError &e) {
        modReport::ReportError(e);
        return false;
    }
}

void TeacherManager::AutoTeach()
{
    if (m_teacher) {
        Automation::CallByName(m_teacher.get(), "ShowForm");
        return;
    }
    modUtilities::PumpEvents(250);
    QElapsedTimer waited;
    waited.start();
    while (!ReadyToEditPart() && waited.elapsed() < g_readyWaitMs)
        modUtilities::PumpEvents(100);

    const QString info = m_quickTeach + QLatin1String("/partinfo.ini");
    if (modUtilities::FileExists(info)
        && modUtilities::ReadIni(info, QStringLiteral("Part"), QStringLiteral("Language"))
                   != m_partProjectLanguage) {
        notice(42265);
        return;
    }
    if (!StartTeacher())
        return;
    RegEntry reg;
    reg.OpenKey(StoreKeys::settings);
    const QString mode = reg.GetString(QStringLiteral("LastMode"));
    if (mode == QLatin1String("Program"))
        Automation::CallByName(m_teacher.get(), "EditPart", {info});
    else if (mode == QLatin1String("Run"))
        Automation::CallByName(m_teacher.get(), "RunMode");
    else
        Automation::CallByName(m_teacher.get(), "Measure");
}

bool TeacherManager::ShowTeacher()
{
    try {
        if (m_teacher && m_contexts && m_contexts->MachineActive()) {
            Automation::CallByName(m_teacher.get(), "TeacherShow");
            return true;
        }
        // Closed by the operator, the teacher opens again with the next machine start: a ready
        // machine must not be called not ready.
        const bool machineReady = m_contexts && m_contexts->MachineActive();
        notice(!m_teacher && machineReady ? 42619 : 42176);
    } catch (...) {
    }
    return false;
}
