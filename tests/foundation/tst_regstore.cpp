/*
 * Exercises RegStore, the SQLite-backed settings store, and RegEntry on top of it. It covers how a
 * store file is created, which existing files are refused without being changed, which key and
 * value names are kept exactly or rejected, the depth and path-length limits, and how writes from
 * several processes interleave. init gives each test a fresh temporary folder and points the
 * shared RegStore instance at registry.db inside it, and cleanup drops the instance before
 * deleting the folder. Multi-process tests run the REGSTORE_WORKER helper with a mode word, the
 * store path and arguments, then read back its writes through this process's own store.
 */
#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>

// The store file's integrity and what several processes see of each other's writes.
class tst_RegStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missingFileIsCreated();
    void sharedFolderMakesGroupStore_data();
    void sharedFolderMakesGroupStore();
    void unusableFileIsRefusedUntouched_data();
    void unusableFileIsRefusedUntouched();
    void namesAreStoredExactly_data();
    void namesAreStoredExactly();
    void unstorableNamesAreRefused();
    void treeLimits();
    void concurrentCreation_data();
    void concurrentCreation();
    void concurrentWriters();
    void readerNeverSeesHalfACopy();
    void killedWriterLosesNothingCommitted();
    void killedTransactionLeavesNothing();

private:
    QString storePath() const { return m_dir->filePath(QStringLiteral("registry.db")); }
    static bool integrityOk(const QString &path);
    QProcess *startWorker(const QStringList &args);

    // Created afresh in init and deleted in cleanup, so every test starts in an empty folder.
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
    // Dropped before the folder is deleted, so the store file is no longer in use when it is
    // removed.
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

// The worker's parent is this test, so a worker its test never deletes still goes away with the
// test object. Its stderr passes through to the test's own stderr, while stdout stays readable for
// the stream and hold modes, which report progress line by line.
QProcess *tst_RegStore::startWorker(const QStringList &args)
{
    auto *p = new QProcess(this);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(REGSTORE_WORKER), args);
    return p;
}

void tst_RegStore::missingFileIsCreated()
{
    // Two folder levels are missing, so the store must create the parents as well as the file.
    const QString path = m_dir->filePath(QStringLiteral("deeper/folder/new.db"));
    {
        RegStore store(path);
        const auto key = store.createKey(RegStore::LocalMachine, QStringLiteral("SOFTWARE"));
        QVERIFY(key);
        QVERIFY(store.setValue(key, QStringLiteral("V"), RegType::Sz, "x"));
    }
    // A second store reopens the file after the first went out of scope; the lower-case names
    // still find SOFTWARE and V, so lookups ignore case.
    RegStore again(path);
    const auto key = again.openKey(RegStore::LocalMachine, QStringLiteral("software"));
    QVERIFY(key);
    QCOMPARE(again.queryValue(key, QStringLiteral("v"))->data, QByteArray("x"));
}

void tst_RegStore::sharedFolderMakesGroupStore_data()
{
    QTest::addColumn<bool>("setGroupId");
    QTest::addColumn<int>("expected");
    // A plain folder keeps the creator's umask (022 here); a shared one gives the group rw.
    QTest::newRow("plain folder") << false << 0644;
    QTest::newRow("set-group-id folder") << true << 0660;
}

