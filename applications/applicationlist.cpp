/*
 * Keeps an in-memory copy of the store's application subkeys and writes changes back through store
 * transactions. load rebuilds m_entries and m_duplicates. The queries work on that copy, and add
 * and remove reload it after each change. The helpers at the end turn a browsed path into a
 * command, and a command back into a folder to browse from.
 */
#include "applicationlist.h"

#include "modstringres.h"
#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"
#include "storekeys.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int ErrWrite = 5002;

QString keyPath(const QString &sKey)
{
    return StoreKeys::applications + u'\\' + sKey;
}

QString appKey(int n)
{
    return QStringLiteral("App%1").arg(n);
}

// The program a command line names: the text between leading quotes, else its first word;
// "@...@" around a part information file is taken off.
QString programOf(const QString &sCommand)
{
    QString text = sCommand.trimmed();
    // "@/media/usb/partinfo.ini@" gives /media/usb/partinfo.ini; the size check keeps a lone "@"
    // from being treated as wrapped.
    if (text.size() >= 2 && text.startsWith(u'@') && text.endsWith(u'@'))
        return text.mid(1, text.size() - 2);
    if (text.startsWith(u'"') || text.startsWith(u'\'')) {
        // The closing mark must match the opening one, and with none the rest is taken: "'/opt/my
        // app/run' -x" gives /opt/my app/run, while an unclosed "/opt/x gives /opt/x.
        const qsizetype end = text.indexOf(text.at(0), 1);
        return end < 0 ? text.mid(1) : text.mid(1, end - 1);
    }
    const qsizetype space = text.indexOf(QRegularExpression(QStringLiteral("\\s")));
    // "/usr/bin/foo --bar" gives /usr/bin/foo; text with no white space is returned whole.
    return space < 0 ? text : text.left(space);
}

} // namespace

void ApplicationList::load()
{
    m_entries.clear();
    m_duplicates.clear();
    RegEntry list;
    list.CreateKey(StoreKeys::applications);
    QStringList keys;
    list.Query(keys);
    for (const QString &key : std::as_const(keys)) {
        RegEntry entry;
        // A subkey another process removed meanwhile is simply not listed.
        if (!entry.TestKey(keyPath(key)))
            continue;
        try {
            entry.OpenKey(keyPath(key));
        } catch (const ShellError &) {
            continue;
        }
        const QString name = entry.GetString(QStringLiteral("AppName"));
        if (name.isEmpty())
            continue;
        // Names are compared without case, so the first subkey in store order keeps the name. App2
        // "Editor" followed by App5 "editor" lists App2 and records {editor, App2, App5} as a
        // duplicate.
        const auto listed = std::find_if(m_entries.cbegin(), m_entries.cend(), [&](const Entry &e) {
            return e.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (listed != m_entries.cend()) {
            m_duplicates.append({name, listed->key, key});
            continue;
        }
        m_entries.append({name, key});
    }
}

QStringList ApplicationList::sortedNames() const
{
    QStringList names;
    names.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        names.append(e.name);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names equal without case fall back to code points, so the order is total: "ABC" sorts
        // before "abc" because 'A' is 65 and 'a' is 97.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QString ApplicationList::duplicatesNotice() const
{
    if (m_duplicates.isEmpty())
        return QString();
    QStringList lines;
    for (const Duplicate &d : m_duplicates) {
        // Each line gets the later spelling, then the left-out subkey's path, then the listed
        // one's.
        lines.append(modStringRes::FormatResourceString(
                42661, {d.name, keyPath(d.otherKey), keyPath(d.listedKey)}));
    }
    return modStringRes::FormatResourceString(42660, {lines.join(u'\n')});
}

QString ApplicationList::pathOf(const QString &sName) const
{
    for (const Entry &e : m_entries) {
        if (e.name.compare(sName, Qt::CaseInsensitive) == 0)
            return keyPath(e.key);
    }
    return QString();
}

QString ApplicationList::runCommand(const QString &sName) const
{
    const QString path = pathOf(sName);
    if (path.isEmpty())
        return QString();
    RegEntry entry;
    entry.OpenKey(path);
    return entry.GetString(QStringLiteral("RunCommand"));
}

QString ApplicationList::firstFreeKey()
{
    RegEntry reg;
    // Gaps are reused: with App1 and App3 present, the result is App2.
    for (int n = 1; n <= MaxEntries; ++n) {
        if (!reg.TestKey(keyPath(appKey(n))))
            return appKey(n);
    }
    return QString();
}

ApplicationList::AddResult
ApplicationList::add(const QString &sName, const QString &sCommand, QString *sKey)
{
    static const QString source = QStringLiteral("ApplicationList.add");
    RegStore::Transaction transaction(RegStore::instance());
    if (!transaction.ok()) {
        throw ShellError(
                ErrWrite, source, QStringLiteral("The settings store is busy; nothing was added."));
    }
    // Read again under the write lock: another process may have added the name meanwhile.
    load();
    if (contains(sName))
        return AddResult::NameTaken;
    const QString key = firstFreeKey();
    if (key.isEmpty())
        return AddResult::Full;
    RegEntry entry;
    entry.CreateKey(keyPath(key));
    entry.SetString(QStringLiteral("AppName"), sName);
    entry.SetString(QStringLiteral("RunCommand"), sCommand);
    if (!transaction.commit()) {
        // After a refused commit, the copy is read again from the store before the error is
        // raised.
        load();
        throw ShellError(
                ErrWrite,
                source,
                QStringLiteral("The application could not be added; nothing was changed."));
    }
    // *sKey is set only after the commit succeeded.
    if (sKey)
        *sKey = key;
    load();
    return AddResult::Added;
}

bool ApplicationList::remove(const QString &sName)
{
    static const QString source = QStringLiteral("ApplicationList.remove");
    const QString path = pathOf(sName);
    if (path.isEmpty())
        return false;
    {
        RegStore::Transaction transaction(RegStore::instance());
        if (!transaction.ok()) {
            throw ShellError(ErrWrite,
                             source,
                             QStringLiteral("The settings store is busy; nothing was removed."));
        }
        RegEntry list;
        list.OpenKey(StoreKeys::applications);
        // Taking off the applications key and its backslash leaves the bare subkey name (App3 for
        // ...\App3), which is passed to DeleteKey on the opened list key.
        list.DeleteKey(path.mid(StoreKeys::applications.size() + 1));
        if (!transaction.commit()) {
            throw ShellError(
                    ErrWrite,
                    source,
                    QStringLiteral("The application could not be removed; nothing was changed."));
        }
    }
    load();
    return true;
}

QString ApplicationList::commandForPath(const QString &sPath)
{
    // The match is on the lower-cased path, anywhere in it: /media/USB/PartInfo.ini becomes
    // @/media/USB/PartInfo.ini@ with its case kept.
    if (sPath.toLower().contains(QLatin1String("partinfo.ini")))
        return u'@' + sPath + u'@';
    return sPath;
}

QString ApplicationList::startFolder(const QString &sCommand, const QString &sFallback)
{
    const QString program = programOf(sCommand);
    // Only an absolute program path is used; a bare name such as foo, or a relative path, gives
    // the fallback.
    if (!program.startsWith(u'/'))
        return sFallback;
    const QFileInfo info(program);
    if (info.isDir())
        return QDir::cleanPath(info.absoluteFilePath());
    // For /usr/bin/foo that is not a folder, its parent /usr/bin is used when that exists, even if
    // foo itself does not.
    if (QFileInfo(info.absolutePath()).isDir())
        return QDir::cleanPath(info.absolutePath());
    return sFallback;
}
