#include "boundedfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class tst_BoundedFile : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<int>("status");
        using S = BoundedFile::Status;
        QTest::newRow("regular") << "regular" << qint64(100) << int(S::Ok);
        QTest::newRow("empty") << "empty" << qint64(100) << int(S::Ok);
        QTest::newRow("exactly the bound") << "regular" << qint64(5) << int(S::Ok);
        QTest::newRow("one byte over") << "regular" << qint64(4) << int(S::TooLarge);
        QTest::newRow("missing") << "missing" << qint64(100) << int(S::Missing);
        QTest::newRow("folder") << "folder" << qint64(100) << int(S::NotRegular);
        QTest::newRow("fifo does not block") << "fifo" << qint64(100) << int(S::NotRegular);
        QTest::newRow("link to /dev/zero") << "zero" << qint64(100) << int(S::NotRegular);
        QTest::newRow("link to a file") << "link" << qint64(100) << int(S::Ok);
    }

    void read()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, bound);
        QFETCH(int, status);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath("target");
        const QString path = dir.filePath("f");
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("hello");
        }
        if (kind == "regular" || kind == "empty") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == "regular")
                f.write("hello");
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("f"));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "zero") {
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (kind == "link") {
            QVERIFY(QFile::link(target, path));
        }
        const auto checked = BoundedFile::check(path, bound);
        const auto r = BoundedFile::read(path, bound);
        QCOMPARE(int(r.status), status);
        QCOMPARE(int(checked.status), status);
        QCOMPARE(r.error.isEmpty(), r.ok());
        if (r.ok())
            QCOMPARE(r.data, kind == "empty" ? QByteArray() : QByteArray("hello"));
        else
            QVERIFY2(r.error.contains(path), qPrintable(r.error));
    }

    // A file that reports no size but never ends (as files under /proc do) stops at the bound.
    void growingFileStopsAtBound()
    {
        if (!QFile::exists("/proc/self/status"))
            QSKIP("no /proc");
        const auto r = BoundedFile::read("/proc/self/status", 16);
        QCOMPARE(int(r.status), int(BoundedFile::Status::TooLarge));
    }
};

QTEST_GUILESS_MAIN(tst_BoundedFile)
#include "tst_boundedfile.moc"
