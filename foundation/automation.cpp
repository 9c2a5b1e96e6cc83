/*
 * Creates components named by a ProgID and calls their members by name at run time. CreateObject
 * reads the class id and server paths under CLASSES_ROOT, then either starts a RemoteObject for a
 * local server or asks a plugin library's ComponentFactory for the object. The call functions pass
 * a RemoteObject's requests to it and drive any other QObject through its meta-object. Properties
 * fall back to methods named after them or prefixed with set, and every failure is thrown as a
 * ShellError.
 */
#include "automation.h"

#include "regstore.h"
#include "remoteobject.h"
#include "shellerror.h"

#include <QHash>
#include <QMetaMethod>
#include <QPluginLoader>

#include <memory>

namespace Automation {

namespace {

[[noreturn]] void noMember(QObject *object, const QByteArray &member)
{
    RaiseNoMember(QString::fromLatin1(object ? object->metaObject()->className() : "Nothing"),
                  QString::fromLatin1(member));
}

// The default value of a key below CLASSES_ROOT, trimmed; "" when there is none.
QString classesDefault(const QString &path)
{
    RegStore &store = RegStore::instance();
    const RegStore::Handle h = store.openKey(RegStore::ClassesRoot, path);
    if (!h)
        return QString();
    const auto value = store.queryValue(h, QString());
    if (!value)
        return QString();
    QString text = QString::fromUtf8(value->data);
    // A stored string may keep its terminating NUL, so it is dropped before trimming.
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text.trimmed();
}

// Plugins stay loaded for the life of the process, like in-process servers.
QPluginLoader *loaderFor(const QString &path)
{
    static QHash<QString, QPluginLoader *> loaders;
    // The reference into the hash lets the first lookup of a path store its new loader, and
    // loaders are never deleted.
    QPluginLoader *&loader = loaders[path];
    if (!loader)
        loader = new QPluginLoader(path);
    return loader;
}

int findMethod(const QMetaObject *meta, const QByteArray &name, qsizetype argc)
{
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        // Only methods and slots are callable, matched by name and parameter count. The lowest
        // index wins, so a base-class method comes before a derived one of the same shape.
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot)
            continue;
        if (m.name() == name && m.parameterCount() == argc)
            return i;
    }
    return -1;
}

} // namespace

void RaiseCannotCreate(const QString &sProgID, const QString &why)
{
    throw ShellError(ErrCannotCreate,
                     QStringLiteral("Automation.CreateObject"),
                     QStringLiteral("Cannot create the component \"%1\": %2").arg(sProgID, why));
}

void RaiseNoMember(const QString &source, const QString &member)
{
    throw ShellError(
            ErrNoMember,
            source,
            QStringLiteral("Object doesn't support this property or method: %1").arg(member));
}

void RaiseTypeMismatch(const QString &source, qsizetype argument, const QString &member)
{
    throw ShellError(
            ErrTypeMismatch,
            source,
            QStringLiteral("Type mismatch in argument %1 of %2").arg(argument).arg(member));
}

QObject *CreateObject(const QString &sProgID)
{
    if (sProgID.trimmed().isEmpty())
        RaiseCannotCreate(sProgID, QStringLiteral("no ProgID is configured"));
    const QString clsid = classesDefault(sProgID + QLatin1String("\\Clsid"));
    if (clsid.isEmpty())
        RaiseCannotCreate(sProgID, QStringLiteral("it is not registered"));
    // A program of its own is preferred, as GetServer reports it.
    const QString classKey = QLatin1String("CLSID\\") + clsid;
    const QString local = classesDefault(classKey + QLatin1String("\\LocalServer32"));
    const QString server = classesDefault(classKey + QLatin1String("\\InprocServer32"));
    // Without a session bus a class served both ways still works from its library.
    if (!local.isEmpty() && (server.isEmpty() || RemoteObject::busAvailable()))
        return RemoteObject::start(sProgID, clsid, local);
    if (server.isEmpty())
        RaiseCannotCreate(sProgID, QStringLiteral("it is not registered"));
    QPluginLoader *loader = loaderFor(server);
    QObject *root = loader->instance();
    if (!root)
        RaiseCannotCreate(sProgID, QStringLiteral("%1: %2").arg(server, loader->errorString()));
    auto *factory = qobject_cast<ComponentFactory *>(root);
    if (!factory)
        RaiseCannotCreate(sProgID, QStringLiteral("%1 is not a component library").arg(server));
    QObject *object = factory->createObject(clsid);
    if (!object)
        RaiseCannotCreate(sProgID,
                          QStringLiteral("%1 does not make the class %2").arg(server, clsid));
    return object;
}

