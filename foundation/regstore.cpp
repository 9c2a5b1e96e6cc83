/*
 * Keeps a tree of keys and typed values in one SQLite file that several processes can share. The
 * constructor checks the file with BoundedFile and checkHeader before SQLite opens it, then
 * createSchema reads the application id, the schema version and the table count together, and
 * creates the tables under a write lock only when the file is new. Every key and value operation
 * goes through Statement, which takes a prepared statement cached per Slot and resets it when it
 * goes out of scope. Names are looked up by their upper-cased fold column, while the name column
 * keeps the spelling they were given. Transactions nest through m_depth, and while one is open
 * place() caches key depths in m_places.
 */
#include "regstore.h"

#include "boundedfile.h"
#include "shellerror.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>
#include <QtEndian>

#include <limits>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 'HLDR' in the database header: tells our files from other SQLite databases.
constexpr int ApplicationId = 0x484C4452;
// One budget in milliseconds, shared by the header re-check in checkFile and by all of
// createSchema's retry loops. sqlite3_busy_timeout also gives each locked SQLite call the same
// wait.
constexpr int BusyTimeoutMs = 5000;

// Index into m_statements, and SlotCount sizes that array. prepare() compiles a slot's SQL only on
// first use and afterwards ignores the text it is passed. Every use of a slot must therefore pass
// identical SQL, as FindKey, KeyRow, EnumKey and PlaceChain do at each of their call sites.
enum Slot {
    FindKey,
    InsertKey,
    KeyRow,
    EnumKey,
    EnumKeyHandles,
    PlaceChain,
    FindValue,
    UpsertValue,
    DeleteValue,
    EnumValue,
    AllValues,
    DeleteTreeValues,
    DeleteTreeKeys,
    SlotCount
};

// The case-blind comparison form. It is stored in each fold column and bound in every lookup, so
// "Software" and "SOFTWARE" collide on UNIQUE(parent, fold) and name the same key.
QString fold(const QString &name)
{
    return name.toUpper();
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// The length is passed explicitly, so the text is taken whole rather than cut at a NUL.
QString columnText(sqlite3_stmt *st, int col)
{
    // sqlite3_column_text is called before sqlite3_column_bytes so that the byte count describes
    // that UTF-8 form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
    return RegStore::textFromUtf8(QByteArrayView(text, sqlite3_column_bytes(st, col)));
}

// Text that has no exact UTF-8 form (a lone surrogate) or that a reader would cut (NUL).
QString textProblem(QStringView name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name.at(i).unicode();
        if (u == 0)
            return QStringLiteral("it holds a NUL character");
        if (QChar::isHighSurrogate(u) && i + 1 < name.size()
            && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(u))
            return QStringLiteral("it holds a character that is not Unicode (a lone surrogate "
                                  "U+%1)")
                    .arg(QString::number(u, 16).toUpper());
    }
    return QString();
}

// A zero-length blob gives a byte count of 0, so the result holds no bytes.
QByteArray columnBlob(sqlite3_stmt *st, int col)
{
    const void *p = sqlite3_column_blob(st, col);
    return QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(st, col));
}

// A key and its ancestors up to the hive, the key first: id, whether it is the hive, name.
const char PlaceChainSql[] = "WITH RECURSIVE up(id, parent, name, n) AS ("
                             "SELECT id, parent, name, 0 FROM keys WHERE id = ?1 UNION ALL "
                             "SELECT keys.id, keys.parent, keys.name, up.n + 1 FROM keys "
                             "JOIN up ON keys.id = up.parent WHERE up.n < 100000) "
                             "SELECT id, parent IS NULL, name FROM up ORDER BY n";

// Owned by this file. instance() creates it and resetInstance() deletes it. An empty
// g_instancePath means defaultPath() is used.
RegStore *g_instance = nullptr;
QString g_instancePath;

} // namespace

