/*
 * Checks that the demo installation's registry content holds the keys and values the shell reads,
 * and that the creation script makes a working installation. Before each test, init points the
 * store at a new database file in a fresh temporary directory, and cleanup resets the store before
 * removing that directory. Most tests import the demo template with its root placeholder filled in
 * and read keys back through RegEntry. The last test instead runs the creation script into a
 * folder, points the store at the database the script made, and runs the script a second time to
 * see that a value written in between survives.
 */
#include "importfile.h"
#include "regentry.h"
#include "regstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The demo installation is the contract later work is built against: every key and value the
// shell reads must be there, and the creation script must make a usable installation.
class tst_Demo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void importsWithoutSkippedLines();
    void holdsEveryKey_data();
    void holdsEveryKey();
    void featureDefaultsAreComplete();
    void installedLanguagesHaveTheirFiles();
    void creationScriptMakesInstallation();

private:
    // Every test that reads demo values calls this first, because each test starts with an empty
    // store.
    void importDemo();
    // Owned by the test object: created in init and deleted in cleanup, so each test and each data
    // row gets its own directory and store file.
    QTemporaryDir *m_dir = nullptr;
};

void tst_Demo::init()
{
    m_dir = new QTemporaryDir;
    // The store is reset onto a file inside the new directory, so nothing one test imports is
    // visible to the next.
    RegStore::resetInstance(m_dir->filePath(QStringLiteral("store.db")));
}

void tst_Demo::cleanup()
{
    // The store is reset first and the directory holding its database file is deleted after it.
    RegStore::resetInstance();
    delete m_dir;
}

void tst_Demo::importDemo()
{
    // The source path is the DEMO_SOURCE_DIR build macro joined to the file name by literal
    // concatenation, and the map gives "/opt/demo" for the @DEMO_ROOT@ placeholder.
    importFile(QStringLiteral(DEMO_SOURCE_DIR "/demo.reg.in"), {{"@DEMO_ROOT@", "/opt/demo"}});
}

void tst_Demo::importsWithoutSkippedLines()
{
    // This test makes no checks of its own: it passes as long as the import itself raises no
    // failure.
    importDemo();
}

void tst_Demo::holdsEveryKey_data()
{
    // Each row names a key path and the value names that must read back non-empty under it.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("values");
    // The Online and Offline keys need the same two value names, so both rows split this one
    // space-separated string.
    const QString machine = QStringLiteral("Name PropPageProgID");
    QTest::newRow("Common") << "Common"
                            << QStringList{"InstallDirectory", "RepositoryRoot", "StartupApp"};
    QTest::newRow("Copyright") << "Copyright" << QStringList{"NumLines", "Line1"};
    QTest::newRow("Settings") << "Ortavo\\Settings"
                              << QStringList{"DefaultLanguage",
                                             "InstalledLanguages",
                                             "InstallDirectory",
                                             "ContextServerProgID",
                                             "LastUser",
                                             "TeacherProgID",
                                             "PartProjectLanguage",
                                             "QuickTeach",
                                             "LastMode",
                                             "PartProjectManagerProgID",
                                             "RepositoryRoot",
                                             "Touchscreen",
                                             "MeasureWizard",
                                             "SimpleMeasureWizard",
                                             "FullMeasureWizard",
                                             "ProgID_UserAlign",
                                             "ProgID_FCS"};
    QTest::newRow("Online") << "Ortavo\\Online" << machine.split(u' ');
    QTest::newRow("Offline") << "Ortavo\\Offline" << machine.split(u' ');
    QTest::newRow("User") << "Ortavo\\User"
                          << QStringList{"Name",
                                         "Units",
                                         "TouchMode",
                                         "AutoDatum",
                                         "TableSpeed",
                                         "TipCalibrationPointsRequired",
                                         "TipCalibrationSphereDiameter",
                                         "ProbeSpeed",
                                         "OverDrive",
                                         "TouchSpeed",
                                         "Backoff",
                                         "Clearance",
                                         "Altitude",
                                         "MoveToleranceX",
                                         "MoveToleranceY",
                                         "MoveToleranceZ",
                                         "TouchToleranceX",
                                         "TouchToleranceY",
                                         "TouchToleranceZ",
                                         "ToleranceMode",
                                         "TruePosition",
                                         "DisplayMode",
                                         "ToleranceMethod",
                                         "Remeasure",
                                         "DefaultProbeFile",
                                         "ToleranceGuess"};
    QTest::newRow("prompt layout")
            << "Ortavo\\User\\Layout\\PromptMonitor" << QStringList{"Position"};
    QTest::newRow("graphics layout") << "Ortavo\\User\\Layout\\GraphicsMonitor"
                                     << QStringList{"Colors", "UnitExport", "Position"};
    // A row with an empty list checks no values directly under its key.
    QTest::newRow("Applications") << "Ortavo\\Applications" << QStringList{};
    QTest::newRow("application") << "Ortavo\\Applications\\App1"
                                 << QStringList{"AppName", "RunCommand"};
    QTest::newRow("TolSchemes") << "Ortavo\\TolSchemes" << QStringList{};
}