void tst_RegStore::sharedFolderMakesGroupStore()
{
    QFETCH(bool, setGroupId);
    QFETCH(int, expected);
    const QByteArray folder = QFile::encodeName(m_dir->filePath(QStringLiteral("shared")));
    QVERIFY(::mkdir(folder.constData(), 0770) == 0);
    if (setGroupId)
        QVERIFY(::chmod(folder.constData(), 02770) == 0);
    // The umask is fixed at 022 while the store is created, so the plain-folder mode is known in
    // advance, and it is restored afterwards.
    const mode_t oldMask = ::umask(022);
    const QString path = QFile::decodeName(folder) + QStringLiteral("/registry.db");
    struct stat db = {};
    struct stat wal = {};
    {
        RegStore store(path);
        QVERIFY(store.createKey(RegStore::LocalMachine, QStringLiteral("SOFTWARE")));
        QVERIFY(::stat(QFile::encodeName(path).constData(), &db) == 0);
        // The -wal file must exist while the store is open and carry the same mode as the main
        // file, since a group member writing the store needs write access to both.
        QVERIFY(::stat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &wal) == 0);
    }
    ::umask(oldMask);
    // Only permission and special bits are compared: 0644 in a plain folder, and 0660 in a
    // set-group-id one whatever the umask.
    QCOMPARE(int(db.st_mode & 07777), expected);
    QCOMPARE(int(wal.st_mode & 07777), expected);
    // A fresh open must accept the file that these modes produced.
    RegStore again(path);
    QVERIFY(again.openKey(RegStore::LocalMachine, QStringLiteral("SOFTWARE")));
}

void tst_RegStore::unusableFileIsRefusedUntouched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("garbage") << "garbage"
                             << "is not a settings store";
    QTest::newRow("truncated") << "truncated"
                               << "is damaged";
    QTest::newRow("newer format") << "newer"
                                  << "was written by a newer version";
    QTest::newRow("other database") << "foreign"
                                    << "is a database of another program";
    QTest::newRow("folder") << "folder"
                            << "is a folder";
    QTest::newRow("FIFO") << "fifo"
                          << "is not a regular file";
    QTest::newRow("link to a device") << "device"
                                      << "is not a regular file";
}

void tst_RegStore::unusableFileIsRefusedUntouched()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = storePath();
    // The shared instance from init is dropped first, so only this test's own steps put anything
    // at the path.
    RegStore::resetInstance();
    if (kind == QLatin1String("garbage")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 5000 bytes that carry no SQLite header at all.
        f.write(QByteArray(5000, 'G'));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        // A symbolic link whose target is a character device, so the store must look past the link
        // itself.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        {
            RegStore store(path);
            // Fifty keys with 3000-byte values give a file of many pages, so cutting it in half
            // leaves a damaged database rather than an empty one.
            for (int i = 0; i < 50; ++i) {
                const auto k
                        = store.createKey(RegStore::LocalMachine, QStringLiteral("K%1").arg(i));
                store.setValue(k, QStringLiteral("V"), RegType::Sz, QByteArray(3000, 'v'));
            }
        }
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        if (kind == QLatin1String("newer"))
            sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
        if (kind == QLatin1String("foreign"))
            sqlite3_exec(db, "PRAGMA application_id = 42", nullptr, nullptr, nullptr);
        // A TRUNCATE checkpoint moves all WAL content into the main file and empties the log, so
        // the truncation and the before/after comparison see the whole database in one file.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (kind == QLatin1String("truncated"))
            QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2));
    }
    QByteArray before;
    // Contents are captured only for regular files. The folder, FIFO and device link have nothing
    // to compare, and opening a FIFO for reading would block.
    if (QFileInfo(path).isFile()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }

    try {
        RegStore store(path);
        // Reaching this line means the constructor returned normally, which counts as a failure.
        QFAIL("an unusable store file was accepted");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), RegStore::StoreFileError);
        // The message must name both the path and the row's reason, so the user can tell which
        // file was refused and why.
        QVERIFY2(e.description().contains(path), qPrintable(e.description()));
        QVERIFY2(e.description().contains(reason), qPrintable(e.description()));
    }
    if (QFileInfo(path).isFile()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A refused file must stay byte for byte as it was.
        QCOMPARE(f.readAll(), before);
    }
    // RegEntry's reads stay quiet; the caller learns of the file from RegStore::instance().
    RegStore::resetInstance(path);
    RegEntry reg;
    QVERIFY(!reg.TestKey(QStringLiteral("Common")));
}

