#pragma once

#include "shellerror.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>

// The shell's monitor object as a context sees it: it records every event it is given.
class FakeMonitor : public QObject
{
    Q_OBJECT

public:
    struct Event
    {
        int id = 0;
        int code = 0;
    };

    Q_INVOKABLE void ProcessEvent(qint16 iEvent, const QVariant &vData)
    {
        events.append({iEvent, vData.toList().value(0, vData).toInt()});
    }

    // The codes of the events with that id, in order.
    QList<int> codes(int id) const
    {
        QList<int> list;
        for (const Event &e : events) {
            if (e.id == id)
                list.append(e.code);
        }
        return list;
    }

    int lastCode(int id) const
    {
        const QList<int> list = codes(id);
        return list.isEmpty() ? -1 : list.last();
    }

    QList<Event> events;
};

// The shell's teacher callback: records each call as "Member" or "Member:argument"; a member
// named in failOn raises an error as a shell in trouble would.
class FakeCallback : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void EditStart(const QString &sPartName)
    {
        record(QStringLiteral("EditStart:") + sPartName);
    }
    Q_INVOKABLE void EditStop() { record(QStringLiteral("EditStop")); }
    Q_INVOKABLE void TeacherComplete()
    {
        record(QStringLiteral("TeacherComplete"));
        if (onComplete)
            onComplete();
    }
    Q_INVOKABLE void TeacherExitRequest() { record(QStringLiteral("TeacherExitRequest")); }

    QStringList calls;
    QString failOn;
    std::function<void()> onComplete;

private:
    void record(const QString &call)
    {
        calls.append(call);
        if (!failOn.isEmpty() && call.startsWith(failOn))
            throw ShellError(5,
                             QStringLiteral("TeacherCallback.") + failOn,
                             QStringLiteral("The shell is busy."));
    }
};

// A machine context as the teacher uses it: its state, keys, probing and monitor messages.
class FakeContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int MachineState MEMBER state)
    Q_PROPERTY(QString MachineKey MEMBER machineKey)
    Q_PROPERTY(QString UserKey MEMBER userKey)

public:
    Q_INVOKABLE bool ProbePoints(const QVariantList &vPoints)
    {
        probes.append(int(vPoints.size()));
        return state == 7;
    }
    Q_INVOKABLE void MonitorMessagePost(const QString &sKey, qint16 iMessage, const QVariant &)
    {
        messages.append(QStringLiteral("%1:%2").arg(sKey).arg(iMessage));
    }

    int state = 7;
    QString machineKey = QStringLiteral("Ortavo\\Offline");
    QString userKey = QStringLiteral("Ortavo\\User");
    QList<int> probes;
    QStringList messages;
};