void tst_Demo::holdsEveryKey()
{
    QFETCH(QString, key);
    QFETCH(QStringList, values);
    // init runs before every data row, so each row imports into a fresh store.
    importDemo();
    RegEntry reg;
    reg.OpenKey(key);
    for (const QString &name : values)
        QVERIFY2(!reg.GetString(name).isEmpty(), qPrintable(key + u' ' + name));
    // endsWith is case-sensitive, so only the Online and Offline rows end in "line" and have their
    // Monitors subkeys checked.
    if (key.endsWith(QLatin1String("line"))) {
        // Every monitor of a machine has a caption code and a visibility.
        QStringList monitors;
        RegEntry mon;
        mon.OpenKey(key + QLatin1String("\\Monitors"));
        // Query must return more than zero, so a machine with no monitors fails, and it fills
        // monitors with the names opened as subkeys below.
        QVERIFY(mon.Query(monitors) > 0);
        for (const QString &m : monitors) {
            mon.OpenKey(key + QLatin1String("\\Monitors\\") + m);
            // The caption code must begin with '@'.
            QVERIFY(mon.GetString(QStringLiteral("Name")).startsWith(u'@'));
            QVERIFY(!mon.GetString(QStringLiteral("Visible")).isEmpty());
        }
    }
    if (key == QLatin1String("Copyright")) {
        // toInt gives 0 for a missing or non-numeric count, which fails the next check.
        const int lines = reg.GetString(QStringLiteral("NumLines")).toInt();
        QVERIFY(lines > 0);
        // Every line from 1 to NumLines must be present; a NumLines of 3, for example, requires
        // Line1, Line2 and Line3.
        for (int i = 1; i <= lines; ++i)
            QVERIFY(!reg.GetString(QStringLiteral("Line%1").arg(i)).isEmpty());
    }
    if (key.endsWith(QLatin1String("PromptMonitor")))
        QCOMPARE(reg.GetString(QStringLiteral("Position")).split(u'|').size(), 4);
}

void tst_Demo::featureDefaultsAreComplete()
{
    importDemo();
    // Each of these feature types must have a non-empty Rows value under the saved defaults key.
    const QStringList features{"Angle",
                               "Angularity",
                               "Circle",
                               "Cone",
                               "Cylinder",
                               "Distance",
                               "Ellipse",
                               "Line",
                               "Parallelism",
                               "Perpendicularity",
                               "Plane",
                               "Point",
                               "Sphere",
                               "Width"};
    RegEntry reg;
    for (const QString &f : features) {
        reg.OpenKey(QStringLiteral("Ortavo\\User\\FeatureDefaultSettings\\") + f);
        QVERIFY2(!reg.GetString(QStringLiteral("Rows")).isEmpty(), qPrintable(f));
    }
    reg.OpenKey(QStringLiteral("Ortavo\\User\\FeatureDefaultSettings\\Columns"));
    QVERIFY(!reg.GetString(QStringLiteral("Bilateral")).isEmpty());
    QVERIFY(!reg.GetString(QStringLiteral("Limit")).isEmpty());
    // Headings is only checked for existence; no value under it is read.
    QVERIFY(reg.TestKey(QStringLiteral("Ortavo\\User\\FeatureDefaultSettings\\Headings")));
}

