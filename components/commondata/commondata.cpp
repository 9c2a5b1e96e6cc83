#include "commondata.h"

#include "automation.h"
#include "hoststore.h"
#include "regentry.h"
#include "shellerror.h"

#include <QCoreApplication>

#include <memory>

namespace {

constexpr int ErrSubscript = 9;
constexpr qint16 MetricDecimals = 3;
constexpr qint16 InchDecimals = 4;

} // namespace

CommonData::CommonData(QObject *parent)
    : QObject(parent)
{}

bool CommonData::Initialize(const QVariant &vProcess, const QVariant &vHandle)
{
    HostStore::follow();
    m_userKey.clear();
    bool ok = false;
    const qint64 process = vProcess.toLongLong(&ok);
    // The data lives in the context's process; another process's data cannot be reached.
    if (!ok || process != QCoreApplication::applicationPid())
        return false;
    try {
        RegEntry reg;
        reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
        const QString serverProgId = reg.GetString(QStringLiteral("ContextServerProgID"));
        std::unique_ptr<QObject> server(Automation::CreateObject(serverProgId));
        QObject *context = Automation::CallByName(server.get(), "ContextOfHandle", {vHandle})
                                   .value<QObject *>();
        if (!context)
            return false;
        m_userKey = Automation::GetProperty(context, "UserKey").toString();
    } catch (const ShellError &e) {
        qWarning("common data: no context for handle %s: %s",
                 qPrintable(vHandle.toString()),
                 e.what());
        return false;
    }
    return !m_userKey.isEmpty();
}

qint16 CommonData::S6A(qint16 iIndex) const
{
    if (iIndex != S6ADecimals) {
        throw ShellError(
                ErrSubscript,
                QStringLiteral("CommonData.S6A"),
                QStringLiteral("Subscript out of range: S6A has no entry %1.").arg(iIndex));
    }
    if (m_userKey.isEmpty())
        return 0;
    return inches() ? InchDecimals : MetricDecimals;
}

bool CommonData::inches() const
{
    if (m_userKey.isEmpty())
        return false;
    RegEntry reg;
    if (!reg.TestKey(m_userKey))
        return false;
    reg.OpenKey(m_userKey);
    // The settings store "Inch" exactly; every other word is metric.
    return reg.GetString(QStringLiteral("Units")) == QLatin1String("Inch");
}
