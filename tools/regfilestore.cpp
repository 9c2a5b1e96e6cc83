#include "regfile.h"

#include "regtext.h"
#include "shellerror.h"

#include <QStringList>

// apply() and exportKey(): the side of RegFile that talks to the store.

namespace {

// The registry editor wraps hex data once a line holds 77 characters or more after a comma.
constexpr int HexLineWidth = 77;

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out.append(u'\\').append(c);
        else if (c == u'\n')
            out.append(QLatin1String("\\n"));
        else if (c == u'\r')
            out.append(QLatin1String("\\r"));
        else
            out.append(c);
    }
    return out;
}

// A REG_SZ that reads back as the same text through "text": valid UTF-8 without line breaks,
// with no NUL or one at the end. The shell's own NUL-less strings come back with the NUL the
// registry editor adds, which no reader of the store sees; readable exports are worth that.
bool isPlainString(const QByteArray &data)
{
    if (data.isEmpty())
        return false;
    const QByteArray text = data.endsWith('\0') ? data.chopped(1) : data;
    if (text.contains('\0'))
        return false;
    return !text.contains('\r') && !text.contains('\n') && RegText::isValidUtf8(text);
}

QString hexData(const QString &head, quint32 type, const QByteArray &bytes)
{
    QString out = head;
    out += type == RegType::Binary ? QStringLiteral("hex:")
                                   : QStringLiteral("hex(%1):").arg(type, 0, 16);
    qsizetype lineLength = out.size();
    static const char digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes.at(i));
        out.append(QLatin1Char(digits[b >> 4])).append(QLatin1Char(digits[b & 0xF]));
        if (i == bytes.size() - 1)
            break;
        out.append(u',');
        lineLength += 3;
        if (lineLength >= HexLineWidth) {
            out.append(QLatin1String("\\\r\n  "));
            lineLength = 2;
        }
    }
    return out;
}

// Depth-first without recursion: a store may hold trees deeper than any stack.
void exportTree(RegStore &store, RegStore::Handle root, const QString &rootPath, QString &text)
{
    struct Pending
    {
        RegStore::Handle key;
        QString path;
    };
    QList<Pending> stack{{root, rootPath}};
    while (!stack.isEmpty()) {
        const Pending at = stack.takeLast();
        text += QStringLiteral("\r\n[") + at.path + QStringLiteral("]\r\n");
        for (const RegValue &value : store.values(at.key))
            text += RegFile::formatValue(value) + QStringLiteral("\r\n");
        const auto subkeys = store.subkeyHandles(at.key);
        // Pushed last to first, so the first subkey is written next.
        for (auto it = subkeys.crbegin(); it != subkeys.crend(); ++it) {
            if (it->second != at.key)
                stack.append({it->second, at.path + u'\\' + it->first});
        }
    }
}

} // namespace

QString RegFile::formatValue(const RegValue &value)
{
    const QString head = value.name.isEmpty() ? QStringLiteral("@=")
                                              : QStringLiteral("\"%1\"=").arg(escaped(value.name));
    switch (value.type) {
    case RegType::Sz:
        if (isPlainString(value.data)) {
            const QByteArray text = value.data.endsWith('\0') ? value.data.chopped(1) : value.data;
            return head + u'"' + escaped(RegStore::textFromUtf8(text)) + u'"';
        }
        return hexData(head, value.type, RegText::utf8ToUtf16Le(value.data));
    case RegType::ExpandSz:
    case RegType::MultiSz:
        return hexData(head, value.type, RegText::utf8ToUtf16Le(value.data));
    case RegType::Dword:
        if (value.data.size() == 4) {
            const auto *b = reinterpret_cast<const uchar *>(value.data.constData());
            const quint32 v = b[0] | (b[1] << 8) | (b[2] << 16) | (quint32(b[3]) << 24);
            return head + QStringLiteral("dword:%1").arg(v, 8, 16, QLatin1Char('0'));
        }
        return hexData(head, value.type, value.data);
    default:
        return hexData(head, value.type, value.data);
    }
}

QByteArray RegFile::exportKey(RegStore &store, RegStore::Handle key)
{
    if (key <= 0 || !store.keyExists(key))
        return QByteArray();
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n");
    exportTree(store, key, store.keyPath(key), text);
    text += QStringLiteral("\r\n");
    return QByteArray("\xFF\xFE", 2) + RegText::toUtf16Le(text);
}

bool RegFile::apply(RegStore &store,
                    const QList<Operation> &operations,
                    QString *error,
                    Merge merge)
{
    const bool keep = merge == Merge::KeepExisting;
    const auto fail = [error](const Operation &op, const QString &why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(op.line).arg(why);
        return false;
    };
    try {
        RegStore::Transaction tx(store);
        if (!tx.ok()) {
            if (error)
                *error = QStringLiteral("the settings store %1 cannot be written now (locked?)")
                                 .arg(store.path());
            return false;
        }
        RegStore::Handle current = 0;
        QString currentPath;
        for (const Operation &op : operations) {
            QString rest;
            const RegStore::Handle hive = splitKeyPath(op.key, &rest);
            if (!hive)
                return fail(op, QStringLiteral("%1 is not a key of this store").arg(op.key));
            switch (op.kind) {
            case Operation::CreateKey: {
                RegStore::Handle key = hive;
                // A subkey of the key before (as in every export) is made from there, not
                // walked to from the hive again: a deep tree imports in linear time.
                if (current && op.key.startsWith(currentPath) && op.key.size() > currentPath.size()
                    && op.key.at(currentPath.size()) == u'\\') {
                    key = current;
                    rest = op.key.mid(currentPath.size() + 1);
                }
                for (const QString &name : rest.split(u'\\', Qt::SkipEmptyParts)) {
                    QString why;
                    const RegStore::Handle sub = store.createKey(key, name, &why);
                    if (!sub) {
                        return fail(op,
                                    QStringLiteral("cannot create the key \"%1\" below %2: %3")
                                            .arg(name.left(80), store.keyPath(key).left(200), why));
                    }
                    key = sub;
                }
                current = key;
                currentPath = op.key;
                break;
            }
            case Operation::DeleteKey: {
                if (keep) {
                    current = 0;
                    currentPath.clear();
                    break;
                }
                // A missing key is no error, as in the registry editor.
                const RegStore::Handle key = store.openKey(hive, rest);
                if (key && key != hive && !store.deleteKeyTree(key))
                    return fail(op, QStringLiteral("cannot delete %1").arg(op.key));
                current = 0;
                currentPath.clear();
                break;
            }
            case Operation::SetValue:
            case Operation::DeleteValue: {
                RegStore::Handle key = current;
                if (!key || currentPath != op.key)
                    key = store.openKey(hive, rest);
                if (!key)
                    return fail(op, QStringLiteral("the key %1 does not exist").arg(op.key));
                if (op.kind == Operation::DeleteValue) {
                    if (!keep)
                        store.deleteValue(key, op.name); // a missing value is no error either
                } else if (keep && store.queryValue(key, op.name)) {
                    // The store's value stays, with its type.
                } else if (!store.setValue(key, op.name, op.type, op.data)) {
                    return fail(op,
                                QStringLiteral("cannot write the value \"%1\" of %2")
                                        .arg(op.name, op.key));
                }
                break;
            }
            }
        }
        if (!tx.commit()) {
            if (error)
                *error = QStringLiteral("the settings store %1 did not take the import")
                                 .arg(store.path());
            return false;
        }
        return true;
    } catch (const ShellError &e) {
        if (error)
            *error = e.description();
        return false;
    }
}
