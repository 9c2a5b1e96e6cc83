#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantList>

// Late-bound components: an object is made from a ProgID through the class registrations of the
// settings store (ProgID\Clsid -> CLSID\{id}\InprocServer32, a Qt plugin) and its members are
// called by name through the meta-object system. Errors are numbered like every other error:
// 429 the object cannot be made, 438 the object has no such member.
namespace Automation {

constexpr int ErrCannotCreate = 429;
constexpr int ErrNoMember = 438;
constexpr int ErrTypeMismatch = 13;

// The errors of a call by name, the same whether the object is in this process or not; source
// names the object or its class.
[[noreturn]] void RaiseCannotCreate(const QString &sProgID, const QString &why);
[[noreturn]] void RaiseNoMember(const QString &source, const QString &member);
[[noreturn]] void
RaiseTypeMismatch(const QString &source, qsizetype argument, const QString &member);

// What a component plugin offers: it makes the objects of the classes it registers.
class ComponentFactory
{
public:
    virtual ~ComponentFactory() = default;
    // A new object of the class, or nullptr when the plugin does not know the class id.
    virtual QObject *createObject(const QString &sClassId) = 0;
};

// Class ids compare without regard to case, as the registrations write them either way.
inline bool IsClassId(const QString &sClassId, const char *id)
{
    return sClassId.compare(QLatin1String(id), Qt::CaseInsensitive) == 0;
}

// A new object of the registered class; the caller owns it.
QObject *CreateObject(const QString &sProgID);

// Calls a method by name with the arguments converted to its parameter types. Methods are
// Q_INVOKABLE members; the first one of that name with as many parameters wins.
QVariant CallByName(QObject *object, const char *member, const QVariantList &args = {});
// A property: a Q_PROPERTY, or an invokable getter of that name without arguments.
QVariant GetProperty(QObject *object, const char *name);
// Sets a Q_PROPERTY, or calls the invokable "set" + name with the value.
void SetProperty(QObject *object, const char *name, const QVariant &value);
// Indexed properties are invokable pairs: name(index) and setName(index, value).
QVariant GetIndexed(QObject *object, const char *name, const QVariant &index);
void SetIndexed(QObject *object, const char *name, const QVariant &index, const QVariant &value);

// Whether the object offers a method of that name (any number of parameters).
bool HasMember(QObject *object, const char *member);

} // namespace Automation

#define ComponentFactory_iid "com.haldorn.zelk.ComponentFactory/1.0"
Q_DECLARE_INTERFACE(Automation::ComponentFactory, ComponentFactory_iid)
