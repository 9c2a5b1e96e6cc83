/*
 * Tests PartProgram's static helpers and its folder-based loading and saving, without a GUI.
 * compile turns source text into program text and lists any faults. parseProgram reads program
 * text back into steps or states why it cannot, and insertBeforeEnd splices steps into a source. A
 * PartProgram object is loaded from a partinfo.ini path; it then resolves its source and program
 * files, reads them, and saves a source, compiling it along the way. Each test works either in its
 * own temporary folder or on the demo parts under SOURCE_DIR.
 */
#include "partprogram.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The part program language: what a source must hold, how it compiles, and the folder rules.
class tst_PartProgram : public QObject
{
    Q_OBJECT

private slots:
    void demoSourcesCompileToTheirPrograms();
    void sourceFaults_data();
    void sourceFaults();
    void programFaults_data();
    void programFaults();
    void manyStepsReadBack();
    void stepsGoBeforeEnd_data();
    void stepsGoBeforeEnd();
    void folderRules();
    void refusedFiles_data();
    void refusedFiles();
    void saveLeavesSpecialFiles();
};

namespace {

// Returns an empty string for a file that cannot be opened, so a later comparison fails instead of
// crashing.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A failed QVERIFY here only leaves this helper; the calling test goes on but is marked failed.
void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// The compiled text without its COMPILED line, which only records when it was made.
QString withoutDate(QString text)
{
    // Removes from "COMPILED " up to and including the next newline. Example: "A\nCOMPILED x\nB"
    // finds COMPILED at 2 and its newline at 12, removes 11 characters and leaves "A\nB".
    const qsizetype at = text.indexOf(QLatin1String("COMPILED "));
    return text.remove(at, text.indexOf(u'\n', at) - at + 1);
}

} // namespace

void tst_PartProgram::demoSourcesCompileToTheirPrograms()
{
    int compared = 0;
    // Every partinfo.ini below the demo parts is loaded. Each must compile without faults, and
    // each that has a program file must match it apart from the COMPILED line.
    QDirIterator it(QStringLiteral(SOURCE_DIR "/demo/parts"),
                    {QStringLiteral("partinfo.ini")},
                    QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        PartProgram part;
        QString why;
        QVERIFY2(part.load(it.next(), &why), qPrintable(why));
        QStringList faults;
        const QString compiled = PartProgram::compile(part.readSource(nullptr),
                                                      QFileInfo(part.sourceFile()).fileName(),
                                                      QDateTime::currentDateTime(),
                                                      &faults);
        QVERIFY2(faults.isEmpty(),
                 qPrintable(part.name() + QLatin1String(": ") + faults.join(QLatin1String("; "))));
        // Parts without a program file are only checked for compiling and are not counted.
        if (!part.hasProgram())
            continue;
        QCOMPARE(withoutDate(compiled), withoutDate(readFile(part.programFile())));
        QVERIFY2(!part.readProgram(&why).isEmpty(), qPrintable(why));
        ++compared;
    }
    // The test expects exactly five demo parts with a program, so adding or removing one changes
    // this count.
    QCOMPARE(compared, 5);
}

void tst_PartProgram::sourceFaults_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("fault");
    // A feature with a name, a point count and nominal values; later rows refer to it as "A".
    const QString ok = QStringLiteral("PLANE \"A\" POINTS 4 NOMINAL X=0 Y=0 Z=0\n");
    QTest::newRow("good") << ok << "";
    // Keywords are read case-insensitively, and a ";" inside a quoted name does not start a
    // comment.
    QTest::newRow("lower case and comments")
            << "plane \"A;B\" points 4 ; a face\ncircle \"C\" NOMINAL D=5\n"
            << "";
    QTest::newRow("unknown step") << "WIBBLE \"A\"\n"
                                  << "Line 2: unknown step \"WIBBLE\"";
    QTest::newRow("name not closed") << "PLANE \"A POINTS 4\n"
                                     << "not closed";
    QTest::newRow("name without its blank") << "PLANE X\"A\"\n"
                                            << "stand apart";
    QTest::newRow("feature without a name") << "CIRCLE POINTS 4\n"
                                            << "CIRCLE needs 1 quoted name";
    QTest::newRow("relation short of names") << ok + "DISTANCE \"D\" \"A\"\n"
                                             << "DISTANCE needs 3";
    QTest::newRow("value not a number") << "PLANE \"A\" NOMINAL X=abc\n"
                                        << "abc is not a number";
    QTest::newRow("tolerance of nothing") << ok + "TOL \"Z\" DI +0.1 -0.1\n"
                                          << "no feature named \"Z\"";
    // A tolerance may only refer to a feature declared above it.
    QTest::newRow("tolerance before its feature")
            << "TOL \"A\" DI +0.1 -0.1\n" + ok << "no feature named \"A\"";
    QTest::newRow("tolerance upside down") << ok + "TOL \"A\" DI -0.1 +0.1\n"
                                           << "upper limit";
    QTest::newRow("tolerance without limits") << ok + "TOL \"A\" DI\n"
                                              << "TOL needs a row and two limits";
    QTest::newRow("name twice") << ok + ok << "\"A\" is used twice";
    QTest::newRow("align on nothing") << "ALIGN LEVEL \"A\"\n"
                                      << "no feature named \"A\"";
}

