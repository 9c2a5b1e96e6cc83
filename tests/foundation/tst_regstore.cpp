#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// The store file's integrity and what several processes see of each other's writes.
class tst_RegStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missingFileIsCreated();
    void unusableFileIsRefusedUntouched_data();
    void unusableFileIsRefusedUntouched();
    void concurrentWriters();
    void readerNeverSeesHalfACopy();
    void killedWriterLosesNothingCommitted();
    void killedTransactionLeavesNothing();

private:
    QString storePath() const { return m_dir->filePath(QStringLiteral("registry.db")); }
    static bool integrityOk(const QString &path);
    QProcess *startWorker(const QStringList &args);

    QTemporaryDir *m_dir = nullptr;
};

void tst_RegStore::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    RegStore::resetInstance(storePath());
}

void tst_RegStore::cleanup()
{
    RegStore::resetInstance();
    delete m_dir;
}

bool tst_RegStore::integrityOk(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK
              && sqlite3_step(st) == SQLITE_ROW
              && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok") == 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

QProcess *tst_RegStore::startWorker(const QStringList &args)
{
    auto *p = new QProcess(this);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(REGSTORE_WORKER), args);
    return p;
}

void tst_RegStore::missingFileIsCreated()
{
    const QString path = m_dir->filePath(QStringLiteral("deeper/folder/new.db"));
    {
        RegStore store(path);
        const auto key = store.createKey(RegStore::LocalMachine, QStringLiteral("SOFTWARE"));
        QVERIFY(key);
        QVERIFY(store.setValue(key, QStringLiteral("V"), RegType::Sz, "x"));
    }
    RegStore again(path);
    const auto key = again.openKey(RegStore::LocalMachine, QStringLiteral("software"));
    QVERIFY(key);
    QCOMPARE(again.queryValue(key, QStringLiteral("v"))->data, QByteArray("x"));
}

void tst_RegStore::unusableFileIsRefusedUntouched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("garbage") << "garbage" << "is not a settings store";
    QTest::newRow("truncated") << "truncated" << "is damaged";
    QTest::newRow("newer format") << "newer" << "was written by a newer version";
    QTest::newRow("other database") << "foreign" << "is a database of another program";
    QTest::newRow("folder") << "folder" << "is a folder";
}

void tst_RegStore::unusableFileIsRefusedUntouched()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = storePath();
    RegStore::resetInstance();
    if (kind == QLatin1String("garbage")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'G'));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else {
        {
            RegStore store(path);
            for (int i = 0; i < 50; ++i) {
                const auto k = store.createKey(RegStore::LocalMachine, QStringLiteral("K%1").arg(i));
                store.setValue(k, QStringLiteral("V"), RegType::Sz, QByteArray(3000, 'v'));
            }
        }
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        if (kind == QLatin1String("newer"))
            sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
        if (kind == QLatin1String("foreign"))
            sqlite3_exec(db, "PRAGMA application_id = 42", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (kind == QLatin1String("truncated"))
            QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2));
    }
    QByteArray before;
    if (QFileInfo(path).isFile()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }

    try {
        RegStore store(path);
        QFAIL("an unusable store file was accepted");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), RegStore::StoreFileError);
        QVERIFY2(e.description().contains(path), qPrintable(e.description()));
        QVERIFY2(e.description().contains(reason), qPrintable(e.description()));
    }
    if (QFileInfo(path).isFile()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    // RegEntry's reads stay quiet; the caller learns of the file from RegStore::instance().
    RegStore::resetInstance(path);
    RegEntry reg;
    QVERIFY(!reg.TestKey(QStringLiteral("Common")));
}

void tst_RegStore::concurrentWriters()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Shared"));
    const int count = 300;
    QProcess *a = startWorker({"write", storePath(), "Shared\\A", QString::number(count)});
    QProcess *b = startWorker({"write", storePath(), "Shared\\B", QString::number(count)});
    QProcess *c = startWorker({"write", storePath(), "Shared", QString::number(count)});
    // This process writes into the same key as worker c at the same time.
    for (int i = 0; i < count; ++i)
        reg.SetString(QStringLiteral("mine%1").arg(i), QString::number(i));
    for (QProcess *p : {a, b, c}) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
    }
    RegStore &s = RegStore::instance();
    QCOMPARE(s.values(reg.hKey()).size(), 2 * count);
    for (const char *sub : {"A", "B"}) {
        RegEntry r;
        r.OpenKey(QStringLiteral("Shared\\") + QLatin1String(sub));
        QCOMPARE(s.values(r.hKey()).size(), count);
        QCOMPARE(r.GetString(QStringLiteral("v%1").arg(count - 1)), QString::number(count - 1));
    }
    QVERIFY(integrityOk(storePath()));
}

void tst_RegStore::readerNeverSeesHalfACopy()
{
    const int count = 400;
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Src"));
    for (int i = 0; i < count; ++i)
        reg.SetString(QStringLiteral("v%1").arg(i), QString::number(i));
    QProcess *worker = startWorker({"copyloop", storePath(), "4"});
    QVERIFY(worker->waitForStarted());
    RegStore &s = RegStore::instance();
    QSet<qsizetype> seen;
    while (worker->state() != QProcess::NotRunning) {
        const auto dst = s.openKey(RegStore::LocalMachine, QStringLiteral("SOFTWARE\\Haldorn\\Dst"));
        const qsizetype n = dst ? s.values(dst).size() : 0;
        QVERIFY2(n == 0 || n == count, qPrintable(QStringLiteral("saw %1 values").arg(n)));
        seen.insert(n);
        QCoreApplication::processEvents();
    }
    QCOMPARE(worker->exitCode(), 0);
    QVERIFY2(seen.contains(count), "the reader never saw a finished copy");
}

void tst_RegStore::killedWriterLosesNothingCommitted()
{
    QProcess *worker = startWorker({"stream", storePath(), "Stream"});
    QVERIFY(worker->waitForStarted());
    int last = -1;
    while (last < 200) {
        QVERIFY(worker->waitForReadyRead(20000));
        while (worker->canReadLine())
            last = worker->readLine().trimmed().toInt();
    }
    worker->kill();
    QVERIFY(worker->waitForFinished());
    while (worker->canReadLine())
        last = worker->readLine().trimmed().toInt();

    QVERIFY(integrityOk(storePath()));
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Stream"));
    for (int i = 0; i <= last; ++i)
        QCOMPARE(reg.GetString(QStringLiteral("v%1").arg(i)), QString::number(i));
}

void tst_RegStore::killedTransactionLeavesNothing()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Held"));
    reg.SetString(QStringLiteral("before"), QStringLiteral("kept"));
    QProcess *worker = startWorker({"hold", storePath(), "Held", "500"});
    QVERIFY(worker->waitForReadyRead(20000));
    QCOMPARE(worker->readLine().trimmed(), QByteArray("held"));
    // While the other process holds its write open, this one still reads the old state.
    QCOMPARE(reg.GetString(QStringLiteral("h0")), QString());
    QCOMPARE(reg.GetString(QStringLiteral("before")), QStringLiteral("kept"));
    worker->kill();
    QVERIFY(worker->waitForFinished());

    QVERIFY(integrityOk(storePath()));
    QCOMPARE(RegStore::instance().values(reg.hKey()).size(), 1);
    reg.SetString(QStringLiteral("after"), QStringLiteral("written"));
    QCOMPARE(reg.GetString(QStringLiteral("after")), QStringLiteral("written"));
}

QTEST_GUILESS_MAIN(tst_RegStore)
#include "tst_regstore.moc"
