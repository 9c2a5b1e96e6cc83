#include "regentry.h"

#include "modstringres.h"
#include "shellerror.h"

namespace {

constexpr int ReadLimit = 255;
constexpr int ErrCreate = 5000;
constexpr int ErrOpen = 5001;
constexpr int ErrWrite = 5002;

QString dataText(const QByteArray &data)
{
    QString text = RegStore::textFromUtf8(data);
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

// One key of a snapshot, so that a copy into its own subtree cannot chase itself. Keys come
// parents first; parent indexes an earlier entry (-1 for the copied key itself).
struct KeyImage
{
    qsizetype parent = -1;
    QString name;
    QList<RegValue> values;
};

} // namespace

RegEntry::RegEntry()
    : m_sRoot(QStringLiteral("SOFTWARE\\Haldorn"))
{}

RegEntry::~RegEntry()
{
    CloseKey();
}

RegStore &RegEntry::store()
{
    return RegStore::instance();
}

void RegEntry::CloseKey()
{
    m_hKey = 0;
}

RegStore::Handle RegEntry::OpenInternal(RegStore::Handle hParent, const QString &sPath)
{
    const RegStore::Handle h = store().openKey(hParent, sPath);
    if (!h) {
        throw ShellError(ErrOpen,
                         QStringLiteral("RegEntry.OpenInternal"),
                         QStringLiteral("Unable to open key: ") + sPath);
    }
    return h;
}

void RegEntry::OpenKey(const QString &sPath)
{
    CloseKey();
    m_hKey = OpenInternal(RegStore::LocalMachine, m_sRoot + u'\\' + sPath);
}

RegStore::Handle RegEntry::CreateInternal(RegStore::Handle hParent, const QString &sPath)
{
    // Component by component in a loop: a path of many thousand components must not take as
    // many stack frames. The store refuses a key past its limits like any other it cannot make.
    const QStringList parts = sPath.split(u'\\');
    RegStore::Handle h = hParent;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &sName = parts.at(i);
        RegStore::Handle hNext = store().openKey(h, sName);
        if (!hNext)
            hNext = store().createKey(h, sName);
        if (!hNext) {
            const bool last = i == parts.size() - 1;
            throw ShellError(ErrCreate,
                             QStringLiteral("RegEntry.CreateInternal"),
                             (last ? QStringLiteral("Unable to open key: ")
                                   : QStringLiteral("Unable to create key: "))
                                     + sName);
        }
        h = hNext;
    }
    return h;
}

void RegEntry::CreateKey(const QString &sPath)
{
    CloseKey();
    RegStore::Transaction tx(store());
    const RegStore::Handle h = CreateInternal(RegStore::LocalMachine, m_sRoot + u'\\' + sPath);
    if (!tx.commit()) {
        throw ShellError(ErrCreate,
                         QStringLiteral("RegEntry.CreateInternal"),
                         QStringLiteral("Unable to create key: ") + sPath);
    }
    m_hKey = h;
}

bool RegEntry::TestKey(const QString &sPath)
{
    try {
        return store().openKey(RegStore::LocalMachine, m_sRoot + u'\\' + sPath) != 0;
    } catch (const ShellError &) {
        return false;
    }
}

QString RegEntry::GetString(const QString &sName)
{
    if (!m_hKey)
        return QString();
    try {
        const auto value = store().queryValue(m_hKey, sName);
        if (!value || value->data.size() > ReadLimit)
            return QString();
        return dataText(value->data);
    } catch (const ShellError &) {
        return QString();
    }
}

void RegEntry::SetString(const QString &sName, const QString &sText)
{
    if (!m_hKey)
        return;
    if (sText.isEmpty()) {
        DeleteValue(sName);
        return;
    }
    bool ok = false;
    try {
        ok = store().setValue(m_hKey, sName, RegType::Sz, sText.toUtf8());
    } catch (const ShellError &) {
    }
    if (!ok) {
        throw ShellError(ErrWrite,
                         QStringLiteral("RegEntry.SetValue"),
                         QStringLiteral("Unable to set: ") + sName);
    }
}

bool RegEntry::TextToBoolean(const QString &sText)
{
    const QString s = sText.toUpper();
    return !(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("NO")
             || s == QLatin1String("FALSE"));
}

bool RegEntry::GetBoolean(const QString &sName)
{
    return m_hKey && TextToBoolean(GetString(sName));
}

void RegEntry::SetBoolean(const QString &sName, bool bValue)
{
    SetString(sName, bValue ? QStringLiteral("true") : QStringLiteral("false"));
}

QVariant RegEntry::GetStringInternational(const QString &sName, qint32 lLanguage)
{
    const QString sText = GetString(modStringRes::LanguageCode(lLanguage) + sName);
    return sText.isEmpty() ? GetString(sName) : sText;
}

void RegEntry::DeleteValue(const QString &sName)
{
    if (!m_hKey)
        return;
    try {
        store().deleteValue(m_hKey, sName);
    } catch (const ShellError &) {
    }
}

void RegEntry::DeleteInternal(RegStore::Handle hParent, const QString &sPath)
{
    const RegStore::Handle h = store().openKey(hParent, sPath);
    if (!h) {
        throw ShellError(ErrOpen,
                         QStringLiteral("RegEntry.DeleteInternal"),
                         QStringLiteral("Unable to open key: ") + sPath);
    }
    // The whole subtree goes in one transaction, so no reader sees half of it.
    if (!store().deleteKeyTree(h)) {
        throw ShellError(ErrWrite,
                         QStringLiteral("RegEntry.DeleteInternal"),
                         QStringLiteral("Unable to delete key: ") + sPath);
    }
}

void RegEntry::DeleteKey(const QString &sPath)
{
    if (!m_hKey)
        return;
    DeleteInternal(m_hKey, sPath);
}