void tst_PartProgram::sourceFaults()
{
    QFETCH(QString, body);
    QFETCH(QString, fault);
    // Each body is wrapped in PART "P" and END so that it forms a complete source.
    const QString source = QStringLiteral("PART \"P\"\n") + body + QStringLiteral("END\n");
    QStringList faults;
    const QString compiled = PartProgram::compile(
            source, QStringLiteral("P.pgm"), QDateTime::currentDateTime(), &faults);
    // An empty fault means the source must compile, with output that starts with the header and
    // the source file name. Otherwise no program text is produced, and some fault contains the
    // expected words.
    if (fault.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY(compiled.startsWith(QLatin1String("ZELK PART PROGRAM 1\nSOURCE \"P.pgm\"\n")));
    } else {
        QVERIFY(compiled.isEmpty());
        QVERIFY2(faults.join(u'\n').contains(fault), qPrintable(faults.join(u'\n')));
    }
}

void tst_PartProgram::programFaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fault");
    QTest::newRow("not a program") << "PART \"P\"\nEND\n"
                                   << "not a compiled part program";
    QTest::newRow("no step count") << "ZELK PART PROGRAM 1\n0001 END\n"
                                   << "no STEPS line";
    QTest::newRow("too few steps") << "ZELK PART PROGRAM 1\nSTEPS 2\n0001 PART \"P\"\n"
                                   << "announces 2 steps but holds 1";
    QTest::newRow("steps out of order")
            << "ZELK PART PROGRAM 1\nSTEPS 2\n0002 PART \"P\"\n0001 END\n"
            << "step 1 is missing";
    QTest::newRow("bad step") << "ZELK PART PROGRAM 1\nSTEPS 1\n0001 FLY\n"
                              << "step 1: unknown step";
    // A step number must be followed by a blank and a keyword. Both "0001END" and "0001 " with
    // nothing after are read as missing step 1.
    QTest::newRow("number run into the step") << "ZELK PART PROGRAM 1\nSTEPS 1\n0001END\n"
                                              << "step 1 is missing";
    QTest::newRow("number without a step") << "ZELK PART PROGRAM 1\nSTEPS 1\n0001 \n"
                                           << "step 1 is missing";
}

