#pragma once

#include "busobject.h"

#include <memory>

class TeacherCallback;
class TeacherManager;

// TeacherCallback on the bus: a part name is bounded before it reaches the teacher manager.
class BusTeacherCallback : public BusObject
{
    Q_OBJECT

public:
    // Characters accepted in a part name.
    static constexpr int maxPartName = 1024;

    explicit BusTeacherCallback(QObject *parent = nullptr);
    ~BusTeacherCallback() override;

    void setTeacher(TeacherManager *teacher);

    bool ShellActive();
    void EditStart(const QString &sPartName);
    void EditStop();
    void TeacherComplete();
    void TeacherExitRequest();

private:
    bool ready();

    std::unique_ptr<TeacherCallback> m_callback;
};
