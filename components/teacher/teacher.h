#pragma once

#include "teacherwindow.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

// The teacher component: the part-program editor and runner in its own window, working on
// the machine context it is given and reporting to the set-up shell through the callback
// object (EditStart, EditStop, TeacherComplete, TeacherExitRequest), called by name.
class Teacher : public QObject
{
    Q_OBJECT

public:
    explicit Teacher(QObject *parent = nullptr);
    ~Teacher() override;

    // False when the context or the callback is missing or the machine is not ready.
    Q_INVOKABLE bool Initialize(QObject *context, QObject *callback);
    // True when closing loses nothing: no unsaved part and no run in progress.
    Q_INVOKABLE bool ReadyToClose() const;
    // Ends the work on the current part; refused while there is unsaved work.
    Q_INVOKABLE void ClosePart();
    Q_INVOKABLE void TeacherShow();
    Q_INVOKABLE void ShowForm();
    Q_INVOKABLE void EditPart(const QString &sInfoFile);
    Q_INVOKABLE void RunMode();
    Q_INVOKABLE void Measure();
    // Closes the window; with unsaved work the operator first says whether to keep it, so
    // TeacherActive may stay true for a while.
    Q_INVOKABLE void CloseTeacher();
    Q_INVOKABLE bool TeacherActive() const;
    // Event 0: the graphics monitor's settings changed; the monitors read them again.
    Q_INVOKABLE void MonitorMessagePost(qint16 iEvent, const QVariant &vData);
    Q_INVOKABLE void Terminate();

    TeacherWindow *window() const { return m_window; }

private:
    TeacherWindow *requireWindow(const char *routine);
    void openMode(int iMode);
    // Calls the shell's callback; false when this teacher was released during the call.
    bool callBack(const char *member, const QVariantList &args = {});
    void editingChanged();
    void windowClosed(bool bByOperator);

    QPointer<QObject> m_context;
    QPointer<QObject> m_callback;
    QPointer<TeacherWindow> m_window;
    QString m_editing; // the part the shell was told is being edited
    bool m_active = false;
};