// Step numbers grow past four digits; the reader takes them whatever their width.
void tst_PartProgram::manyStepsReadBack()
{
    QString source = QStringLiteral("PART \"Grid\"\n");
    // 10000 POINT lines plus PART and END make 10002 steps, so the step numbers reach five digits.
    for (int i = 1; i <= 10000; ++i)
        source += QStringLiteral("POINT \"P%1\" NOMINAL X=%1 Y=0 Z=0\n").arg(i);
    source += QStringLiteral("END\n");
    QStringList faults;
    const QString program = PartProgram::compile(
            source, QStringLiteral("Grid.pgm"), QDateTime::currentDateTime(), &faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // Step 9 is P8 because step 1 is the PART line; numbers are padded with zeros to four digits.
    QVERIFY(program.contains(QLatin1String("\n0009 POINT \"P8\"")));
    // The END step, 10002, is wider than the four-digit padding.
    QVERIFY(program.contains(QLatin1String("\n10002 END\n")));
    QString why;
    const QList<PartStep> steps = PartProgram::parseProgram(program, &why);
    QVERIFY2(steps.size() == 10002, qPrintable(why));
    QCOMPARE(steps.at(10000).name(), QStringLiteral("P10000"));
    QCOMPARE(steps.at(10000).line, 10001);
    QCOMPARE(steps.last().keyword, QStringLiteral("END"));

    // Numbers written without leading zeros read the same.
    QCOMPARE(PartProgram::parseProgram(
                     QStringLiteral("ZELK PART PROGRAM 1\nSTEPS 2\n1 PART \"P\"\n2\tEND\n"), &why)
                     .size(),
             2);
}

void tst_PartProgram::programFaults()
{
    QFETCH(QString, text);
    QFETCH(QString, fault);
    QString why;
    // A fault gives an empty step list, with the reason in why.
    QVERIFY(PartProgram::parseProgram(text, &why).isEmpty());
    QVERIFY2(why.contains(fault), qPrintable(why));
}

void tst_PartProgram::stepsGoBeforeEnd_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    // New steps go before the END line, keeping any comment on it and any lines after it. A quoted
    // name "END" is not taken for the end.
    QTest::newRow("before END") << "PART \"P\"\nEND\n"
                                << "PART \"P\"\nPOINT \"N\"\nEND\n";
    QTest::newRow("END with a comment") << "PART \"P\"\nEND ; done\n; trailer\n"
                                        << "PART \"P\"\nPOINT \"N\"\nEND ; done\n; trailer\n";
    QTest::newRow("a name holding END") << "PART \"P\"\nPOINT \"END\"\nEND\n"
                                        << "PART \"P\"\nPOINT \"END\"\nPOINT \"N\"\nEND\n";
    // Without END the step is added after PART, and the trailing blank line is not kept.
    QTest::newRow("no END") << "PART \"P\"\n\n"
                            << "PART \"P\"\nPOINT \"N\"\n";
}

void tst_PartProgram::stepsGoBeforeEnd()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(PartProgram::insertBeforeEnd(source, {QStringLiteral("POINT \"N\"")}), expected);
}

void tst_PartProgram::folderRules()
{
    QTemporaryDir dir;
    PartProgram part;
    QString why;
    // Loading fails when partinfo.ini is missing, or when it names no part, with a separate reason
    // for each.
    QVERIFY(!part.load(dir.filePath(QStringLiteral("partinfo.ini")), &why));
    QVERIFY(why.contains(QLatin1String("does not exist")));
    writeFile(dir.filePath(QStringLiteral("partinfo.ini")), QStringLiteral("[Part]\nName=\n"));
    QVERIFY(!part.load(dir.filePath(QStringLiteral("partinfo.ini")), &why));
    QVERIFY(why.contains(QLatin1String("names no part")));

    // The project names the source; a project that points outside the folder is not followed.
    writeFile(dir.filePath(QStringLiteral("partinfo.ini")), QStringLiteral("[Part]\nName=Gear\n"));
    // Gear.vbp is the project named after the part; its Source line chooses the source file,
    // spaces included.
    writeFile(dir.filePath(QStringLiteral("Gear.vbp")),
              QStringLiteral("[Project]\nSource=Gear v2.pgm\n"));
    QVERIFY(part.load(dir.filePath(QStringLiteral("partinfo.ini")), &why));
    QCOMPARE(QFileInfo(part.sourceFile()).fileName(), QStringLiteral("Gear v2.pgm"));
    // A Source leading out of the folder is ignored, and the source falls back to Gear.pgm, the
    // part's name with .pgm.
    writeFile(dir.filePath(QStringLiteral("Gear.vbp")),
              QStringLiteral("[Project]\nSource=../../etc/passwd\n"));
    QVERIFY(part.load(dir.filePath(QStringLiteral("partinfo.ini")), &why));
    QCOMPARE(QFileInfo(part.sourceFile()).fileName(), QStringLiteral("Gear.pgm"));

    // A source with faults is saved all the same; the program is only written when it compiles.
    QStringList faults;
    // save returns true despite one fault, the unknown FLY step. The source keeps FLY, but no
    // program is written.
    QVERIFY(part.save(QStringLiteral("PART \"Gear\"\nFLY\nEND\n"), &faults, &why));
    QCOMPARE(faults.size(), 1);
    QVERIFY(readFile(part.sourceFile()).contains(QLatin1String("FLY")));
    QVERIFY(!part.hasProgram());
    QVERIFY(part.save(QStringLiteral("PART \"Gear\"\nEND\n"), &faults, &why));
    QVERIFY(faults.isEmpty());
    // PART and END compile to two steps.
    QCOMPARE(part.readProgram(&why).size(), 2);
}

