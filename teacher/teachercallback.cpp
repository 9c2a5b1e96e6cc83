#include "teachercallback.h"

#include "contextmanager.h"
#include "shellwindow.h"
#include "teachermanager.h"

TeacherCallback::TeacherCallback(TeacherManager &manager, QObject *parent)
    : QObject(parent)
    , m_manager(&manager)
{}

void TeacherCallback::EditStart(const QString &sPartName)
{
    if (m_manager)
        m_manager->TeacherEditStart(sPartName);
}

void TeacherCallback::EditStop()
{
    if (m_manager)
        m_manager->TeacherEditStop();
}

void TeacherCallback::TeacherComplete()
{
    if (m_manager)
        m_manager->TeacherComplete();
}

void TeacherCallback::TeacherExitRequest()
{
    ContextManager *contexts = m_manager ? m_manager->contexts() : nullptr;
    if (ShellWindow *window = contexts ? contexts->shellWindow() : nullptr)
        window->requestExit();
}
