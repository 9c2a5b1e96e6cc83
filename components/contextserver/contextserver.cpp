#include "contextserver.h"

#include "machinecontext.h"
#include "regentry.h"
#include "shellerror.h"

#include <QHash>

namespace {

struct ServerState
{
    QHash<QString, QPointer<MachineContext>> contexts; // by upper-cased machine key
    QString product;
    int language = 1033;
};

ServerState &serverState()
{
    static ServerState s;
    return s;
}

} // namespace

ContextServer::ContextServer(QObject *parent)
    : QObject(parent)
{}

void ContextServer::Startup(const QString &sProduct)
{
    serverState().product = sProduct;
}

int ContextServer::language() const
{
    return serverState().language;
}

void ContextServer::setLanguage(int lLanguage)
{
    serverState().language = lLanguage;
}

QObject *ContextServer::CreateContext(const QString &sMachineKey, const QString &sUserKey)
{
    ServerState &s = serverState();
    const QString id = sMachineKey.toUpper();
    if (QPointer<MachineContext> running = s.contexts.value(id))
        return running.data();
    RegEntry reg;
    // A machine the store does not know cannot be started; the caller gets nothing.
    if (sMachineKey.isEmpty() || !reg.TestKey(sMachineKey) || !reg.TestKey(sUserKey))
        return nullptr;
    auto *context = new MachineContext(sMachineKey, sUserKey);
    s.contexts.insert(id, context);
    return context;
}

QObject *ContextServer::GetContext(const QString &sMachineKey)
{
    return serverState().contexts.value(sMachineKey.toUpper()).data();
}

void ContextServer::MachinePropertiesUpdated(const QString &sMachineKey)
{
    if (MachineContext *context = serverState().contexts.value(sMachineKey.toUpper()))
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
        if (context)
            list.append(context);
    }
    return list;
}
