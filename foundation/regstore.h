#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// Value types as the registry numbers them.
namespace RegType {
enum : quint32 {
    None = 0,
    Sz = 1,
    ExpandSz = 2,
    Binary = 3,
    Dword = 4,
    DwordBigEndian = 5,
    Link = 6,
    MultiSz = 7,
    ResourceList = 8,
    FullResourceDescriptor = 9,
    ResourceRequirementsList = 10,
    Qword = 11,
};
}

struct RegValue
{
    QString name;
    quint32 type = RegType::Sz;
    QByteArray data;
};

// The settings store: a tree of keys with typed values in one SQLite file, with registry
// semantics (names compare without regard to case, subkeys enumerate in case-blind
// alphabetical order, values in creation order). Several processes may share the file; every
// write is one transaction. Handles are key ids; a handle of a deleted key stays invalid.
class RegStore
{
public:
    using Handle = qint64;
    static constexpr Handle LocalMachine = 1;
    static constexpr Handle ClassesRoot = 2;
    static constexpr int SchemaVersion = 1;
    // Error number for a store file that cannot be used (not a store, damaged, too new).
    static constexpr int StoreFileError = 5003;
    // Limits of the tree, in the registry's spirit: a key name has at most 255 characters, a
    // key lies at most 512 levels below its hive, and its full path (hive name included) has
    // at most 32767 characters. A value name has at most 16383 characters.
    static constexpr int MaxNameLength = 255;
    static constexpr int MaxDepth = 512;
    static constexpr int MaxPathLength = 32767;
    static constexpr int MaxValueNameLength = 16383;

    // Opens (or creates) the file. A file that is not a store, is damaged or was written by a
    // newer schema is never touched: raises ShellError StoreFileError naming file and fault.
    explicit RegStore(const QString &path);
    ~RegStore();
    RegStore(const RegStore &) = delete;
    RegStore &operator=(const RegStore &) = delete;

    // The process's store: $HALDORN_REGISTRY, else the machine-wide file. Opened on first use.
    static RegStore &instance();
    static QString defaultPath();
    // Points the process at another file (tests); the next instance() opens it.
    static void resetInstance(const QString &path = QString());

    QString path() const { return m_path; }

    // Why a key or value name cannot be stored so that it reads back exactly; "" when it can.
    // Names are Unicode text without NUL: a lone surrogate has no UTF-8 form.
    static QString keyNameProblem(QStringView name);
    static QString valueNameProblem(QStringView name);
    // The part of both that is about the characters, whatever the length.
    static QString nameTextProblem(QStringView name);
    // The store's UTF-8 as text, keeping every character (a leading U+FEFF too).
    static QString textFromUtf8(QByteArrayView utf8);

    // Hive handle for "HKEY_LOCAL_MACHINE", "HKLM", "HKEY_CLASSES_ROOT" or "HKCR"; 0 otherwise.
    static Handle hiveHandle(const QString &name);
    static QString hiveName(Handle hive);

    // Key operations. A path is "\"-separated below the parent; empty components are skipped.
    Handle openKey(Handle parent, const QString &path);
    // Opens or creates one key below the parent (name without "\"). 0 when the name is
    // unusable (see keyNameProblem()), the key would pass a limit of the tree or the parent is
    // gone; *why then says which, when given.
    Handle createKey(Handle parent, const QString &name, QString *why = nullptr);
    bool keyExists(Handle key);
    // Levels below the hive (0 for a hive) and characters of the full path; depth -1 when
    // the key does not exist.
    struct Place
    {
        int depth = -1;
        qint64 pathLength = 0;
    };
    Place place(Handle key);
    QString keyName(Handle key);
    // Full path from the hive, for instance "HKEY_LOCAL_MACHINE\SOFTWARE\Haldorn".
    QString keyPath(Handle key);
    std::optional<QString> enumKey(Handle key, int index);
    QStringList subkeys(Handle key);
    // Subkeys with their handles, in enumeration order.
    QList<std::pair<QString, Handle>> subkeyHandles(Handle key);
    // Deletes the key and everything below it.
    bool deleteKeyTree(Handle key);

    // Value operations. The name "" is the key's default value.
    std::optional<RegValue> queryValue(Handle key, const QString &name);
    bool setValue(Handle key, const QString &name, quint32 type, const QByteArray &data);
    bool deleteValue(Handle key, const QString &name);
    std::optional<RegValue> enumValue(Handle key, int index);
    QList<RegValue> values(Handle key);

    // Groups operations into one atomic write; nests. Rolls back unless commit() was called.
    class Transaction
    {
    public:
        explicit Transaction(RegStore &store);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        // False when the write lock could not be had (another writer held it too long).
        bool ok() const { return m_began; }
        bool commit();

    private:
        RegStore &m_store;
        bool m_done = false;
        bool m_began = false;
    };

    sqlite3 *db() const { return m_db; }

private:
    class Statement;
    friend class Transaction;
    bool begin();
    bool commitOuter();
    void rollbackOuter();
    sqlite3_stmt *prepare(int slot, const char *sql);
    void checkFile();
    void createShared() const;
    void createSchema();
    void checkHeader(const QString &path);
    [[noreturn]] void fail(const QString &what) const;

    QString m_path;
    sqlite3 *m_db = nullptr;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    std::unique_ptr<sqlite3_stmt *[]> m_statements;
    // Places of keys seen in the current write transaction; no other writer can change them.
    QHash<Handle, Place> m_places;
};
