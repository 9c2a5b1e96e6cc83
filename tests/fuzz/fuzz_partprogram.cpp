// Part programs: the source (.pgm) as the teacher checks and compiles it, and the compiled
// program (.exe) as the teacher and the context server read it and the teacher runs it.

#include "fuzzsupport.h"
#include "partprogram.h"
#include "partrun.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    QString why;
    const QList<PartStep> read = PartProgram::parseProgram(text, &why);
    if (!read.isEmpty()) {
        PartRun run(read, 1);
        for (qsizetype i = 0; i < run.stepCount(); ++i) {
            run.probePoints(i);
            run.execute(i);
        }
        for (const ReportRow &row : run.rows())
            row.outOfTolerance();
        run.report({QStringLiteral("P"), {}, {}, {}, {}, QDateTime(QDate(2026, 1, 2), QTime())});
    }

    // Whatever compiles must read back as the same steps.
    QStringList faults;
    const QList<PartStep> source = PartProgram::parseSource(text, &faults);
    const QString program = PartProgram::compile(
            text, QStringLiteral("fuzz.pgm"), QDateTime(QDate(2026, 1, 2), QTime(3, 4)), &faults);
    if (!program.isEmpty()) {
        const QList<PartStep> steps = PartProgram::parseProgram(program, &why);
        if (steps.size() != source.size()) {
            fprintf(stderr, "compiled program does not read back: %s\n", qUtf8Printable(why));
            std::abort();
        }
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (steps[i].text != source[i].text || steps[i].names != source[i].names
                || steps[i].values != source[i].values) {
                fprintf(stderr, "step %d differs\n", int(i + 1));
                std::abort();
            }
        }
    }

    PartProgram::insertBeforeEnd(text, {QStringLiteral("POINT \"P9\" NOMINAL X=1 Y=2 Z=3")});
    return 0;
}
