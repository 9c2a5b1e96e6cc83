/*
 * Exercises the part import and export component created by ProgID. Each window the component
 * opens is scripted through DialogScript, and errorOf reads the error number that an automation
 * call raises. Before each test, init builds a fixture whose Parts folder serves as the repository
 * and shows an active main window; cleanup releases the component, the window and the fixture in
 * that order. writeArchive builds test archives with libarchive, and tree snapshots a folder as
 * relative paths mapped to their contents. import chains a file choice with the test's further
 * window steps, runs Import, and fetches LastReport when the import succeeded. Tests compare tree
 * snapshots taken before and after a call to prove what was written and what was not.
 */
#include "automation.h"
#include "componentfixture.h"
#include "dialogscript.h"
#include "errorof.h"
#include "shellerror.h"

#include <QApplication>
#include <QDirIterator>
#include <QMainWindow>
#include <QPushButton>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <functional>
#include <memory>

// The part import and export component, driven by ProgID as the shell drives it: archives of
// part programs written and read back to the same files, existing parts replaced only when the
// operator says so, and hostile or damaged archives refused without writing anything outside
// the repository.
class tst_PartExchange : public QObject
{
    Q_OBJECT

public:
    // One entry of an archive made by the test.
    struct Entry
    {
        // Pathname written into the archive as it is, so it may hold ".." or be absolute.
        QByteArray path;
        // Written only when not empty; link, device and FIFO entries leave it empty.
        QByteArray data;
        int type = AE_IFREG;
        QByteArray link = {}; // a symbolic link's target, or a hard link's
        qint64 size = -1;     // declared size; -1: the data's
    };

private slots:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void replacingAsksFirst_data();
    void replacingAsksFirst();
    void hostileArchives_data();
    void hostileArchives();
    void cancelRaises32755_data();
    void cancelRaises32755();

private:
    static void writeArchive(const QString &path, const QList<Entry> &entries, bool zip = false);
    // Every file and folder below root with its contents ("" for a folder).
    static QMap<QString, QByteArray> tree(const QString &root);
    // Prepends a file dialog step that chooses archive, calls Import with the repository, and
    // stores the raised error number in *error. *text receives the error message, or LastReport on
    // success. The test fails if a scripted window never appeared or an unscripted one did.
    void import(const QString &archive,
                const QList<DialogScript::Step> &after,
                int *error,
                QString *text);

    std::unique_ptr<ComponentFixture> m_fixture;
    std::unique_ptr<QObject> m_exchange;
    std::unique_ptr<QMainWindow> m_window;
    // Folder handed to Import. roundTrip points it at a fresh folder before importing.
    QString m_repository;
};

// Lets QFETCH carry a whole list of entries as one data column.
Q_DECLARE_METATYPE(QList<tst_PartExchange::Entry>)

namespace {

QByteArray partInfo(const QByteArray &name)
{
    // Smallest partinfo.ini text naming a part. The tests treat a folder holding such a file as a
    // part.
    return "[Part]\nName=" + name + "\nLanguage=ENU\n";
}

} // namespace