QVariant CallByName(QObject *object, const char *member, const QVariantList &args)
{
    if (!object)
        noMember(object, member);
    if (auto *remote = qobject_cast<RemoteObject *>(object))
        return remote->call(member, args);
    const QMetaObject *meta = object->metaObject();
    const int index = findMethod(meta, member, args.size());
    if (index < 0)
        noMember(object, member);
    const QMetaMethod method = meta->method(index);

    // Pointers into converted are taken in a second loop, after every append, so no growth of the
    // list can leave argv pointing at moved values.
    QVariantList converted;
    converted.reserve(args.size());
    std::vector<void *> argv(size_t(args.size()) + 1, nullptr);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QMetaType type = method.parameterMetaType(int(i));
        QVariant v = args[i];
        // A QVariant parameter takes the argument as it is; others must match or convert, and the
        // error counts arguments from 1.
        if (type.id() != QMetaType::QVariant && v.metaType() != type && !v.convert(type)) {
            RaiseTypeMismatch(
                    QString::fromLatin1(meta->className()), i + 1, QString::fromLatin1(member));
        }
        converted.append(v);
    }
    for (qsizetype i = 0; i < converted.size(); ++i) {
        const QMetaType type = method.parameterMetaType(int(i));
        // Slot 0 of argv is the return value and slots 1 to n the arguments, as qt_metacall
        // expects; a QVariant parameter gets the variant itself, others its contained value.
        argv[size_t(i) + 1] = type.id() == QMetaType::QVariant ? static_cast<void *>(&converted[i])
                                                               : converted[i].data();
    }
    const QMetaType returnType = method.returnMetaType();
    QVariant result;
    if (returnType.id() == QMetaType::QVariant) {
        argv[0] = &result;
    } else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        // A default value of the return type gives the method storage to write into; a void return
        // leaves slot 0 null and the result empty.
        result = QVariant(returnType);
        argv[0] = result.data();
    }
    object->qt_metacall(QMetaObject::InvokeMetaMethod, index, argv.data());
    return result;
}

QVariant GetProperty(QObject *object, const char *name)
{
    if (!object)
        noMember(object, name);
    if (auto *remote = qobject_cast<RemoteObject *>(object))
        return remote->getProperty(name);
    // A name that is no declared property is called as a method with no arguments, so getters
    // written as methods are reached too.
    if (object->metaObject()->indexOfProperty(name) >= 0)
        return object->property(name);
    return CallByName(object, name);
}

void SetProperty(QObject *object, const char *name, const QVariant &value)
{
    if (!object)
        noMember(object, name);
    if (auto *remote = qobject_cast<RemoteObject *>(object)) {
        remote->setProperty(name, value);
        return;
    }
    if (object->metaObject()->indexOfProperty(name) >= 0) {
        if (!object->setProperty(name, value))
            noMember(object, name);
        return;
    }
    // A property Count, for instance, is set by calling setCount with the value as its only
    // argument.
    CallByName(object, QByteArray("set") + name, {value});
}

QVariant GetIndexed(QObject *object, const char *name, const QVariant &index)
{
    return CallByName(object, name, {index});
}

void SetIndexed(QObject *object, const char *name, const QVariant &index, const QVariant &value)
{
    // The index goes first and the value second, so Item becomes setItem(index, value).
    CallByName(object, QByteArray("set") + name, {index, value});
}

bool HasMember(QObject *object, const char *member)
{
    if (!object)
        return false;
    if (auto *remote = qobject_cast<RemoteObject *>(object))
        return remote->hasMember(member);
    const QMetaObject *meta = object->metaObject();
    // Unlike CallByName, any method kind counts here and the argument count is ignored, so true
    // does not promise that a call will succeed.
    for (int i = 0; i < meta->methodCount(); ++i) {
        if (meta->method(i).name() == member)
            return true;
    }
    return meta->indexOfProperty(member) >= 0;
}

} // namespace Automation
