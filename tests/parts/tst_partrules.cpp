/*
 * Checks the PartRules helpers through Qt's table-driven tests, where each `_data` slot fills rows
 * and the slot of the same name fetches its columns by name and type. The helpers cover four jobs:
 * trimming a stored root path, judging a single folder name, deciding whether a folder on disk is
 * a part folder, and turning mount table text into a list of drives. Only the part-folder test
 * touches the disk. It builds each row's folder in its own temporary directory, using writeFile.
 */
#include "partrules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates the parent folders first, so a path in a folder that does not exist yet can still be
// written. On failure QVERIFY returns from this helper only: the failure is recorded, but the
// calling test keeps running.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class tst_PartRules : public QObject
{
    Q_OBJECT

private slots:
    void trimRoot_data();
    void trimRoot();
    void folderNames_data();
    void folderNames();
    void partFolders_data();
    void partFolders();
    void drives();
    void drivesEscapedAndDamaged();
};

// Any number of trailing slashes is removed, and so are blanks on both sides. A root made only of
// slashes shrinks to "/" rather than to an empty string.
void tst_PartRules::trimRoot_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("root");
    QTest::newRow("one") << "/srv/parts/"
                         << "/srv/parts";
    QTest::newRow("several") << "/srv/parts///"
                             << "/srv/parts";
    QTest::newRow("none") << "/srv/parts"
                          << "/srv/parts";
    QTest::newRow("the root stays") << "///"
                                    << "/";
    QTest::newRow("blanks around") << "  /srv/parts/ "
                                   << "/srv/parts";
}

// QFETCH needs the same column names and types that trimRoot_data declared.
void tst_PartRules::trimRoot()
{
    QFETCH(QString, stored);
    QFETCH(QString, root);
    QCOMPARE(PartRules::trimRoot(stored), root);
}

// Names are accepted with inner blanks, inner dots and characters beyond ASCII. Names are refused
// when they are empty or blank, are "." or "..", hold a slash, hold a control character or are too
// long.
void tst_PartRules::folderNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "Housings" << true;
    QTest::newRow("blanks inside") << "Alder Pumps" << true;
    QTest::newRow("beyond ASCII") << QString::fromUtf8("Größe 漢字") << true;
    QTest::newRow("dot inside") << "v1.2" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("parent path") << "../outside" << false;
    QTest::newRow("separator") << "a/b" << false;
    QTest::newRow("absolute") << "/tmp" << false;
    QTest::newRow("newline") << "a\nb" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("DEL") << QStringLiteral("a\x7f") << false;
    // fromUtf16 on a u"" literal yields U+0085, a C1 control, which is checked separately from
    // DEL.
    QTest::newRow("C1") << QString::fromUtf16(u"a\u0085") << false;
    // 'x' takes one byte in UTF-8, so these two rows put the length limit between 255 and 256
    // bytes.
    QTest::newRow("256 bytes") << QString(256, u'x') << false;
    QTest::newRow("255 bytes") << QString(255, u'x') << true;
}

void tst_PartRules::folderNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(PartRules::isFolderName(name), accepted);
}

// Each row gives the content of partinfo.ini, the extra files to create, the rule flags, the
// expected verdict and the name expected back through the out parameter.
void tst_PartRules::partFolders_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("exeRequired");
    QTest::addColumn<bool>("sourceRequired");
    QTest::addColumn<bool>("part");
    QTest::addColumn<QString>("name");

    // This shared content uses CRLF line ends, while the other rows use LF, so both kinds must
    // parse.
    const QByteArray flange = "[Part]\r\nName=Flange\r\n";
    QTest::newRow("name only") << flange << QStringList() << false << false << true << "Flange";
    QTest::newRow("exe required, missing")
            << flange << QStringList{"Flange.vbp"} << true << false << false << "Flange";
    QTest::newRow("exe required, there")
            << flange << QStringList{"Flange.exe"} << true << false << true << "Flange";
    QTest::newRow("source required, missing")
            << flange << QStringList{"Flange.exe"} << false << true << false << "Flange";
    QTest::newRow("both required, both there") << flange << QStringList{"Flange.exe", "Flange.vbp"}
                                               << true << true << true << "Flange";
    // Only the case of the file name differs here, and the row expects refusal: the file check
    // must match case exactly.
    QTest::newRow("exe named otherwise")
            << flange << QStringList{"flange.EXE"} << true << false << false << "Flange";
    QTest::newRow("empty name") << QByteArray("[Part]\nName=\n") << QStringList() << false << false
                                << false << "";
    // A null array means no partinfo.ini is written at all; see the isNull check in partFolders.
    QTest::newRow("no file") << QByteArray() << QStringList() << false << false << false << "";
    QTest::newRow("other section") << QByteArray("[Drawing]\nName=Flange\n") << QStringList()
                                   << false << false << false << "";
    // The file is UTF-8, and the name must come back decoded, not as raw bytes.
    QTest::newRow("name beyond ASCII")
            << QString::fromUtf8("[Part]\nName=Ölwanne Größe 2\n").toUtf8() << QStringList()
            << false << false << true << QString::fromUtf8("Ölwanne Größe 2");
    // A name that is a path would make the part's files point into another folder.
    QTest::newRow("name with separator") << QByteArray("[Part]\nName=../Other\n") << QStringList()
                                         << false << false << false << "../Other";
    // As with the separator row, a name that is refused is still handed back through the out
    // parameter. Rows with no readable [Part] Name leave it empty instead.
    QTest::newRow("name dot dot") << QByteArray("[Part]\nName=..\n") << QStringList() << false
                                  << false << false << "..";
    // The literal is split so the hex escape cannot swallow the 'E' that follows. The length 20
    // keeps the bytes after the embedded NULs.
    QTest::newRow("not text") << QByteArray("\x7f"
                                            "ELF\0\0\0[Part]\0Name=X",
                                            20)
                              << QStringList() << false << false << false << "";
    // The section and name are valid, but 8 MiB of filler follows them, and the row expects
    // refusal.
    QTest::newRow("huge") << ("[Part]\nName=Big\n" + QByteArray(8 * 1024 * 1024, ';'))
                          << QStringList() << false << false << false << "";
}