// Binds, steps and always resets, so no statement keeps a read transaction open.
class RegStore::Statement
{
public:
    // m_st may be null when the SQL fails to prepare. step() then reports SQLITE_ERROR, so row()
    // is false and done() is false, and callers see "not found" or a failed write.
    Statement(RegStore &store, int slot, const char *sql)
        : m_st(store.prepare(slot, sql))
    {}
    // Resetting ends any read the statement holds. Clearing the bindings drops the copies
    // SQLITE_TRANSIENT made, so no parameter carries over to the slot's next user.
    ~Statement()
    {
        if (m_st) {
            sqlite3_reset(m_st);
            sqlite3_clear_bindings(m_st);
        }
    }
    explicit operator bool() const { return m_st != nullptr; }
    Statement &bind(int i, qint64 v)
    {
        sqlite3_bind_int64(m_st, i, v);
        return *this;
    }
    Statement &bind(int i, const QByteArray &text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes. This matters because callers pass
        // temporaries such as utf8(fold(...)), which die at the end of the full expression, before
        // step() runs.
        sqlite3_bind_text(m_st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bindBlob(int i, const QByteArray &data)
    {
        sqlite3_bind_blob(m_st, i, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        return *this;
    }
    int step() { return m_st ? sqlite3_step(m_st) : SQLITE_ERROR; }
    bool row() { return step() == SQLITE_ROW; }
    // Only one step is taken. A row is accepted as success too, and any other code, including the
    // SQLITE_ERROR of a null statement, is failure.
    bool done()
    {
        const int rc = step();
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    sqlite3_stmt *get() const { return m_st; }

private:
    sqlite3_stmt *m_st;
};

// The order matters. A foreign or damaged file is refused before anything is created or opened,
// and the "()" zero-fills every statement slot so that prepare() and the destructor can tell empty
// slots from prepared ones.
RegStore::RegStore(const QString &path)
    : m_path(path)
    , m_statements(new sqlite3_stmt *[SlotCount]())
{
    checkFile();
    const QFileInfo info(path);
    // For a new file the folders are made first. createShared may then leave an empty file, which
    // checkHeader would accept as size 0.
    if (!info.exists()) {
        QDir().mkpath(info.absolutePath());
        createShared();
    }
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(),
                                   &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    // sqlite3_open_v2 may hand back a handle that carries the message even on failure. It is
    // closed here because a throwing constructor never runs ~RegStore.
    if (rc != SQLITE_OK) {
        const QString why = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                 : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        fail(QStringLiteral("cannot be opened (%1)").arg(why));
    }
    // With extended result codes on, the checks in createSchema mask each code with 0xff to reach
    // the primary one.
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
    createSchema();
}

// A null slot is harmless to sqlite3_finalize. The statements are finalized before the close
// because sqlite3_close refuses a connection with statements still open.
RegStore::~RegStore()
{
    if (m_statements) {
        for (int i = 0; i < SlotCount; ++i)
            sqlite3_finalize(m_statements[i]);
    }
    sqlite3_close(m_db);
}

// A folder with the set-group-id bit is shared by a group (the installed store's folder): a new
// store there is readable and writable by the group whatever the creator's umask, or the next
// operator could not write it. SQLite gives its -wal and -shm files the store's mode. The empty
// file is initialised like one left by a creation that was killed; O_EXCL lets one of two
// processes creating it at once make it and the other simply open it.
void RegStore::createShared() const
{
    const QByteArray file = QFile::encodeName(m_path);
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    struct stat st = {};
    // Without the set-group-id bit nothing is created here, and SQLite later makes the file with
    // its usual mode.
    if (::stat(folder.constData(), &st) != 0 || !(st.st_mode & S_ISGID))
        return;
    // The mode given to open is reduced by the umask, and the fchmod below sets it to exactly
    // 0660. A failure, such as EEXIST when another process won the race, leaves the file to that
    // process.
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    if (fd < 0)
        return;
    ::fchmod(fd, 0660);
    ::close(fd);
}

// Never returns. Every message takes the form "The settings store <path> <what>.", for instance
// "... is damaged (its header is invalid)."
void RegStore::fail(const QString &what) const
{
    throw ShellError(StoreFileError,
                     QStringLiteral("RegStore.Open"),
                     QStringLiteral("The settings store %1 %2.").arg(m_path, what));
}

// Looks at the file before SQLite does: a foreign or cut-off file must never be written, and
// a FIFO or device must not be opened at all (a FIFO would block, /dev/zero never ends).
void RegStore::checkFile()
{
    // Only the status is used here, and the largest qint64 as the bound places no limit on size.
    const BoundedFile::Result file = BoundedFile::check(m_path, std::numeric_limits<qint64>::max());
    if (file.status == BoundedFile::Status::Missing)
        return;
    if (file.status == BoundedFile::Status::NotRegular) {
        // fail() throws, so the second message is reached only for a non-folder.
        if (QFileInfo(m_path).isDir())
            fail(QStringLiteral("is a folder, not a file"));
        fail(QStringLiteral("is not a regular file (a FIFO, device or socket)"));
    }

    // Another process may be creating or checkpointing the file right now: its header and
    // size can disagree for a moment. Judge again while its journal says it is at work.
    const QDeadlineTimer deadline(BusyTimeoutMs);
    // Each pass re-reads the header. A failure is rethrown at once when neither -journal nor -wal
    // exists. Otherwise it is retried every 10 ms until the 5000 ms deadline passes.
    for (;;) {
        try {
            checkHeader(m_path);
            return;
        } catch (const ShellError &) {
            const bool busy = QFile::exists(m_path + QLatin1String("-journal"))
                              || QFile::exists(m_path + QLatin1String("-wal"));
            if (!busy || deadline.hasExpired())
                throw;
        }
        QThread::msleep(10);
    }
}

void RegStore::checkHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    const qint64 size = file.size();
    if (size == 0)
        return; // a file created but never written holds nothing to lose
    // This reads the first 100 bytes of the file, which hold the 16-byte magic string, the page
    // size at offset 16 and the page count at offset 28, all big-endian.
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        fail(QStringLiteral("is not a settings store (not a database file)"));
    const auto *h = reinterpret_cast<const uchar *>(header.constData());
    quint32 pageSize = qFromBigEndian<quint16>(h + 16);
    // In the SQLite format, a stored page size of 1 stands for 65536, which does not fit in 16
    // bits.
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pageCount = qFromBigEndian<quint32>(h + 28);
    // The page size must be a power of two of at least 512. For 4096, 4096 & 4095 is 0 and the
    // check passes; 3000 is refused.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        fail(QStringLiteral("is damaged (its header is invalid)"));
    // The file must be at least as long as its header claims. A page size of 4096 and a count of
    // 10 need 40960 bytes, so a file of 32768 bytes is refused as truncated.
    if (size < qint64(pageSize) * pageCount)
        fail(QStringLiteral("is damaged: it is %1 bytes long but its header says %2 (truncated?)")
                     .arg(size)
                     .arg(qint64(pageSize) * pageCount));
}

void RegStore::createSchema()
{
    // Returns the result code with SQLite's message and frees that message, so the callers never
    // need sqlite3_free.
    auto exec = [this](const char *sql) {
        char *err = nullptr;
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
        const QString why = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        return std::make_pair(rc, why);
    };
    // Maps a returned row to SQLITE_OK. A statement that yields no row leaves *out untouched and
    // returns SQLITE_DONE, which retry() treats as a failure and passes to describe().
    auto pragmaInt = [this](const char *sql, int *out) {
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                *out = sqlite3_column_int(st, 0);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return rc;
    };
    auto describe = [this](int rc) {
        // Extended codes carry the primary code in their low byte, so for instance
        // SQLITE_CORRUPT_* reaches the damaged branch. describe() throws on every path.
        const int primary = rc & 0xff;
        if (primary == SQLITE_NOTADB)
            fail(QStringLiteral("is not a settings store (not a database file)"));
        if (primary == SQLITE_CORRUPT)
            fail(QStringLiteral("is damaged (%1)").arg(QString::fromUtf8(sqlite3_errstr(rc))));
        fail(QStringLiteral("cannot be used (%1)").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    };
    auto busy = [](int rc) {
        // SQLITE_BUSY_SNAPSHOT and the other extended busy codes count as busy too, because of the
        // mask.
        return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    };
    // One deadline covers both retry() runs and the journal loop below, so opening waits about
    // 5000 ms in all and not that much per step.
    const QDeadlineTimer deadline(BusyTimeoutMs);

    // The three facts are read in one transaction: read one by one, they could straddle another
    // process's creation of the store and make it look like a foreign database.
    int appId = 0;
    int version = 0;
    int tables = 0;
    // Stops at the first failing call and returns its code. The transaction may still be open
    // then, and retry() rolls it back.
    auto readState = [&](const char *beginSql) {
        int rc = exec(beginSql).first;
        if (rc == SQLITE_OK)
            rc = pragmaInt("PRAGMA application_id", &appId);
        if (rc == SQLITE_OK)
            rc = pragmaInt("PRAGMA user_version", &version);
        if (rc == SQLITE_OK)
            rc = pragmaInt("SELECT count(*) FROM sqlite_master", &tables);
        return rc;
    };
    // A file with no tables and no application id counts as new: an empty file, or one made by
    // createShared, passes. Any other file must carry ApplicationId, and a version above
    // SchemaVersion is refused.
    auto judge = [&]() {
        if (tables > 0 || appId != 0) {
            if (appId != ApplicationId)
                fail(QStringLiteral("is a database of another program, not a settings store"));
            if (version > SchemaVersion)
                fail(QStringLiteral("was written by a newer version (store format %1; this "
                                    "program knows format %2 and older)")
                             .arg(version)
                             .arg(SchemaVersion));
        }
    };
    // The ROLLBACK closes a half-done read. If no transaction is open, the ROLLBACK's error is
    // ignored. Busy codes are retried every 5 ms until the deadline; any other code, or expiry,
    // throws through describe().
    auto retry = [&](const char *beginSql) {
        for (;;) {
            const int rc = readState(beginSql);
            if (rc == SQLITE_OK)
                return;
            exec("ROLLBACK");
            if (!busy(rc) || deadline.hasExpired())
                describe(rc);
            QThread::msleep(5);
        }
    };

    // A store in use needs only a look; the write lock is taken only to create one, so that
    // opening never waits for a long write of another process.
    retry("BEGIN");
    // The read-only look ends here, and judge() refuses a foreign or newer file before any write
    // lock is asked for.
    exec("COMMIT");
    judge();
    // A store at the current version skips the write lock. Otherwise the state is read again under
    // BEGIN IMMEDIATE. If another process created the store in the meantime, the version now reads
    // 1, neither branch runs, and the COMMIT ends an empty transaction.
    if (version != SchemaVersion) {
        // Decide inside the write lock: another process may be creating the same file.
        retry("BEGIN IMMEDIATE");
        try {
            judge();
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
        if (version == 0 && tables == 0) {
            const char *schema = R"(
                CREATE TABLE keys(
                    id INTEGER PRIMARY KEY AUTOINCREMENT,
                    parent INTEGER REFERENCES keys(id),
                    name TEXT NOT NULL,
                    fold TEXT NOT NULL,
                    UNIQUE(parent, fold));
                CREATE TABLE vals(
                    id INTEGER PRIMARY KEY AUTOINCREMENT,
                    key INTEGER NOT NULL REFERENCES keys(id),
                    name TEXT NOT NULL,
                    fold TEXT NOT NULL,
                    type INTEGER NOT NULL,
                    data BLOB NOT NULL,
                    UNIQUE(key, fold));
                CREATE INDEX vals_by_key ON vals(key);
                INSERT INTO keys(id, parent, name, fold) VALUES
                    (1, NULL, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE'),
                    (2, NULL, 'HKEY_CLASSES_ROOT', 'HKEY_CLASSES_ROOT');
                PRAGMA application_id = 1212957778;
                PRAGMA user_version = 1;
            )";
            // These tie the numbers written in the SQL text to the constants, so changing one
            // without the other fails to compile.
            static_assert(ApplicationId == 1212957778);
            static_assert(SchemaVersion == 1);
            auto [src, swhy] = exec(schema);
            if (src != SQLITE_OK) {
                exec("ROLLBACK");
                fail(QStringLiteral("cannot be created (%1)").arg(swhy));
            }
        } else if (version != SchemaVersion) {
            exec("ROLLBACK");
            fail(QStringLiteral("has an unknown store format %1").arg(version));
        }
        // A failed COMMIT still leaves the transaction open, so it is rolled back before the
        // throw.
        auto [crc, cwhy] = exec("COMMIT");
        if (crc != SQLITE_OK) {
            exec("ROLLBACK");
            fail(QStringLiteral("cannot be created (%1)").arg(cwhy));
        }
    }

    // journal_mode must be set outside a transaction; it persists in the file. It needs every
    // other connection to stand still for a moment; when it cannot be had, the next process
    // switches it and this one follows.
    for (;;) {
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc == SQLITE_ROW) // the mode it has now: WAL, or what the file cannot leave
            break;
        // Only busy codes are retried. Past the deadline the loop gives up without an error, and
        // the connection keeps the mode the file already has.
        if (!busy(rc))
            describe(rc);
        if (deadline.hasExpired())
            break;
        QThread::msleep(5);
    }
    // Both settings belong to the connection, so they are set on every open. With foreign keys on,
    // a value for a missing key fails its insert, and setValue returns false.
    auto [prc, pwhy] = exec("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON");
    if (prc != SQLITE_OK)
        describe(prc);
}

// A failed prepare is logged and leaves the slot null, so the next use tries to compile it again.
sqlite3_stmt *RegStore::prepare(int slot, const char *sql)
{
    sqlite3_stmt *&st = m_statements[slot];
    if (!st
        && sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr)
                   != SQLITE_OK) {
        qWarning("settings store %s: %s", qPrintable(m_path), sqlite3_errmsg(m_db));
        st = nullptr;
    }
    return st;
}

// When the constructor throws ShellError, g_instance stays null and the next call tries to open
// the file again.
RegStore &RegStore::instance()
{
    if (!g_instance) {
        const QString path = g_instancePath.isEmpty() ? defaultPath() : g_instancePath;
        g_instance = new RegStore(path);
    }
    return *g_instance;
}

QString RegStore::defaultPath()
{
    // A set but empty variable also falls back to the machine-wide file.
    const QString env = qEnvironmentVariable("HALDORN_REGISTRY");
    return env.isEmpty() ? QStringLiteral("/var/lib/haldorn/registry.db") : env;
}

// Deleting the store finalizes its statements and closes the file. References that instance()
// returned earlier must not be used after this call.
void RegStore::resetInstance(const QString &path)
{
    delete g_instance;
    g_instance = nullptr;
    g_instancePath = path;
}

RegStore::Handle RegStore::hiveHandle(const QString &name)
{
    // Upper-casing first makes "hklm" and "Hkey_Local_Machine" match as well.
    const QString n = fold(name);
    if (n == QLatin1String("HKEY_LOCAL_MACHINE") || n == QLatin1String("HKLM"))
        return LocalMachine;
    if (n == QLatin1String("HKEY_CLASSES_ROOT") || n == QLatin1String("HKCR"))
        return ClassesRoot;
    return 0;
}

QString RegStore::hiveName(Handle hive)
{
    if (hive == LocalMachine)
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    if (hive == ClassesRoot)
        return QStringLiteral("HKEY_CLASSES_ROOT");
    return QString();
}

// Each component costs one lookup under its parent: "SOFTWARE\\\\Haldorn\\" is read as two
// components and takes two lookups. The parent itself is checked only when the path is empty;
// otherwise a missing parent simply has no child to find.
RegStore::Handle RegStore::openKey(Handle parent, const QString &path)
{
    if (parent <= 0)
        return 0;
    Handle key = parent;
    const auto parts = QStringView(path).split(u'\\', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return keyExists(parent) ? parent : 0;
    for (const QStringView part : parts) {
        // A name the store cannot hold names no key (and its lossy UTF-8 might name another).
        if (!textProblem(part).isEmpty())
            return 0;
        // The Statement is created inside the loop so that each pass resets the cached statement
        // before the next bind.
        Statement st(*this, FindKey, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
        st.bind(1, key).bind(2, utf8(fold(part.toString())));
        if (!st.row())
            return 0;
        key = sqlite3_column_int64(st.get(), 0);
    }
    return key;
}

QString RegStore::nameTextProblem(QStringView name)
{
    return textProblem(name);
}

QString RegStore::keyNameProblem(QStringView name)
{
    // The checks run in this order, and the length is counted in UTF-16 units: a 256-unit name is
    // refused, and a character outside the BMP counts as 2.
    if (name.isEmpty())
        return QStringLiteral("a key name cannot be empty");
    if (name.size() > MaxNameLength)
        return QStringLiteral("a key name has at most %1 characters").arg(MaxNameLength);
    if (name.contains(u'\\'))
        return QStringLiteral("a key name cannot hold \"\\\"");
    const QString problem = textProblem(name);
    return problem.isEmpty() ? problem
                             : QStringLiteral("the key name cannot be stored: ") + problem;
}

QString RegStore::valueNameProblem(QStringView name)
{
    // An empty name passes, since "" is the key's default value.
    if (name.size() > MaxValueNameLength)
        return QStringLiteral("a value name has at most %1 characters").arg(MaxValueNameLength);
    const QString problem = textProblem(name);
    return problem.isEmpty() ? problem
                             : QStringLiteral("the value name cannot be stored: ") + problem;
}

QString RegStore::textFromUtf8(QByteArrayView utf8)
{
    // QString::fromUtf8 would drop a leading byte-order mark, and with it a name's first
    // character: the key U+FEFF would read back as "", which opens its parent.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

// The cache is consulted only inside a write transaction, where no other writer can move keys.
RegStore::Place RegStore::place(Handle key)
{
    if (m_depth > 0) {
        const auto it = m_places.constFind(key);
        if (it != m_places.constEnd())
            return *it;
    }
    // The chain up to the hive in one statement (one lock, not one a level). Inside a write
    // transaction the places are kept, so creating a deep path does not walk it again and again.
    QList<std::pair<Handle, qint64>> chain; // key and its name's length, deepest first
    {
        Statement st(*this, PlaceChain, PlaceChainSql);
        st.bind(1, key);
        bool hive = false;
        // Rows arrive deepest first and the walk stops at the first hive. A missing key yields no
        // rows, and a parent cycle stops at the query's 100000-level bound without reaching a
        // hive.
        while (!hive && st.row()) {
            chain.append({sqlite3_column_int64(st.get(), 0), columnText(st.get(), 2).size()});
            hive = sqlite3_column_int(st.get(), 1) != 0;
        }
        if (!hive)
            return Place(); // gone, or only a damaged store has such a chain
    }
    Place at{-1, -1};
    // The hive gets depth 0, and each lower level adds 1 for the backslash plus its name length.
    // HKEY_LOCAL_MACHINE gives {0,18}, SOFTWARE {1,27} and Haldorn {2,35}, and 35 is the length of
    // "HKEY_LOCAL_MACHINE\\SOFTWARE\\Haldorn". Inside a transaction every ancestor is cached as
    // well.
    for (qsizetype i = chain.size() - 1; i >= 0; --i) {
        at = at.depth < 0 ? Place{0, chain.at(i).second}
                          : Place{at.depth + 1, at.pathLength + 1 + chain.at(i).second};
        if (m_depth > 0)
            m_places.insert(chain.at(i).first, at);
    }
    return at;
}

RegStore::Handle RegStore::createKey(Handle parent, const QString &name, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return Handle(0);
    };
    if (parent <= 0)
        return refuse(QStringLiteral("the parent key does not exist"));
    const QString problem = keyNameProblem(name);
    if (!problem.isEmpty())
        return refuse(problem);
    const QByteArray f = utf8(fold(name));
    {
        Statement st(*this, FindKey, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
        st.bind(1, parent).bind(2, f);
        if (st.row())
            return sqlite3_column_int64(st.get(), 0);
    }
    const Place at = place(parent);
    if (at.depth < 0)
        return refuse(QStringLiteral("the parent key does not exist"));
    // A parent at depth 512 would put the child at 513, which is refused. On length, a parent path
    // of 32760 plus "\\" plus a 7-character name makes 32768, which is over 32767.
    if (at.depth + 1 > MaxDepth)
        return refuse(QStringLiteral("a key lies at most %1 levels below its hive").arg(MaxDepth));
    if (at.pathLength + 1 + name.size() > MaxPathLength)
        return refuse(
                QStringLiteral("a key's full path has at most %1 characters").arg(MaxPathLength));
    {
        // DO NOTHING covers another writer inserting the same name between the lookup and this
        // insert. A parent deleted meanwhile fails the foreign key instead, and ends in the
        // "refused" reason.
        Statement ins(*this,
                      InsertKey,
                      "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(parent, fold) DO NOTHING");
        ins.bind(1, parent).bind(2, utf8(name)).bind(3, f);
        if (!ins.done())
            return refuse(QStringLiteral("the store refused the write (%1)")
                                  .arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
    // A second lookup rather than the last inserted row id: with DO NOTHING no row may have been
    // inserted, yet the key exists.
    Statement st(*this, FindKey, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
    st.bind(1, parent).bind(2, f);
    if (!st.row())
        return refuse(QStringLiteral("the parent key does not exist"));
    const Handle key = sqlite3_column_int64(st.get(), 0);
    // Caching the new key lets the next createKey below it skip the chain query.
    if (m_depth > 0)
        m_places.insert(key, Place{at.depth + 1, at.pathLength + 1 + name.size()});
    return key;
}

bool RegStore::keyExists(Handle key)
{
    // This is KeyRow's SQL, kept identical to keyName's because the two share the slot.
    Statement st(*this, KeyRow, "SELECT parent, name FROM keys WHERE id = ?1");
    st.bind(1, key);
    return st.row();
}

QString RegStore::keyName(Handle key)
{
    Statement st(*this, KeyRow, "SELECT parent, name FROM keys WHERE id = ?1");
    st.bind(1, key);
    return st.row() ? columnText(st.get(), 1) : QString();
}

// Prepending builds the path hive first, giving for instance "HKEY_LOCAL_MACHINE\\SOFTWARE". A
// chain that never reaches a hive returns "".
QString RegStore::keyPath(Handle key)
{
    QStringList parts;
    bool hive = false;
    Statement st(*this, PlaceChain, PlaceChainSql);
    st.bind(1, key);
    while (!hive && st.row()) {
        parts.prepend(columnText(st.get(), 2));
        hive = sqlite3_column_int(st.get(), 1) != 0;
    }
    return hive ? parts.join(u'\\') : QString();
}

// Each call runs its own query with OFFSET, so a key added or removed by another process between
// calls shifts the indexes. An index past the end gives nullopt.
std::optional<QString> RegStore::enumKey(Handle key, int index)
{
    if (index < 0)
        return std::nullopt;
    Statement st(*this,
                 EnumKey,
                 "SELECT name FROM keys WHERE parent = ?1 ORDER BY fold LIMIT -1 OFFSET ?2");
    st.bind(1, key).bind(2, index);
    if (!st.row())
        return std::nullopt;
    return columnText(st.get(), 0);
}

QList<std::pair<QString, RegStore::Handle>> RegStore::subkeyHandles(Handle key)
{
    QList<std::pair<QString, Handle>> result;
    Statement st(
            *this, EnumKeyHandles, "SELECT name, id FROM keys WHERE parent = ?1 ORDER BY fold");
    st.bind(1, key);
    while (st.row())
        result.append({columnText(st.get(), 0), sqlite3_column_int64(st.get(), 1)});
    return result;
}

QStringList RegStore::subkeys(Handle key)
{
    QStringList names;
    Statement st(*this,
                 EnumKey,
                 "SELECT name FROM keys WHERE parent = ?1 ORDER BY fold LIMIT -1 OFFSET ?2");
    // Offset 0 lets subkeys share EnumKey's statement and read every row.
    st.bind(1, key).bind(2, 0);
    while (st.row())
        names.append(columnText(st.get(), 0));
    return names;
}

bool RegStore::deleteKeyTree(Handle key)
{
    // Hives are not deletable.
    if (key <= ClassesRoot || !keyExists(key))
        return false;
    // If the caller already has a transaction open, this joins it. An early return makes tx's
    // destructor roll back, or mark the outer transaction rollback-only.
    Transaction tx(*this);
    if (!tx.ok())
        return false;
    {
        // Values go first: with foreign keys on, removing their keys first would fail the
        // constraint. The tree includes the key itself.
        Statement vals(*this,
                       DeleteTreeValues,
                       "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
                       "SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id) "
                       "DELETE FROM vals WHERE key IN tree");
        vals.bind(1, key);
        if (vals.step() != SQLITE_DONE)
            return false;
    }
    {
        Statement keys(*this,
                       DeleteTreeKeys,
                       "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
                       "SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id) "
                       "DELETE FROM keys WHERE id IN tree");
        keys.bind(1, key);
        if (keys.step() != SQLITE_DONE)
            return false;
    }
    return tx.commit();
}

std::optional<RegValue> RegStore::queryValue(Handle key, const QString &name)
{
    // A name the store cannot hold matches no value and is not looked up. The result carries the
    // stored spelling, whatever case was asked for.
    if (!textProblem(name).isEmpty())
        return std::nullopt;
    Statement st(
            *this, FindValue, "SELECT name, type, data FROM vals WHERE key = ?1 AND fold = ?2");
    st.bind(1, key).bind(2, utf8(fold(name)));
    if (!st.row())
        return std::nullopt;
    return RegValue{columnText(st.get(), 0),
                    quint32(sqlite3_column_int64(st.get(), 1)),
                    columnBlob(st.get(), 2)};
}

bool RegStore::setValue(Handle key, const QString &name, quint32 type, const QByteArray &data)
{
    if (!valueNameProblem(name).isEmpty())
        return false;
    // An existing value keeps its place in the enumeration and its spelling.
    Statement st(*this,
                 UpsertValue,
                 "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                 "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, "
                 "data = excluded.data");
    // The conflict branch never touches name or id, and that is what keeps the spelling and the
    // enumeration place. A key that does not exist fails the foreign key, and the call returns
    // false.
    st.bind(1, key).bind(2, utf8(name)).bind(3, utf8(fold(name))).bind(4, qint64(type));
    st.bindBlob(5, data);
    return st.step() == SQLITE_DONE;
}

bool RegStore::deleteValue(Handle key, const QString &name)
{
    if (!textProblem(name).isEmpty())
        return false;
    Statement st(*this, DeleteValue, "DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    st.bind(1, key).bind(2, utf8(fold(name)));
    // Deleting a value that does not exist returns false, because no row changed.
    return st.step() == SQLITE_DONE && sqlite3_changes(m_db) > 0;
}

std::optional<RegValue> RegStore::enumValue(Handle key, int index)
{
    if (index < 0)
        return std::nullopt;
    // Ordering by id follows creation order, since AUTOINCREMENT ids only grow.
    Statement st(*this,
                 EnumValue,
                 "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id "
                 "LIMIT 1 OFFSET ?2");
    st.bind(1, key).bind(2, index);
    if (!st.row())
        return std::nullopt;
    return RegValue{columnText(st.get(), 0),
                    quint32(sqlite3_column_int64(st.get(), 1)),
                    columnBlob(st.get(), 2)};
}

QList<RegValue> RegStore::values(Handle key)
{
    QList<RegValue> result;
    Statement st(*this, AllValues, "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id");
    st.bind(1, key);
    while (st.row()) {
        result.append(RegValue{columnText(st.get(), 0),
                               quint32(sqlite3_column_int64(st.get(), 1)),
                               columnBlob(st.get(), 2)});
    }
    return result;
}

bool RegStore::begin()
{
    // Only the outermost begin opens a transaction. A nested one always returns true, even when
    // the outer transaction is already rollback-only.
    if (m_depth++ > 0)
        return true;
    m_rollbackOnly = false;
    m_places.clear();
    // IMMEDIATE takes the write lock at once, which is why m_places may keep places for the whole
    // transaction. On failure m_depth returns to 0, and Transaction records that nothing began.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_depth = 0;
        return false;
    }
    return true;
}

bool RegStore::commitOuter()
{
    // An inner commit only reports the outcome so far. The real COMMIT happens at depth 0, and a
    // rollback requested inside turns the outer commit into a ROLLBACK returning false.
    if (--m_depth > 0)
        return !m_rollbackOnly;
    m_places.clear();
    if (m_rollbackOnly) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void RegStore::rollbackOuter()
{
    // An inner rollback cannot undo only its own part, so it marks the whole outer transaction to
    // be rolled back.
    if (--m_depth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_places.clear();
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

RegStore::Transaction::Transaction(RegStore &store)
    : m_store(store)
    , m_began(store.begin())
{}

// Without commit(), leaving scope rolls back the work, or marks the outer transaction when nested.
RegStore::Transaction::~Transaction()
{
    if (m_began && !m_done)
        m_store.rollbackOuter();
}

bool RegStore::Transaction::commit()
{
    if (!m_began || m_done)
        return false;
    // m_done is set first because commitOuter has already lowered m_depth, even on failure. The
    // destructor must not lower it a second time through rollbackOuter.
    m_done = true;
    return m_store.commitOuter();
}