void tst_RegStore::namesAreStoredExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("byte-order mark") << QStringLiteral("\uFEFF");
    QTest::newRow("byte-order mark first") << QStringLiteral("\uFEFFName");
    QTest::newRow("Latin-1") << QStringLiteral("Gr\u00F6\u00DFe");
    QTest::newRow("astral") << QStringLiteral("\U0001F600x");
}

// Every listed key opens to itself, every listed value reads, and a name that differs from
// another in one character stays a value of its own.
void tst_RegStore::namesAreStoredExactly()
{
    QFETCH(QString, name);
    RegStore &store = RegStore::instance();
    const auto parent = store.createKey(RegStore::LocalMachine, QStringLiteral("P"));
    const auto key = store.createKey(parent, name);
    QVERIFY(key);
    QCOMPARE(store.subkeys(parent), QStringList{name});
    QCOMPARE(store.openKey(parent, name), key);
    QCOMPARE(store.keyName(key), name);

    // The plain name Name differs from the BOM-prefixed row's name only by the leading U+FEFF, so
    // stripping the mark would merge the two values.
    QVERIFY(store.setValue(key, QStringLiteral("Name"), RegType::Sz, "plain"));
    QVERIFY(store.setValue(key, name, RegType::Sz, name.toUtf8()));
    const QList<RegValue> values = store.values(key);
    QCOMPARE(values.size(), 2);
    // Index 1 is the value set second, so the test relies on values being listed in the order they
    // were created.
    QCOMPARE(values.at(1).name, name);
    // textFromUtf8 must turn the stored bytes back into the identical string, including an astral
    // character or a leading mark.
    QCOMPARE(RegStore::textFromUtf8(values.at(1).data), name);
    QCOMPARE(store.queryValue(key, name)->data, name.toUtf8());
    QCOMPARE(store.queryValue(key, QStringLiteral("Name"))->data, QByteArray("plain"));
}

void tst_RegStore::unstorableNamesAreRefused()
{
    RegStore &store = RegStore::instance();
    // "?" is what a lone surrogate turned into when it was stored anyway.
    const auto existing = store.createKey(RegStore::LocalMachine, QStringLiteral("N?"));
    QVERIFY(store.setValue(existing, QStringLiteral("V?"), RegType::Sz, "x"));
    // A lone high surrogate, a lone low surrogate and an embedded NUL: each must be refused as a
    // key name, a value name and a lookup.
    for (const QString &name : {QStringLiteral("N") + QChar(0xD800),
                                QStringLiteral("N") + QChar(0xDC80),
                                QStringLiteral("N") + QChar(0)}) {
        QString why;
        QCOMPARE(store.createKey(RegStore::LocalMachine, name, &why), 0);
        QVERIFY2(why.contains(QLatin1String("cannot be stored")), qPrintable(why));
        QCOMPARE(store.openKey(RegStore::LocalMachine, name), 0);
        QVERIFY(!store.setValue(existing, name, RegType::Sz, "y"));
        // The queried name ends in the refused character. If that character were collapsed to ?,
        // the lookup would match the existing V? value, so it must find nothing.
        QVERIFY(!store.queryValue(existing, QStringLiteral("V") + name.back()));
    }
    // After all the refusals, the hive still holds only the one key, with its one value.
    QCOMPARE(store.subkeys(RegStore::LocalMachine), QStringList{"N?"});
    QCOMPARE(store.values(existing).size(), 1);
}

