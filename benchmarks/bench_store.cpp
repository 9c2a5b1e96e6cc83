// Prints the settings store's speed beside raw SQLite statements on the same file.
// Usage: bench_store [DEMO.reg]   (the demo tree is imported first when given)
#include "regentry.h"
#include "regfile.h"
#include "regstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace {

double seconds(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

void row(const char *what, double layer, double raw, const char *unit)
{
    // The ratio is always the layer's time over raw SQLite's time.
    std::printf("%-34s %12.0f %12.0f %8.2fx  %s\n",
                what,
                layer,
                raw,
                layer > 0 ? raw / layer : 0.0,
                unit);
}

void rowTime(const char *what, double layer, double raw)
{
    std::printf("%-34s %12.2f %12.2f %8.2fx  ms\n",
                what,
                layer * 1e3,
                raw * 1e3,
                raw > 0 ? layer / raw : 0.0);
}

sqlite3_stmt *prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    return st;
}

// Builds a subtree of `keys` keys with `perKey` values each below the given path.
void fillSubtree(const QString &path, int keys, int perKey)
{
    RegEntry reg;
    RegStore::Transaction tx(RegStore::instance());
    for (int k = 0; k < keys; ++k) {
        reg.CreateKey(QStringLiteral("%1\\Key%2").arg(path).arg(k));
        for (int v = 0; v < perKey; ++v)
            reg.SetString(QStringLiteral("Value%1").arg(v),
                          QStringLiteral("data %1 %2").arg(k).arg(v));
    }
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    RegStore::resetInstance(path);
    RegStore &store = RegStore::instance();

    if (argc > 1) {
        QFile demo(QString::fromLocal8Bit(argv[1]));
        if (!demo.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        const RegFile::ParseResult parsed = RegFile::parse(demo.readAll(), demo.fileName());
        QString error;
        if (!parsed.ok || !RegFile::apply(store, parsed.operations, &error)) {
            std::fprintf(
                    stderr, "cannot import %s: %s\n", argv[1], qPrintable(parsed.error + error));
            return 1;
        }
    }
    fillSubtree(QStringLiteral("Bench\\Extra"), 1000, 10);
    fillSubtree(QStringLiteral("Bench\\Tree"), 100, 20);

    sqlite3 *raw = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &raw);
    sqlite3_busy_timeout(raw, 5000);
    // The same durability as the store's own connection, so commits cost the same.
    sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);

    std::printf("store: %s\n", qPrintable(path));
    std::printf("%-34s %12s %12s %9s\n", "operation", "RegEntry", "raw SQLite", "time x");

    const int reads = 200000;
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Bench\\Extra\\Key500"));
    const RegStore::Handle key = reg.hKey();
    const QString names[]
            = {QStringLiteral("Value0"), QStringLiteral("Value5"), QStringLiteral("Value9")};
    qsizetype sink = 0;
    const double tLayerRead = seconds([&] {
        for (int i = 0; i < reads; ++i)
            sink += reg.GetString(names[i % 3]).size();
    });
    sqlite3_stmt *sel = prepare(raw, "SELECT data FROM vals WHERE key = ?1 AND fold = ?2");
    const QByteArray folds[] = {"VALUE0", "VALUE5", "VALUE9"};
    const double tRawRead = seconds([&] {
        for (int i = 0; i < reads; ++i) {
            sqlite3_bind_int64(sel, 1, key);
            sqlite3_bind_text(
                    sel, 2, folds[i % 3].constData(), int(folds[i % 3].size()), SQLITE_STATIC);
            if (sqlite3_step(sel) == SQLITE_ROW)
                sink += sqlite3_column_bytes(sel, 0);
            sqlite3_reset(sel);
        }
    });
    row("GetString", reads / tLayerRead, reads / tRawRead, "per second");

    const int opens = 50000;
    const double tLayerOpen = seconds([&] {
        for (int i = 0; i < opens; ++i)
            reg.OpenKey(QStringLiteral("Bench\\Extra\\Key%1").arg(i % 1000));
    });
    sqlite3_stmt *find = prepare(raw, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
    const double tRawOpen = seconds([&] {
        for (int i = 0; i < opens; ++i) {
            const QByteArray parts[] = {"SOFTWARE",
                                        "HALDORN",
                                        "BENCH",
                                        "EXTRA",
                                        QByteArray("KEY") + QByteArray::number(i % 1000)};
            qint64 k = RegStore::LocalMachine;
            for (const QByteArray &p : parts) {
                sqlite3_bind_int64(find, 1, k);
                sqlite3_bind_text(find, 2, p.constData(), int(p.size()), SQLITE_STATIC);
                if (sqlite3_step(find) == SQLITE_ROW)
                    k = sqlite3_column_int64(find, 0);
                sqlite3_reset(find);
            }
            sink += k;
        }
    });
    row("OpenKey (5 levels)", opens / tLayerOpen, opens / tRawOpen, "per second");

    const int writes = 5000;
    reg.OpenKey(QStringLiteral("Bench\\Extra\\Key1"));
    const RegStore::Handle wkey = reg.hKey();
    const double tLayerWrite = seconds([&] {
        for (int i = 0; i < writes; ++i)
            reg.SetString(QStringLiteral("W%1").arg(i % 50), QStringLiteral("written %1").arg(i));
    });
    sqlite3_stmt *ins = prepare(
            raw,
            "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, 1, ?4) "
            "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    const double tRawWrite = seconds([&] {
        for (int i = 0; i < writes; ++i) {
            const QByteArray name = "R" + QByteArray::number(i % 50);
            const QByteArray data = "written " + QByteArray::number(i);
            sqlite3_bind_int64(ins, 1, wkey);
            sqlite3_bind_text(ins, 2, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(ins, 3, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_blob(ins, 4, data.constData(), int(data.size()), SQLITE_STATIC);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
    });
    row("SetString (one commit each)", writes / tLayerWrite, writes / tRawWrite, "per second");

    // Copy and delete of a 2,000-value subtree (100 keys of 20 values).
    reg.OpenKey(QStringLiteral("Bench\\Tree"));
    const double tLayerCopy = seconds([&] { reg.Copy(QStringLiteral("Bench\\TreeCopy")); });
    reg.OpenKey(QStringLiteral("Bench"));
    const double tLayerDelete = seconds([&] { reg.DeleteKey(QStringLiteral("TreeCopy")); });

    const RegStore::Handle bench
            = store.openKey(RegStore::LocalMachine, QStringLiteral("SOFTWARE\\Haldorn\\Bench"));
    const RegStore::Handle tree = store.openKey(bench, QStringLiteral("Tree"));
    const double tRawCopy = seconds([&] {
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *mk
                = prepare(raw, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, upper(?2))");
        sqlite3_bind_int64(mk, 1, bench);
        sqlite3_bind_text(mk, 2, "RawCopy", -1, SQLITE_STATIC);
        sqlite3_step(mk);
        sqlite3_reset(mk);
        const qint64 dst = sqlite3_last_insert_rowid(raw);
        sqlite3_stmt *subs = prepare(raw, "SELECT id, name FROM keys WHERE parent = ?1");
        sqlite3_stmt *copyVals
                = prepare(raw,
                          "INSERT INTO vals(key, name, fold, type, data) "
                          "SELECT ?1, name, fold, 1, data FROM vals WHERE key = ?2 ORDER BY id");
        sqlite3_bind_int64(subs, 1, tree);
        while (sqlite3_step(subs) == SQLITE_ROW) {
            sqlite3_bind_int64(mk, 1, dst);
            sqlite3_bind_text(mk,
                              2,
                              reinterpret_cast<const char *>(sqlite3_column_text(subs, 1)),
                              -1,
                              SQLITE_TRANSIENT);
            sqlite3_step(mk);
            sqlite3_reset(mk);
            sqlite3_bind_int64(copyVals, 1, sqlite3_last_insert_rowid(raw));
            sqlite3_bind_int64(copyVals, 2, sqlite3_column_int64(subs, 0));
            sqlite3_step(copyVals);
            sqlite3_reset(copyVals);
        }
        sqlite3_finalize(subs);
        sqlite3_finalize(copyVals);
        sqlite3_finalize(mk);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    });
    const RegStore::Handle rawCopy = store.openKey(bench, QStringLiteral("RawCopy"));
    const double tRawDelete = seconds([&] {
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const QByteArray tree
                = "WITH RECURSIVE t(id) AS (SELECT " + QByteArray::number(rawCopy)
                  + " UNION ALL SELECT keys.id FROM keys JOIN t ON keys.parent = t.id) ";
        sqlite3_exec(raw,
                     (tree + "DELETE FROM vals WHERE key IN t").constData(),
                     nullptr,
                     nullptr,
                     nullptr);
        sqlite3_exec(raw,
                     (tree + "DELETE FROM keys WHERE id IN t").constData(),
                     nullptr,
                     nullptr,
                     nullptr);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    });
    rowTime("Copy of 2,000 values", tLayerCopy, tRawCopy);
    rowTime("DeleteKey of 2,000 values", tLayerDelete, tRawDelete);

    sqlite3_finalize(sel);
    sqlite3_finalize(find);
    sqlite3_finalize(ins);
    sqlite3_close(raw);
    std::fprintf(stderr, "(%lld)\n", static_cast<long long>(sink));
    return 0;
}