void tst_PartExchange::init()
{
    m_fixture = std::make_unique<ComponentFixture>();
    m_repository = m_fixture->path(QStringLiteral("Parts"));
    m_exchange.reset(Automation::CreateObject(QStringLiteral("ZarizaRuvuZE.export")));
    QVERIFY(m_exchange);
    m_window = std::make_unique<QMainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_PartExchange::cleanup()
{
    // The component goes first, before the window and the fixture whose folders it works in.
    m_exchange.reset();
    m_window.reset();
    m_fixture.reset();
}

void tst_PartExchange::writeArchive(const QString &path, const QList<Entry> &entries, bool zip)
{
    archive *a = archive_write_new();
    // Only callers passing zip get a zip. Every other archive is a restricted pax tar behind a
    // gzip filter at compression level 1.
    if (zip) {
        archive_write_set_format_zip(a);
    } else {
        archive_write_set_format_pax_restricted(a);
        archive_write_add_filter_gzip(a);
        archive_write_set_filter_option(a, "gzip", "compression-level", "1");
    }
    // On failure QVERIFY only returns from this helper. The calling test goes on, but it is
    // already marked failed.
    QVERIFY(archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK);
    for (const Entry &e : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.constData());
        archive_entry_set_filetype(entry, unsigned(e.type));
        archive_entry_set_perm(entry, 0644);
        // A symbolic link's target goes to symlink. Any other entry with link set, including a
        // regular one, becomes a hard link.
        if (e.type == AE_IFLNK)
            archive_entry_set_symlink(entry, e.link.constData());
        else if (!e.link.isEmpty())
            archive_entry_set_hardlink(entry, e.link.constData());
        // Character devices get a fixed device number so their header carries one.
        if (e.type == AE_IFCHR)
            archive_entry_set_rdev(entry, makedev(1, 3));
        // Only regular entries without a link declare a size. Example: the huge entry has size -1
        // and (256 << 20) + 1 bytes of data, so it declares 268435457.
        archive_entry_set_size(entry,
                               e.type == AE_IFREG && e.link.isEmpty()
                                       ? (e.size >= 0 ? e.size : e.data.size())
                                       : 0);
        QVERIFY(archive_write_header(a, entry) == ARCHIVE_OK);
        // Links, devices and FIFOs carry no data, so nothing is written after their header.
        if (!e.data.isEmpty())
            archive_write_data(a, e.data.constData(), size_t(e.data.size()));
        archive_entry_free(entry);
    }
    // Closing writes out the gzip trailer before the archive object is freed.
    archive_write_close(a);
    archive_write_free(a);
}

QMap<QString, QByteArray> tst_PartExchange::tree(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Folders, and files that cannot be opened, map to an empty QByteArray, so they compare
        // equal to an empty file. Hidden and system entries are included so that a hidden leftover
        // changes the snapshot.
        files.insert(QDir(root).relativeFilePath(path),
                     it.fileInfo().isDir() || !file.open(QIODevice::ReadOnly) ? QByteArray()
                                                                              : file.readAll());
    }
    return files;
}

void tst_PartExchange::import(const QString &archive,
                              const QList<DialogScript::Step> &after,
                              int *error,
                              QString *text)
{
    // The file dialog for the archive always comes first, followed by the caller's windows in
    // order.
    QList<DialogScript::Step> steps{DialogScript::chooseFile(archive)};
    steps += after;
    DialogScript script(steps);
    *error = errorOf(
            [&] {
                Automation::CallByName(m_exchange.get(), "Import", {1033, m_repository});
            },
            text);
    // On failure, reports how many scripted windows appeared out of those expected, together with
    // the error text.
    QVERIFY2(script.done(),
             qPrintable(QStringLiteral("%1 of %2 windows: %3")
                                .arg(script.shown())
                                .arg(steps.size())
                                .arg(*text)));
    QCOMPARE(script.unexpected(), 0);
    // Only a successful import has a report to fetch; after a failure, *text keeps the message
    // from errorOf.
    if (*error == 0)
        *text = Automation::GetProperty(m_exchange.get(), "LastReport").toString();
}

void tst_PartExchange::roundTrip_data()
{
    QTest::addColumn<QString>("archive");
    QTest::newRow("zip") << "export.zip";
    QTest::newRow("tar.gz") << "export.tar.gz";
    // No file extension: the test picks the second name filter in the save dialog and then expects
    // .tar.gz to be appended.
    QTest::newRow("format from the chosen filter") << "export";
}

