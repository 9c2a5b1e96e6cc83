#pragma once

#include <QObject>

// What other programs of the suite find of the shell: its name and the current machine context.
class Application : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name CONSTANT)
    Q_PROPERTY(bool RejectedStart READ rejectedStart WRITE setRejectedStart)

public:
    explicit Application(QObject *parent = nullptr);

    QString name() const;
    bool rejectedStart() const { return m_rejectedStart; }
    void setRejectedStart(bool bRejected) { m_rejectedStart = bRejected; }

    Q_INVOKABLE void ShowSelf();
    // The running machine context, or nullptr when there is none.
    Q_INVOKABLE QObject *GetCurrentContext() const;

private:
    bool m_rejectedStart = false;
};
