/*
 * Checks that a test process runs against its own store and that StoreScope swaps that store out
 * only for a while. The first test reads HALDORN_REGISTRY and expects it to name a file in a
 * folder starting with zelk-test- directly inside the system temp folder, which
 * RegStore::defaultPath() must also give. The second sets a scope on a file in a fresh temporary
 * folder and writes a key there through RegEntry. When the scope ends, the variable, the store's
 * contents and the shared instance's path must all be as before.
 */
#include "regentry.h"
#include "regstore.h"
#include "storescope.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The stores a test process uses: its own from the start, a test's own for a while, and after
// that its own again, never the machine-wide one.
class tst_StoreScope : public QObject
{
    Q_OBJECT

private slots:
    void processHasItsOwnStore();
    void scopeGivesThePreviousStoreBack();
};

void tst_StoreScope::processHasItsOwnStore()
{
    const QString store = qEnvironmentVariable("HALDORN_REGISTRY");
    const QFileInfo info(store);
    QVERIFY2(info.dir().dirName().startsWith(QLatin1String("zelk-test-")), qPrintable(store));
    // The folder must sit directly in the temp folder and not deeper, so its absolute path equals
    // the temp folder joined with its own name.
    QCOMPARE(info.dir().absolutePath(),
             QDir(QDir::tempPath()).absoluteFilePath(info.dir().dirName()));
    QCOMPARE(RegStore::defaultPath(), store);
}

void tst_StoreScope::scopeGivesThePreviousStoreBack()
{
    // Kept as raw bytes so the value after the scope can be compared byte for byte with the one
    // before it.
    const QByteArray own = qgetenv("HALDORN_REGISTRY");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scoped.db"));
    {
        StoreScope scope(path);
        QCOMPARE(qEnvironmentVariable("HALDORN_REGISTRY"), path);
        RegEntry reg;
        reg.CreateKey(QStringLiteral("Scoped"));
        QVERIFY(reg.TestKey(QStringLiteral("Scoped")));
        // Creating the key must have made the scoped database file on disk.
        QVERIFY(QFileInfo::exists(path));
    }
    QCOMPARE(qgetenv("HALDORN_REGISTRY"), own);
    RegEntry reg;
    // The key made inside the scope lives only in the scoped file, so the process's own store must
    // not have it.
    QVERIFY(!reg.TestKey(QStringLiteral("Scoped")));
    QCOMPARE(RegStore::instance().path(), QString::fromLocal8Bit(own));
    // Resets the shared instance before the next test runs.
    RegStore::resetInstance();
}

QTEST_GUILESS_MAIN(tst_StoreScope)
#include "tst_storescope.moc"