// A language offered in the settings dialog must start: its string files and help are shipped.
void tst_Demo::installedLanguagesHaveTheirFiles()
{
    importDemo();
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
    // InstalledLanguages is a '|'-separated list of language codes, and at least two must be
    // listed.
    const QStringList codes = reg.GetString(QStringLiteral("InstalledLanguages")).split(u'|');
    QVERIFY(codes.size() >= 2);
    for (const QString &code : codes) {
        // Each code is put before fixed suffixes, so a code xx needs strings/xx40000.str,
        // strings/xx42000.str and help/xxTq.chm.
        for (const QString &file : {QStringLiteral("strings/") + code + QLatin1String("40000.str"),
                                    QStringLiteral("strings/") + code + QLatin1String("42000.str"),
                                    QStringLiteral("help/") + code + QLatin1String("Tq.chm")}) {
            // The files are looked up under the RESOURCES_DIR build macro, and a missing one is
            // named in the failure message.
            const QString path = QStringLiteral(RESOURCES_DIR "/") + file;
            QVERIFY2(QFile::exists(path), qPrintable(path));
        }
    }
}

void tst_Demo::creationScriptMakesInstallation()
{
    // The blank in the folder name means the script has to handle a target path that contains a
    // space.
    const QString demo = m_dir->filePath(QStringLiteral("demo folder"));
    QProcess script;
    // Standard output and standard error are merged, so the readAll in the exit-code check shows
    // both in the failure message.
    script.setProcessChannelMode(QProcess::MergedChannels);
    // The script gets the target folder and a second path from a build macro as its two arguments.
    script.start(QStringLiteral(DEMO_SOURCE_DIR "/make-demo.sh"),
                 {demo, QStringLiteral(HALDORN_REG_PATH)});
    // The wait times out after 60000 ms, one minute, and a timeout fails the test.
    QVERIFY(script.waitForFinished(60000));
    QVERIFY2(script.exitCode() == 0, script.readAll().constData());

    // The store is pointed at the registry.db the script made inside the demo folder, so the
    // following reads see the new installation.
    RegStore::resetInstance(demo + QLatin1String("/registry.db"));
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
    // The folders the settings name exist and the quick-teach part is a part program folder.
    for (const char *name : {"InstallDirectory", "RepositoryRoot", "QuickTeach"})
        QVERIFY2(QDir(reg.GetString(QLatin1String(name))).exists(), name);
    // The QuickTeach folder must also contain a partinfo.ini.
    QVERIFY(QFile::exists(reg.GetString(QStringLiteral("QuickTeach"))
                          + QLatin1String("/partinfo.ini")));
    reg.OpenKey(QStringLiteral("Common"));
    // The Common key's InstallDirectory must contain a Bin subfolder.
    QVERIFY(QDir(reg.GetString(QStringLiteral("InstallDirectory")) + QLatin1String("/Bin"))
                    .exists());

    // A second run leaves the existing installation alone.
    reg.SetString(QStringLiteral("Marker"), QStringLiteral("kept"));
    // The same QProcess is started again with the same arguments once the first run has finished.
    script.start(QStringLiteral(DEMO_SOURCE_DIR "/make-demo.sh"),
                 {demo, QStringLiteral(HALDORN_REG_PATH)});
    QVERIFY(script.waitForFinished(60000));
    QCOMPARE(script.exitCode(), 0);
    // The marker written between the runs must still read back, so the second run must not replace
    // the existing registry values.
    QCOMPARE(reg.GetString(QStringLiteral("Marker")), QStringLiteral("kept"));
}

// QTEST_GUILESS_MAIN supplies a main function with a QCoreApplication, which is enough here
// because no widgets are used.
QTEST_GUILESS_MAIN(tst_Demo)
#include "tst_demo.moc"