void tst_RegStore::treeLimits()
{
    RegStore &store = RegStore::instance();
    RegStore::Handle key = RegStore::LocalMachine;
    QString why;
    // Each step adds one level below the last, until the key sits at exactly MaxDepth.
    for (int depth = 1; depth <= RegStore::MaxDepth; ++depth) {
        key = store.createKey(key, QStringLiteral("D"), &why);
        QVERIFY2(key, qPrintable(why));
    }
    QCOMPARE(store.place(key).depth, RegStore::MaxDepth);
    // One more level is refused, with a reason that quotes the 512-level limit.
    QCOMPARE(store.createKey(key, QStringLiteral("D"), &why), 0);
    QVERIFY2(why.contains(QLatin1String("512 levels")), qPrintable(why));

    // 18 characters of hive, then 127 names of 255 characters with their separators: 32530.
    key = RegStore::LocalMachine;
    // Each name is 255 copies of one letter, cycling from a to z.
    for (int i = 0; i < 127; ++i) {
        key = store.createKey(key, QString(255, QChar(u'a' + i % 26)), &why);
        QVERIFY2(key, qPrintable(why));
    }
    QCOMPARE(store.place(key).pathLength, 32530);
    // A separator plus 237 more characters would give 32768; one character fewer gives 32767,
    // which must still be accepted.
    QCOMPARE(store.createKey(key, QString(237, u'z'), &why), 0);
    QVERIFY2(why.contains(QLatin1String("32767")), qPrintable(why));
    QVERIFY(store.createKey(key, QString(236, u'z')));
}

// Processes that create the same new store at the same moment all get it, with all their
// writes: none may take the half-created file for a foreign one or give up on its lock.
void tst_RegStore::concurrentCreation_data()
{
    QTest::addColumn<bool>("setGroupId");
    QTest::newRow("plain folder") << false;
    // There the store is made by an exclusive create before SQLite opens it.
    QTest::newRow("set-group-id folder") << true;
}

void tst_RegStore::concurrentCreation()
{
    QFETCH(bool, setGroupId);
    RegStore::resetInstance();
    const QString folder = m_dir->filePath(QStringLiteral("stores"));
    QVERIFY(QDir().mkpath(folder));
    if (setGroupId)
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 02770) == 0);
    // Three workers race on a new file in each of 25 rounds, and each round uses its own file
    // name, so every race starts from a missing store.
    const int processes = 3;
    for (int round = 0; round < 25; ++round) {
        const QString path = folder + QStringLiteral("/new%1.db").arg(round);
        QList<QProcess *> workers;
        for (int i = 0; i < processes; ++i)
            workers.append(startWorker({"write", path, QStringLiteral("W%1").arg(i), "3"}));
        for (QProcess *w : workers) {
            QVERIFY(w->waitForFinished(30000));
            QCOMPARE(w->exitStatus(), QProcess::NormalExit);
            QCOMPARE(w->exitCode(), 0);
            delete w;
        }
        RegStore store(path);
        for (int i = 0; i < processes; ++i) {
            // The write worker roots its key in a fixed folder below SOFTWARE, so the keys are
            // looked up here by full path.
            const auto key = store.openKey(RegStore::LocalMachine,
                                           QStringLiteral("SOFTWARE\\Haldorn\\W%1").arg(i));
            QVERIFY(key);
            QCOMPARE(store.values(key).size(), 3);
        }
        if (setGroupId)
            QCOMPARE(QFileInfo(path).permissions() & 0x0777, QFile::Permissions(0x0660));
    }
}

