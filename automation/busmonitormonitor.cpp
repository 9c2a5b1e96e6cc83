#include "busmonitormonitor.h"

#include "contextmanager.h"
#include "monitormonitor.h"

#include <QDBusArgument>
#include <QDBusError>

#include <limits>
#include <optional>

namespace {

bool isWholeNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QVariant unwrapped(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

// The data as a list of whole numbers, or nothing when it is not one: a number, an array of
// numbers (any integer type) or an array of variants holding numbers.
std::optional<QVariantList> numbers(const QVariant &data)
{
    QVariantList list;
    const QVariant value = unwrapped(data);
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentType() != QDBusArgument::ArrayType)
            return std::nullopt;
        argument.beginArray();
        while (!argument.atEnd()) {
            if (list.size() >= BusMonitorMonitor::maxElements)
                return std::nullopt;
            const QVariant item = unwrapped(argument.asVariant());
            if (!isWholeNumber(item))
                return std::nullopt;
            list.append(item);
        }
        argument.endArray();
    } else if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList items = value.toList();
        if (items.size() > BusMonitorMonitor::maxElements)
            return std::nullopt;
        for (const QVariant &entry : items) {
            const QVariant item = unwrapped(entry);
            if (!isWholeNumber(item))
                return std::nullopt;
            list.append(item);
        }
    } else if (isWholeNumber(value)) {
        list.append(value);
    } else {
        return std::nullopt;
    }
    // Element 0 is a 16-bit code: a wider value must not wrap round to a valid one.
    if (list.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong first = list.first().toLongLong(&ok);
    if (!ok || first < std::numeric_limits<qint16>::min()
        || first > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return list;
}

} // namespace

BusMonitorMonitor::BusMonitorMonitor(QObject *parent)
    : BusObject(parent)
{}

BusMonitorMonitor::~BusMonitorMonitor() = default;

void BusMonitorMonitor::setContexts(ContextManager *contexts)
{
    m_contexts = contexts;
    m_monitor.reset(contexts ? new MonitorMonitor(*contexts) : nullptr);
}

bool BusMonitorMonitor::ready()
{
    if (!admit())
        return false;
    if (m_monitor)
        return true;
    return refuse(notReadyError(), QStringLiteral("The shell is not running yet or has ended."));
}

QDBusVariant BusMonitorMonitor::Initialize()
{
    if (!admit())
        return QDBusVariant(false);
    return QDBusVariant(true);
}

void BusMonitorMonitor::ProcessEvent(qint16 iEvent, const QDBusVariant &vData)
{
    if (!ready())
        return;
    const std::optional<QVariantList> data = numbers(vData.variant());
    if (!data) {
        refuse(QDBusError::errorString(QDBusError::InvalidArgs),
               QStringLiteral("vData must be a whole number or an array of at most %1 whole "
                              "numbers whose first is a 16-bit value.")
                       .arg(maxElements));
        return;
    }
    // Only a running context reports to the shell: a machine state without one would start
    // the teacher's wait for a machine that is not there.
    if (!m_contexts || !m_contexts->CurrentContext()) {
        refuse(notReadyError(), QStringLiteral("No machine context runs."));
        return;
    }
    m_monitor->ProcessEvent(iEvent, *data);
}

void BusMonitorMonitor::ProcessMessage(qint16 iEvent, const QDBusVariant &vData)
{
    // Nothing is done with a message, so its data is never looked into.
    if (ready())
        m_monitor->ProcessMessage(iEvent, QVariant());
    Q_UNUSED(vData)
}

void BusMonitorMonitor::Update()
{
    if (ready())
        m_monitor->Update();
}

void BusMonitorMonitor::Terminate()
{
    if (ready())
        m_monitor->Terminate();
}