void tst_PartProgram::refusedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Each of the three part files is in turn made a FIFO, a link to /dev/zero, or a file one byte
    // over its size limit.
    for (const char *file : {"partinfo.ini", "Gear.pgm", "Gear.exe"}) {
        QTest::addRow("%s fifo", file) << file << "fifo"
                                       << "is not a regular file";
        QTest::addRow("%s link to an endless device", file) << file << "zero"
                                                            << "is not a regular file";
        QTest::addRow("%s too large", file) << file << "huge"
                                            << "is too large";
    }
}

// A part file that is no regular file of a sane size is refused with the reason, at once: a
// FIFO would block the teacher, an endless device or a huge file would fill the memory.
void tst_PartProgram::refusedFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString info = dir.filePath(QStringLiteral("partinfo.ini"));
    writeFile(info, QStringLiteral("[Part]\nName=Gear\n"));
    PartProgram good;
    QString why;
    QVERIFY(good.load(info, &why));
    // A source and a program are saved first, so the file replaced below is the only thing wrong.
    QVERIFY(good.save(QStringLiteral("PART \"Gear\"\nEND\n"), nullptr, &why));

    const QString path = dir.filePath(file);
    // The good file is removed first so that mkfifo and link can create the path.
    QFile::remove(path);
    if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        writeFile(path,
                  file == u"partinfo.ini" ? QStringLiteral("[Part]\nName=Gear\n")
                                          : QStringLiteral("PART \"Gear\"\nEND\n"));
        // partinfo.ini is grown to (1 << 20) + 1 = 1048576 + 1 bytes, and the other files to (64
        // << 20) + 1 = 67108864 + 1 bytes.
        QVERIFY(QFile(path).resize((file == u"partinfo.ini" ? 1 << 20 : 64 << 20) + 1));
    }

    PartProgram part;
    why.clear();
    // A bad partinfo.ini makes load itself fail. A bad source or program file lets load succeed
    // and only fails the read of that file.
    if (file == u"partinfo.ini") {
        QVERIFY(!part.load(info, &why));
    } else {
        QVERIFY(part.load(info, &why));
        if (file == u"Gear.pgm")
            QVERIFY(part.readSource(&why).isEmpty());
        else
            QVERIFY(part.readProgram(&why).isEmpty());
    }
    // The reason must also name the refused file's path.
    QVERIFY2(why.contains(reason) && why.contains(path), qPrintable(why));
}

// Saving never replaces a special file (a link to one included); the source is written and
// the error names the program.
void tst_PartProgram::saveLeavesSpecialFiles()
{
    QTemporaryDir dir;
    const QString info = dir.filePath(QStringLiteral("partinfo.ini"));
    writeFile(info, QStringLiteral("[Part]\nName=Gear\n"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Gear.exe is a symbolic link to a FIFO, so whether it may be replaced depends on what the
    // link points to.
    QVERIFY(QFile::link(fifo, dir.filePath(QStringLiteral("Gear.exe"))));
    PartProgram part;
    QString why;
    QVERIFY(part.load(info, &why));
    QStringList faults;
    // save reports failure and names the program file, yet the source was still written.
    QVERIFY(!part.save(QStringLiteral("PART \"Gear\"\nEND\n"), &faults, &why));
    QVERIFY2(why.contains(part.programFile()) && why.contains(QLatin1String("not a regular file")),
             qPrintable(why));
    QVERIFY(readFile(part.sourceFile()).contains(QLatin1String("END")));
    // The FIFO is still there and was not replaced by a regular file.
    const QFileInfo after(fifo);
    QVERIFY(after.exists() && !after.isFile());
}

QTEST_GUILESS_MAIN(tst_PartProgram)
#include "tst_partprogram.moc"
