#pragma once

#include <QObject>
#include <QPointer>

class TeacherManager;

// What the teacher calls back: part editing started and stopped, the teacher finished, and its
// request that the shell exit (queued as a command, never done here).
class TeacherCallback : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ShellActive READ shellActive)

public:
    explicit TeacherCallback(TeacherManager &manager, QObject *parent = nullptr);

    Q_INVOKABLE void EditStart(const QString &sPartName);
    Q_INVOKABLE void EditStop();
    Q_INVOKABLE void TeacherComplete();
    Q_INVOKABLE void TeacherExitRequest();

    bool shellActive() const { return true; }

private:
    QPointer<TeacherManager> m_manager;
};