void tst_PartExchange::roundTrip()
{
    QFETCH(QString, archive);
    // A part with a name beyond ASCII and an empty subfolder travels too.
    const QString odd = m_repository + QStringLiteral("/Customers/Müller Werkzeug/Prüfteil Ø5");
    // Non-ASCII letters in the folders, the part name and the description check that paths and
    // contents survive both directions. Leer is an empty folder that must also come back.
    QVERIFY(QDir().mkpath(odd + QLatin1String("/Leer")));
    QFile info(odd + QLatin1String("/partinfo.ini"));
    QVERIFY(info.open(QIODevice::WriteOnly));
    info.write(partInfo(QStringLiteral("Prüfteil Ø5").toUtf8()) + "Description=Größe\n");
    info.close();

    const QString file = m_fixture->path(archive);
    {
        // Three windows in order: the part chooser, where all parts are selected and exported; the
        // save dialog; and a closing message confirmed with OK.
        DialogScript exportScript(
                {[](QWidget *w) {
                     w->findChild<QPushButton *>(QStringLiteral("cmdSelectAll"))->click();
                     w->findChild<QPushButton *>(QStringLiteral("cmdExport"))->click();
                 },
                 [file](QWidget *w) {
                     // Without an ending, the filter chosen decides: tar.gz here.
                     auto *dialog = qobject_cast<QFileDialog *>(w);
                     // nameFilters().value(1) is the second filter, which the test expects to be
                     // tar.gz.
                     if (!file.contains(u'.'))
                         dialog->selectNameFilter(dialog->nameFilters().value(1));
                     DialogScript::chooseFile(file)(w);
                 },
                 DialogScript::press(QMessageBox::Ok)});
        QString error;
        QCOMPARE(errorOf([&] { Automation::CallByName(m_exchange.get(), "Export", {1033}); },
                         &error),
                 0);
        QVERIFY2(exportScript.done(), qPrintable(error));
        QCOMPARE(exportScript.unexpected(), 0);
    } // its script stops here, before the import's begins
    // When no ending was typed, the file is looked for with .tar.gz added, matching the filter
    // picked above.
    const QString written = file.contains(u'.') ? file : file + QLatin1String(".tar.gz");
    QVERIFY2(QFileInfo::exists(written),
             qPrintable(Automation::GetProperty(m_exchange.get(), "LastReport").toString()));

    // Read back into an empty repository: the same part folders with the same files, and
    // nothing of the folders that are not part programs.
    m_repository = m_fixture->path(QStringLiteral("Fresh"));
    // From here on Import writes into Fresh, while Parts stays untouched as the original to
    // compare against.
    QVERIFY(QDir().mkpath(m_repository));
    int number = 0;
    QString text;
    import(written, {DialogScript::press(QMessageBox::Ok)}, &number, &text);
    QVERIFY2(number == 0, qPrintable(text));
    QMap<QString, QByteArray> expected;
    const QMap<QString, QByteArray> original = tree(m_fixture->path(QStringLiteral("Parts")));
    // A key counts as part content when it is a folder holding partinfo.ini itself, or when any
    // folder above it, up to ".", holds one. Example: ".../Prüfteil Ø5/Leer" is kept because
    // ".../Prüfteil Ø5/partinfo.ini" exists.
    for (auto it = original.begin(); it != original.end(); ++it) {
        // Only what lies in a part folder (the folders above a part come with it).
        QString folder = QFileInfo(it.key()).path();
        bool inPart = original.contains(QDir(it.key()).filePath(QStringLiteral("partinfo.ini")));
        for (; !inPart && folder != QLatin1String("."); folder = QFileInfo(folder).path())
            inPart = original.contains(folder + QLatin1String("/partinfo.ini"));
        if (inPart)
            expected.insert(it.key(), it.value());
    }
    QMap<QString, QByteArray> imported = tree(m_repository);
    // The folders that lead to the parts are made on the way.
    for (const QString &key : imported.keys()) {
        if (!expected.contains(key) && QFileInfo(m_repository + u'/' + key).isDir())
            imported.remove(key);
    }
    // Comparing the keys first gives a readable list of paths before the full compare checks
    // contents.
    QCOMPARE(imported.keys(), expected.keys());
    QCOMPARE(imported, expected);
    QVERIFY(imported.contains(QStringLiteral("Customers/Müller Werkzeug/Prüfteil Ø5/Leer")));
    QVERIFY(!imported.contains(QStringLiteral("Training/Handouts/Probing basics.txt")));
}

