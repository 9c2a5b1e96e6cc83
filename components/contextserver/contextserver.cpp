#include "contextserver.h"

#include "hoststore.h"
#include "machinecontext.h"
#include "modstringres.h"
#include "regentry.h"

#include <QHash>
#include <QPointer>

namespace {

struct ServerState
{
    QHash<QString, QPointer<MachineContext>> contexts; // by upper-cased machine key
    QString product;
    qint32 language = 1033;
    qint32 lastHandle = 0;
};

ServerState &serverState()
{
    static ServerState s;
    return s;
}

// A context that has ended is gone even before it is deleted.
MachineContext *running(const QPointer<MachineContext> &context)
{
    return context && !context->terminated() ? context.data() : nullptr;
}

} // namespace

ContextServer::ContextServer(QObject *parent)
    : QObject(parent)
{
    HostStore::follow();
}

void ContextServer::Startup(const QString &sProduct)
{
    HostStore::follow();
    serverState().product = sProduct;
}

int ContextServer::language() const
{
    return serverState().language;
}

void ContextServer::setLanguage(int lLanguage)
{
    qint32 language = lLanguage;
    // The monitors' captions follow the shell's language.
    modStringRes::InitResourceStrings();
    modStringRes::SetResourceLanguage(language);
    serverState().language = language;
}

QObject *ContextServer::CreateContext(const QString &sMachineKey, const QString &sUserKey)
{
    HostStore::follow();
    ServerState &s = serverState();
    const QString id = sMachineKey.toUpper();
    if (MachineContext *context = running(s.contexts.value(id)))
        return context;
    RegEntry reg;
    // A machine or user the store does not know cannot be started; the caller gets nothing.
    if (sMachineKey.isEmpty() || sUserKey.isEmpty() || !reg.TestKey(sMachineKey)
        || !reg.TestKey(sUserKey)) {
        return nullptr;
    }
    auto *context = new MachineContext(sMachineKey, sUserKey, ++s.lastHandle, s.language);
    s.contexts.insert(id, context);
    return context;
}

QObject *ContextServer::GetContext(const QString &sMachineKey)
{
    return running(serverState().contexts.value(sMachineKey.toUpper()));
}

QObject *ContextServer::ContextOfHandle(const QVariant &vHandle)
{
    bool ok = false;
    const qint32 handle = vHandle.toInt(&ok);
    if (!ok)
        return nullptr;
    for (MachineContext *context : runningContexts()) {
        if (context->commonDataHandle().toInt() == handle)
            return context;
    }
    return nullptr;
}

void ContextServer::MachinePropertiesUpdated(const QString &sMachineKey)
{
    HostStore::follow();
    if (MachineContext *context = running(serverState().contexts.value(sMachineKey.toUpper())))
        context->reloadProperties();
}

void ContextServer::Shutdown()
{
    const auto contexts = serverState().contexts.values();
    for (const QPointer<MachineContext> &context : contexts) {
        if (context)
            context->Terminate();
    }
    serverState().contexts.clear();
}

QList<MachineContext *> ContextServer::runningContexts()
{
    QList<MachineContext *> list;
    for (const QPointer<MachineContext> &context : std::as_const(serverState().contexts)) {
        if (MachineContext *c = running(context))
            list.append(c);
    }
    return list;
}