void tst_PartRules::partFolders()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, files);
    QFETCH(bool, exeRequired);
    QFETCH(bool, sourceRequired);
    QFETCH(bool, part);
    QFETCH(QString, name);
    // QTemporaryDir removes the whole tree when the slot returns, so rows never see each other's
    // files.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Flange"));
    QDir().mkpath(folder);
    // isNull, not isEmpty, so the "empty name" rows still write a file while "no file" writes
    // none.
    if (!ini.isNull())
        writeFile(folder + QLatin1String("/partinfo.ini"), ini);
    for (const QString &file : files)
        writeFile(folder + u'/' + file, "x");
    // Only the two flags come from the row; any other field of the rule keeps its default.
    PartRules::PartFolderRule rule;
    rule.exeRequired = exeRequired;
    rule.sourceRequired = sourceRequired;
    // The value starts empty, so rows expecting "" also check that nothing was written into it.
    QString read;
    QCOMPARE(PartRules::isPartFolder(folder, rule, &read), part);
    QCOMPARE(read, name);
}

// The expected list keeps the ext4, vfat, iso9660, nfs4, cifs and fuse.sshfs mounts, except /boot.
// It drops proc, sysfs, cgroup2, devtmpfs, devpts, tmpfs, squashfs and overlay. The list is in
// sorted order although the input is not, and the \040 escape comes back as a space.
void tst_PartRules::drives()
{
    const QByteArray mountInfo
            = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
              "23 22 0:21 / /proc rw,nosuid shared:5 - proc proc rw\n"
              "24 22 0:22 / /sys rw shared:6 - sysfs sysfs rw\n"
              "25 24 0:23 / /sys/fs/cgroup rw shared:7 - cgroup2 cgroup2 rw\n"
              "26 22 0:5 / /dev rw shared:2 - devtmpfs udev rw\n"
              "27 26 0:24 / /dev/pts rw shared:3 - devpts devpts rw\n"
              "28 22 0:25 / /run rw shared:4 - tmpfs tmpfs rw\n"
              "29 22 8:2 / /home rw,relatime shared:8 - ext4 /dev/sda2 rw\n"
              "30 22 7:0 / /snap/core/1 ro shared:9 - squashfs /dev/loop0 ro\n"
              "31 28 8:17 / /run/media/anna/USB\\040STICK rw shared:10 - vfat /dev/sdb1 rw\n"
              "32 22 8:33 / /media/cdrom ro shared:11 - iso9660 /dev/sr0 ro\n"
              "33 22 0:40 / /srv/share rw shared:12 - nfs4 server:/export rw\n"
              "34 22 0:41 / /mnt/plant rw shared:13 - cifs //plant/parts rw\n"
              "35 22 0:42 / /home/anna/remote rw - fuse.sshfs anna@host: rw\n"
              "36 22 0:43 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n"
              "37 22 8:3 / /boot rw - ext4 /dev/sda3 rw\n"
              "38 22 0:44 / /mnt/tmp rw - tmpfs tmpfs rw\n";
    QStringList places;
    for (const PartRules::Drive &drive : PartRules::drivesFromMountInfo(mountInfo))
        places << drive.mountPoint;
    QCOMPARE(places,
             (QStringList{"/",
                          "/home",
                          "/home/anna/remote",
                          "/media/cdrom",
                          "/mnt/plant",
                          "/run/media/anna/USB STICK",
                          "/srv/share"}));
}

void tst_PartRules::drivesEscapedAndDamaged()
{
    // A later mount over the same place replaces the first; damaged lines are passed over.
    const QByteArray mountInfo = "garbage\n"
                                 "1 2 3\n"
                                 "40 1 8:1 / /media/a rw - ext4 /dev/sdc1 rw\n"
                                 "41 1 8:2 / /media/a rw - vfat /dev/sdd1 rw\n"
                                 "42 1 8:3 / /media/tab\\011name rw - ext4 /dev/sde1 rw\n"
                                 "43 1 8:4 / relative rw - ext4 /dev/sdf1 rw\n"
                                 "44 1 8:5 / /media/b rw -\n";
    const QList<PartRules::Drive> drives = PartRules::drivesFromMountInfo(mountInfo);
    QCOMPARE(drives.size(), 2);
    // /media/a appears once, and its file system is the later vfat, not ext4.
    QCOMPARE(drives[0].mountPoint, QStringLiteral("/media/a"));
    QCOMPARE(drives[0].fileSystem, QStringLiteral("vfat"));
    // The octal escape \011 decodes to a tab inside the mount point.
    QCOMPARE(drives[1].mountPoint, QStringLiteral("/media/tab\tname"));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include is needed because
// tst_PartRules declares Q_OBJECT in this .cpp file.
QTEST_GUILESS_MAIN(tst_PartRules)
#include "tst_partrules.moc"
