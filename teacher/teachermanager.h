#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>

class ContextManager;
class TeacherCallback;

// The teacher (part-program editor and runner): made on demand, given the running context and
// the callback object, shown and closed.
class TeacherManager : public QObject
{
    Q_OBJECT

public:
    // The teacher works on the machine context of the given manager.
    explicit TeacherManager(ContextManager &contexts, QObject *parent = nullptr);
    ~TeacherManager() override;

    // Reads the teacher's settings; false after telling the operator what is missing.
    bool Initialize();
    // Closes a running teacher and releases the callback object. Never raises.
    void Terminate();
    // Asks the teacher to close and waits, pumping events, until it says it is inactive.
    void CloseTeacher();
    // The machine context is about to end: a running teacher closes first. Never raises.
    void contextStopping();
    // Opens the teacher on the quick-teach part in the last mode, once the machine is free.
    void AutoTeach();
    // Makes sure a teacher runs and is free; false after telling the operator why.
    bool StartTeacher();
    // Brings the teacher to the front; false (after a notice) without a teacher or machine.
    bool ShowTeacher();
    bool ReadyToEditPart();
    // Longest wait in AutoTeach for the machine to become free (30 s); the start is refused
    // after it. Tests shorten it.
    static int readyWait();
    static void setReadyWait(int iMilliseconds);
    ContextManager *contexts() const;

    bool TeacherActive() const { return m_teacher != nullptr; }
    void TeacherEditStart(const QString &sPartName) { m_currentPart = sPartName; }
    void TeacherEditStop() { m_currentPart.clear(); }
    void TeacherComplete();
    QString CurrentPart() const { return m_currentPart; }
    void MonitorMessagePost(qint16 iEvent, const QVariant &vData);

    QString PartProjectLanguage() const { return m_partProjectLanguage; }
    QString TeacherProgID() const { return m_teacherProgID; }
    QString QuickTeach() const { return m_quickTeach; }
    TeacherCallback *Callback() const { return m_callback.get(); }

protected:
    QPointer<ContextManager> m_contexts;
    std::unique_ptr<QObject> m_teacher;
    std::unique_ptr<TeacherCallback> m_callback;
    QString m_currentPart;
    QString m_partProjectLanguage;
    QString m_teacherProgID;
    QString m_quickTeach;
};