void tst_PartExchange::replacingAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes replaces the part whole") << int(QMessageBox::Yes);
    QTest::newRow("no keeps it") << int(QMessageBox::No);
    QTest::newRow("cancel imports nothing") << int(QMessageBox::Cancel);
}

void tst_PartExchange::replacingAsksFirst()
{
    QFETCH(int, answer);
    const QString archive = m_fixture->path(QStringLiteral("update.tar.gz"));
    // The archive replaces Ring Gauge 50, which the repository is expected to hold already, and
    // adds New Part, which it is not.
    writeArchive(archive,
                 {{"Training/Ring Gauge 50/partinfo.ini", partInfo("Ring Gauge 50")},
                  {"Training/Ring Gauge 50/Ring Gauge 50.pgm", "PART \"Ring Gauge 50\"\nEND\n"},
                  {"Training/New Part/partinfo.ini", partInfo("New Part")}});
    const QString gauge = m_repository + QLatin1String("/Training/Ring Gauge 50");
    const QByteArray before
            = ComponentFixture::readFile(gauge + QLatin1String("/Ring Gauge 50.pgm")).toUtf8();

    QString question;
    // The first window is the question about replacing; its text is kept so the test can check
    // that it names the part.
    QList<DialogScript::Step> steps{[&](QWidget *w) {
        question = qobject_cast<QMessageBox *>(w)->text();
        DialogScript::press(QMessageBox::StandardButton(answer))(w);
    }};
    // Yes and No lead on to a closing report confirmed with OK. Cancel ends the import without
    // one.
    if (answer != QMessageBox::Cancel)
        steps << DialogScript::press(QMessageBox::Ok);
    int number = 0;
    QString text;
    import(archive, steps, &number, &text);
    QVERIFY2(question.contains(QLatin1String("Ring Gauge 50")), qPrintable(question));
    const QByteArray after
            = ComponentFixture::readFile(gauge + QLatin1String("/Ring Gauge 50.pgm")).toUtf8();
    // Yes swaps in the archive's folder whole. No keeps the old file and reports "Not replaced",
    // while New Part still arrives. Cancel raises 32755 and imports nothing, not even New Part.
    switch (answer) {
    case QMessageBox::Yes:
        QCOMPARE(number, 0);
        QCOMPARE(after, QByteArray("PART \"Ring Gauge 50\"\nEND\n"));
        // The old part went whole: its compiled program was not in the archive.
        QVERIFY(!QFileInfo::exists(gauge + QLatin1String("/Ring Gauge 50.exe")));
        QVERIFY(QFileInfo::exists(m_repository + QLatin1String("/Training/New Part/partinfo.ini")));
        break;
    case QMessageBox::No:
        QCOMPARE(number, 0);
        QCOMPARE(after, before);
        QVERIFY(QFileInfo::exists(m_repository + QLatin1String("/Training/New Part/partinfo.ini")));
        QVERIFY2(text.contains(QLatin1String("Not replaced")), qPrintable(text));
        break;
    default:
        QCOMPARE(number, 32755);
        QCOMPARE(after, before);
        QVERIFY(!QFileInfo::exists(m_repository + QLatin1String("/Training/New Part")));
        break;
    }
    // Nothing of the import is left behind in the repository.
    QCOMPARE(QDir(m_repository)
                     .entryList({QStringLiteral(".zelk*")}, QDir::AllEntries | QDir::Hidden),
             QStringList());
}