void tst_RegStore::concurrentWriters()
{
    // Shared here is the same key that the workers' relative paths reach; the count check below
    // depends on that.
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Shared"));
    const int count = 300;
    QProcess *a = startWorker({"write", storePath(), "Shared\\A", QString::number(count)});
    QProcess *b = startWorker({"write", storePath(), "Shared\\B", QString::number(count)});
    // Workers a and b each fill a child key, while c writes its v-numbered values into Shared
    // itself.
    QProcess *c = startWorker({"write", storePath(), "Shared", QString::number(count)});
    // This process writes into the same key as worker c at the same time.
    for (int i = 0; i < count; ++i)
        reg.SetString(QStringLiteral("mine%1").arg(i), QString::number(i));
    for (QProcess *p : {a, b, c}) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
    }
    RegStore &s = RegStore::instance();
    // Shared must hold both writers' values, 300 from worker c and 300 mine values from here, with
    // none lost to the concurrent write.
    QCOMPARE(s.values(reg.hKey()).size(), 2 * count);
    for (const char *sub : {"A", "B"}) {
        RegEntry r;
        r.OpenKey(QStringLiteral("Shared\\") + QLatin1String(sub));
        QCOMPARE(s.values(r.hKey()).size(), count);
        // The last value each worker wrote reads back with its number as text.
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
    // The copyloop worker writes copies of Src into a Dst key while this process keeps reading it.
    QProcess *worker = startWorker({"copyloop", storePath(), "4"});
    QVERIFY(worker->waitForStarted());
    RegStore &s = RegStore::instance();
    QSet<qsizetype> seen;
    while (worker->state() != QProcess::NotRunning) {
        const auto dst
                = s.openKey(RegStore::LocalMachine, QStringLiteral("SOFTWARE\\Haldorn\\Dst"));
        const qsizetype n = dst ? s.values(dst).size() : 0;
        // Dst may be absent or complete but never partial, so it holds either 0 values or all 400.
        QVERIFY2(n == 0 || n == count, qPrintable(QStringLiteral("saw %1 values").arg(n)));
        seen.insert(n);
        // The worker's end is noticed only through event processing, so without this the loop
        // would not see the state change.
        QCoreApplication::processEvents();
    }
    QCOMPARE(worker->exitCode(), 0);
    // Without this check, a reader that only ever saw an absent Dst would pass the loop trivially.
    QVERIFY2(seen.contains(count), "the reader never saw a finished copy");
}

void tst_RegStore::killedWriterLosesNothingCommitted()
{
    // The stream worker writes into Stream and prints one number per line, and the test takes each
    // printed number as already written.
    QProcess *worker = startWorker({"stream", storePath(), "Stream"});
    QVERIFY(worker->waitForStarted());
    int last = -1;
    // Lines are consumed until the worker has reported at least 200, so the kill lands while it is
    // still writing.
    while (last < 200) {
        QVERIFY(worker->waitForReadyRead(20000));
        while (worker->canReadLine())
            last = worker->readLine().trimmed().toInt();
    }
    // On Unix, kill sends SIGKILL, so the worker gets no chance to finish or close the store.
    worker->kill();
    QVERIFY(worker->waitForFinished());
    // Lines already in the pipe before the kill still count as reported.
    while (worker->canReadLine())
        last = worker->readLine().trimmed().toInt();

    QVERIFY(integrityOk(storePath()));
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Stream"));
    // Every value up to the last reported number must have survived the kill intact.
    for (int i = 0; i <= last; ++i)
        QCOMPARE(reg.GetString(QStringLiteral("v%1").arg(i)), QString::number(i));
}

void tst_RegStore::killedTransactionLeavesNothing()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Held"));
    reg.SetString(QStringLiteral("before"), QStringLiteral("kept"));
    // The hold worker starts a write into Held and prints held while it keeps that write
    // uncommitted.
    QProcess *worker = startWorker({"hold", storePath(), "Held", "500"});
    QVERIFY(worker->waitForReadyRead(20000));
    QCOMPARE(worker->readLine().trimmed(), QByteArray("held"));
    // While the other process holds its write open, this one still reads the old state.
    QCOMPARE(reg.GetString(QStringLiteral("h0")), QString());
    QCOMPARE(reg.GetString(QStringLiteral("before")), QStringLiteral("kept"));
    // Killing the worker mid-transaction must roll its pending writes back.
    worker->kill();
    QVERIFY(worker->waitForFinished());

    QVERIFY(integrityOk(storePath()));
    // Only before is left in Held, so none of the worker's uncommitted writes were kept.
    QCOMPARE(RegStore::instance().values(reg.hKey()).size(), 1);
    // A new write succeeding here shows that the killed writer left no lock behind.
    reg.SetString(QStringLiteral("after"), QStringLiteral("written"));
    QCOMPARE(reg.GetString(QStringLiteral("after")), QStringLiteral("written"));
}

QTEST_GUILESS_MAIN(tst_RegStore)
#include "tst_regstore.moc"