qint16 RegEntry::Query(QStringList &colKeys)
{
    if (!m_hKey)
        return 0;
    try {
        const QStringList names = store().subkeys(m_hKey);
        for (const QString &name : names) {
            if (name.toUtf8().size() > ReadLimit)
                return 0;
        }
        colKeys.append(names);
        return qint16(colKeys.size());
    } catch (const ShellError &) {
        return 0;
    }
}

qint16 RegEntry::QueryValues(QVariant &vData)
{
    if (!m_hKey)
        return 0;
    QList<QStringList> pairs;
    try {
        const QList<RegValue> values = store().values(m_hKey);
        for (const RegValue &value : values) {
            if (value.name.toUtf8().size() > ReadLimit || value.data.size() > ReadLimit)
                break;
            QByteArray data = value.data;
            while (data.endsWith('\0'))
                data.chop(1);
            pairs.append({value.name, RegStore::textFromUtf8(data)});
        }
    } catch (const ShellError &) {
    }
    vData = QVariant::fromValue(pairs);
    return qint16(pairs.size());
}

namespace {

// The key and everything below it, walked without recursion: trees can be deep.
QList<KeyImage> takeImage(RegStore &store, RegStore::Handle key)
{
    QList<KeyImage> image;
    QList<RegStore::Handle> handles;
    image.append(KeyImage{-1, QString(), store.values(key)});
    handles.append(key);
    for (qsizetype i = 0; i < image.size(); ++i) {
        for (const auto &[name, sub] : store.subkeyHandles(handles.at(i))) {
            image.append(KeyImage{i, name, store.values(sub)});
            handles.append(sub);
        }
    }
    return image;
}

void writeImage(RegStore &store, RegStore::Handle destination, const QList<KeyImage> &image)
{
    QList<RegStore::Handle> written(image.size(), 0);
    for (qsizetype i = 0; i < image.size(); ++i) {
        const KeyImage &key = image.at(i);
        RegStore::Handle h = destination;
        if (key.parent >= 0) {
            const RegStore::Handle parent = written.at(key.parent);
            h = store.openKey(parent, key.name);
            if (!h)
                h = store.createKey(parent, key.name);
            if (!h) {
                throw ShellError(5000,
                                 QStringLiteral("RegEntry.CopyInternal"),
                                 QStringLiteral("Unable to create key: ") + key.name);
            }
        }
        written[i] = h;
        // Values become string values with their bytes unchanged, as the registry's copy does.
        for (const RegValue &value : key.values) {
            if (!store.setValue(h, value.name, RegType::Sz, value.data)) {
                throw ShellError(5002,
                                 QStringLiteral("RegEntry.CopyInternal"),
                                 QStringLiteral("Unable to set: ") + value.name);
            }
        }
    }
}

} // namespace

void RegEntry::Copy(const QString &sDestination)
{
    if (!m_hKey)
        return;
    RegStore::Transaction tx(store());
    // Snapshot first: a destination inside the source must not be copied into itself.
    const QList<KeyImage> image = takeImage(store(), m_hKey);
    const RegStore::Handle h
            = CreateInternal(RegStore::LocalMachine, m_sRoot + u'\\' + sDestination);
    writeImage(store(), h, image);
    if (!tx.commit()) {
        throw ShellError(ErrCreate,
                         QStringLiteral("RegEntry.CopyInternal"),
                         QStringLiteral("Unable to create key: ") + sDestination);
    }
}

QString RegEntry::DefaultOf(RegStore::Handle hParent, const QString &sSubkey)
{
    const RegStore::Handle h = store().openKey(hParent, sSubkey);
    if (!h)
        return QString();
    const auto value = store().queryValue(h, QString());
    return value ? dataText(value->data) : QString();
}

QString RegEntry::GetServer(const QString &sProgID)
{
    try {
        const QString sClsid = DefaultOf(RegStore::ClassesRoot, sProgID + QLatin1String("\\Clsid"));
        if (sClsid.isEmpty())
            return QString();
        const QString sClass = QLatin1String("CLSID\\") + sClsid;
        const QString sLocal
                = DefaultOf(RegStore::ClassesRoot, sClass + QLatin1String("\\LocalServer32"));
        if (!sLocal.isEmpty())
            return sLocal;
        return DefaultOf(RegStore::ClassesRoot, sClass + QLatin1String("\\InprocServer32"));
    } catch (const ShellError &) {
        return QString();
    }
}

void RegEntry::RemoveProgID(const QString &sProgID)
{
    try {
        RegStore &s = store();
        RegStore::Transaction tx(s);
        if (!tx.ok())
            return;
        // Each step needs the one before; stop quietly at the first that fails.
        const auto steps = [&]() {
            const QString sClsid
                    = DefaultOf(RegStore::ClassesRoot, sProgID + QLatin1String("\\Clsid"));
            if (sClsid.isEmpty())
                return;
            const RegStore::Handle hProg = s.openKey(RegStore::ClassesRoot, sProgID);
            if (!hProg || !s.deleteKeyTree(hProg))
                return;
            const QString sClass = QLatin1String("CLSID\\") + sClsid;
            const QString sTypeLib
                    = DefaultOf(RegStore::ClassesRoot, sClass + QLatin1String("\\TypeLib"));
            const RegStore::Handle hClass = s.openKey(RegStore::ClassesRoot, sClass);
            if (!hClass || !s.deleteKeyTree(hClass) || sTypeLib.isEmpty())
                return;
            const RegStore::Handle hLib
                    = s.openKey(RegStore::ClassesRoot, QLatin1String("TypeLib\\") + sTypeLib);
            if (hLib)
                s.deleteKeyTree(hLib);
        };
        steps();
        tx.commit();
    } catch (const ShellError &) {
    }
}