void tst_PartExchange::hostileArchives_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QByteArray>("raw");    // "damage" to damage the archive, else its bytes if any
    QTest::addColumn<bool>("goodImported"); // the good part beside the hostile entries
    QTest::addColumn<QString>("reason");
    // The good part rides beside hostile entries to show whether only the bad part or the whole
    // archive is refused.
    const Entry good{"Good Part/partinfo.ini", partInfo("Good Part")};
    const Entry goodSource{"Good Part/Good Part.pgm", "PART \"Good Part\"\nEND\n"};
    const Entry bad{"Bad Part/partinfo.ini", partInfo("Bad Part")};
    // Absolute path under the system temp folder; the test later checks that its folder was never
    // created.
    const QByteArray absolute
            = QFile::encodeName(QDir::tempPath()) + "/zelk-absolute-entry/abs.txt";

    QTest::newRow("path traversal beside a part")
            << QList<Entry>{{"../escaped.txt", "out"}, good, goodSource} << QByteArray() << true
            << "\"..\"";
    QTest::newRow("path traversal inside a part")
            << QList<Entry>{bad, {"Bad Part/../../escaped.txt", "out"}} << QByteArray() << false
            << "\"..\"";
    QTest::newRow("absolute path")
            << QList<Entry>{{absolute, "out"}, good} << QByteArray() << true << "absolute path";
    // A file follows the link through its path, so extracting the link first would let escaped.txt
    // be written under /etc.
    QTest::newRow("symbolic link") << QList<Entry>{bad,
                                                   {"Bad Part/etc", {}, AE_IFLNK, "/etc"},
                                                   {"Bad Part/etc/escaped.txt", "out"}}
                                   << QByteArray() << false << "symbolic link";
    QTest::newRow("hard link") << QList<Entry>{bad,
                                               {"Bad Part/passwd", {}, AE_IFREG, "/etc/passwd"}}
                               << QByteArray() << false << "hard link";
    QTest::newRow("device file") << QList<Entry>{bad, {"Bad Part/null", {}, AE_IFCHR}}
                                 << QByteArray() << false << "device file";
    QTest::newRow("FIFO") << QList<Entry>{bad, {"Bad Part/pipe", {}, AE_IFIFO}} << QByteArray()
                          << false << "FIFO";
    // One byte over 256 MiB: (256 << 20) + 1 = 268435457 bytes of zeros, expected to be refused
    // with "larger than".
    QTest::newRow("huge entry")
            << QList<Entry>{bad, {"Bad Part/huge.bin", QByteArray((256 << 20) + 1, '\0')}, good}
            << QByteArray() << true << "larger than";
    QTest::newRow("no part program") << QList<Entry>{{"notes/readme.txt", "text"}} << QByteArray()
                                     << false << "holds no part program";
    QTest::newRow("empty archive") << QList<Entry>{} << QByteArray() << false << "is empty";
    // The raw marker "empty" makes a zero-byte file. Its reason "" matches any text, so only the
    // number 1005 and a message that is not blank are checked.
    QTest::newRow("empty file") << QList<Entry>{} << QByteArray("empty") << false << "";
    // Plain text placed under an archive's file name.
    QTest::newRow("not an archive")
            << QList<Entry>{} << QByteArray("[Part]\nName=Text\n") << false << "cannot be read";
    QTest::newRow("damaged archive")
            << QList<Entry>{good, goodSource} << QByteArray("damage") << false << "cannot be read";
}

void tst_PartExchange::hostileArchives()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QByteArray, raw);
    QFETCH(bool, goodImported);
    QFETCH(QString, reason);
    const QString archive = m_fixture->path(QStringLiteral("hostile.tar.gz"));
    // Starting at byte 20, every seventh byte up to 10 bytes before the end is XORed with a fixed
    // mask. The first bytes of the file are left unchanged.
    if (raw == "damage") {
        writeArchive(archive, entries);
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        for (qsizetype i = 20; i < bytes.size() - 10; i += 7)
            bytes[i] = char(bytes[i] ^ 0x5a);
        // The same number of bytes is written back from offset 0, so the file keeps its length.
        file.seek(0);
        file.write(bytes);
    } else if (raw.isEmpty()) {
        writeArchive(archive, entries);
    } else {
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The raw value "empty" gives a zero-byte file; any other raw value is written verbatim.
        file.write(raw == "empty" ? QByteArray() : raw);
    }
    const QMap<QString, QByteArray> before = tree(m_repository);

    // A closing report follows only when a good part is imported. Refusals raise 1005 with no
    // further window.
    int number = 0;
    QString text;
    import(archive,
           goodImported ? QList<DialogScript::Step>{DialogScript::press(QMessageBox::Ok)}
                        : QList<DialogScript::Step>{},
           &number,
           &text);
    QCOMPARE(number, goodImported ? 0 : 1005);
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY(!text.trimmed().isEmpty());

    // Nothing outside the repository, nothing of the hostile part, nothing half done in it.
    QVERIFY(!QFileInfo::exists(m_fixture->path(QStringLiteral("escaped.txt"))));
    // For the ".." rows, escaped.txt would land in the fixture folder above Parts; the absolute
    // row would create its folder in temp.
    QVERIFY(!QFileInfo::exists(QDir::tempPath() + QLatin1String("/zelk-absolute-entry")));
    QVERIFY(!QFileInfo::exists(m_repository + QLatin1String("/Bad Part")));
    QMap<QString, QByteArray> after = tree(m_repository);
    // Good Part is the only change allowed, so removing its keys must leave exactly the earlier
    // snapshot. This also catches any temporary files left behind.
    if (goodImported) {
        QVERIFY(after.contains(QStringLiteral("Good Part/partinfo.ini")));
        for (const QString &key : after.keys()) {
            if (key.startsWith(QLatin1String("Good Part")))
                after.remove(key);
        }
    }
    QCOMPARE(after.keys(), before.keys());
}

void tst_PartExchange::cancelRaises32755_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("window"); // the window, in order, that is cancelled
    QTest::addColumn<QString>("title");
    // window is the index in script.titles() of the window that is cancelled. For the export's
    // file dialog, the part chooser is passed first.
    QTest::newRow("import's file dialog") << "Import" << 1033 << 0 << "Import part programs";
    QTest::newRow("import in German") << "Import" << 1031 << 0 << "Teileprogramme importieren";
    // The row with 1036 expects the same English title as 1033.
    QTest::newRow("import in another language") << "Import" << 1036 << 0 << "Import part programs";
    QTest::newRow("export's choice of parts") << "Export" << 1033 << 0 << "Export part programs";
    QTest::newRow("export's file dialog") << "Export" << 1031 << 1 << "Teileprogramme exportieren";
}

void tst_PartExchange::cancelRaises32755()
{
    QFETCH(QString, member);
    QFETCH(int, language);
    QFETCH(int, window);
    QFETCH(QString, title);
    QList<DialogScript::Step> steps;
    if (window == 1) {
        steps << [](QWidget *w) {
            w->findChild<QPushButton *>(QStringLiteral("cmdSelectAll"))->click();
            w->findChild<QPushButton *>(QStringLiteral("cmdExport"))->click();
        };
    }
    // Cancels whichever window the script has reached at this step.
    steps << DialogScript::reject();
    DialogScript script(steps);
    const int number = errorOf([&] {
        if (member == QLatin1String("Import"))
            Automation::CallByName(m_exchange.get(), "Import", {language, m_repository});
        else
            Automation::CallByName(m_exchange.get(), "Export", {language});
    });
    // Cancelling any of these windows must surface as error 32755 from the call.
    QCOMPARE(number, 32755);
    QVERIFY(script.done());
    // Titles are recorded in the order the windows were shown. value returns an empty string if
    // fewer windows appeared than the index needs.
    QCOMPARE(script.titles().value(window), title);
}

QTEST_MAIN(tst_PartExchange)
#include "tst_partexchange.moc"
