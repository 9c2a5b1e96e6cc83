#include "partprogram.h"

#include "boundedfile.h"
#include "modutilities.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>

#include <limits>

namespace {

const QLatin1String ProgramHeader("ZELK PART PROGRAM 1");

struct StepRule
{
    const char *keyword;
    PartStep::Kind kind;
    int names; // quoted names the step needs at least
};

constexpr StepRule Rules[] = {
        {"PART", PartStep::Header, 1},
        {"UNITS", PartStep::Header, 0},
        {"PROBE", PartStep::Header, 1},
        {"POINT", PartStep::Feature, 1},
        {"LINE", PartStep::Feature, 1},
        {"PLANE", PartStep::Feature, 1},
        {"CIRCLE", PartStep::Feature, 1},
        {"ELLIPSE", PartStep::Feature, 1},
        {"CYLINDER", PartStep::Feature, 1},
        {"CONE", PartStep::Feature, 1},
        {"SPHERE", PartStep::Feature, 1},
        {"WIDTH", PartStep::Feature, 1},
        {"DISTANCE", PartStep::Relation, 3},
        {"ANGLE", PartStep::Relation, 3},
        {"PARALLELISM", PartStep::Relation, 3},
        {"PERPENDICULARITY", PartStep::Relation, 3},
        {"ANGULARITY", PartStep::Relation, 3},
        {"ALIGN", PartStep::Align, 1},
        {"TOL", PartStep::Tolerance, 1},
        {"REPORT", PartStep::Report, 0},
        {"END", PartStep::End, 0},
};

const StepRule *ruleFor(const QString &keyword)
{
    for (const StepRule &rule : Rules) {
        if (keyword == QLatin1String(rule.keyword))
            return &rule;
    }
    return nullptr;
}

// The text before a ";" that is not inside quotes.
QString withoutComment(const QString &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        else if (line[i] == u';' && !quoted)
            return line.left(i);
    }
    return line;
}

bool readNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = QLocale::c().toDouble(text, &ok);
    return ok;
}

bool writeFile(const QString &path, const QString &text, QString *ioError)
{
    // The save file follows a link and renames over its target: a FIFO or a device there
    // would be replaced (or written to for ever), so only a regular file or none is written.
    const BoundedFile::Result existing
            = BoundedFile::check(path, std::numeric_limits<qint64>::max());
    if (existing.status == BoundedFile::Status::NotRegular) {
        if (ioError)
            *ioError = QStringLiteral("%1 could not be written: %2").arg(path, existing.error);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        if (ioError)
            *ioError = QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

int PartStep::points(int fallback) const
{
    const qsizetype at = words.indexOf(QStringLiteral("POINTS"));
    bool ok = false;
    const int n = at >= 0 ? words.value(at + 1).toInt(&ok) : 0;
    return ok && n > 0 ? n : fallback;
}

bool PartProgram::load(const QString &sInfoFile, QString *error)
{
    const QFileInfo info(sInfoFile);
    const BoundedFile::Result check = BoundedFile::check(sInfoFile, BoundedFile::kSmallText);
    if (!check.ok()) {
        if (error)
            *error = check.status == BoundedFile::Status::Missing
                             ? QStringLiteral("The part information file %1 does not exist.")
                                       .arg(sInfoFile)
                             : QStringLiteral("The part information file cannot be read. %1")
                                       .arg(check.error);
        return false;
    }
    const QString section = QStringLiteral("Part");
    const QString name = modUtilities::ReadIni(sInfoFile, section, QStringLiteral("Name"));
    if (name.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 names no part (the key Name of [Part] is empty).")
                             .arg(sInfoFile);
        return false;
    }
    m_name = name.trimmed();
    m_infoFile = info.absoluteFilePath();
    m_folder = info.absolutePath();
    m_description = modUtilities::ReadIni(sInfoFile, section, QStringLiteral("Description"));
    m_drawing = modUtilities::ReadIni(sInfoFile, section, QStringLiteral("Drawing"));
    m_revision = modUtilities::ReadIni(sInfoFile, section, QStringLiteral("Revision"));
    const QString project = QDir(m_folder).filePath(m_name + QLatin1String(".vbp"));
    m_sourceName
            = modUtilities::ReadIni(project, QStringLiteral("Project"), QStringLiteral("Source"));
    // The project may only name a file of the folder itself.
    if (m_sourceName.isEmpty() || m_sourceName.contains(u'/'))
        m_sourceName = m_name + QLatin1String(".pgm");
    return true;
}

QString PartProgram::sourceFile() const
{
    return QDir(m_folder).filePath(m_sourceName);
}

QString PartProgram::programFile() const
{
    return QDir(m_folder).filePath(m_name + QLatin1String(".exe"));
}

bool PartProgram::hasProgram() const
{
    return QFileInfo(programFile()).isFile();
}

QString PartProgram::readSource(QString *error) const
{
    const BoundedFile::Result file = BoundedFile::read(sourceFile(), BoundedFile::kLargeText);
    if (!file.ok()) {
        if (error)
            *error = QStringLiteral("The source cannot be read. %1").arg(file.error);
        return QString();
    }
    return QString::fromUtf8(file.data);
}

QList<PartStep> PartProgram::readProgram(QString *error) const
{
    const BoundedFile::Result file = BoundedFile::read(programFile(), BoundedFile::kLargeText);
    if (!file.ok()) {
        if (error)
            *error = file.status == BoundedFile::Status::Missing
                             ? QStringLiteral("The part %1 has no compiled program.").arg(m_name)
                             : QStringLiteral("The compiled program of the part %1 cannot be "
                                              "read. %2")
                                       .arg(m_name, file.error);
        return {};
    }
    QString why;
    const QList<PartStep> steps = parseProgram(QString::fromUtf8(file.data), &why);
    if (steps.isEmpty() && error)
        *error = QStringLiteral("%1: %2").arg(programFile(), why);
    return steps;
}

bool PartProgram::save(const QString &sSource, QStringList *errors, QString *ioError) const
{
    if (!writeFile(sourceFile(), sSource, ioError))
        return false;
    QStringList faults;
    const QString program = compile(sSource, m_sourceName, QDateTime::currentDateTime(), &faults);
    if (errors)
        *errors = faults;
    if (program.isEmpty())
        return true;
    return writeFile(programFile(), program, ioError);
}

bool PartProgram::isKeyword(const QString &sWord)
{
    return ruleFor(sWord.toUpper()) != nullptr;
}

std::optional<PartStep> PartProgram::parseStep(const QString &sText, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    PartStep step;
    step.text = sText.trimmed();
    QStringList tokens;
    QString word;
    bool quoted = false;
    QString quotedText;
    for (const QChar c : step.text) {
        if (quoted) {
            if (c == u'"') {
                step.names.append(quotedText);
                tokens.append(QString());
                quoted = false;
            } else {
                quotedText.append(c);
            }
        } else if (c == u'"') {
            if (!word.isEmpty())
                return fail(QStringLiteral("a name must stand apart: %1\"").arg(word));
            quoted = true;
            quotedText.clear();
        } else if (c.isSpace()) {
            if (!word.isEmpty())
                tokens.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    if (quoted)
        return fail(QStringLiteral("a name is not closed by \""));
    if (!word.isEmpty())
        tokens.append(word);
    if (tokens.isEmpty() || tokens.first().isEmpty())
        return fail(QStringLiteral("a step begins with its keyword"));

    step.keyword = tokens.takeFirst().toUpper();
    const StepRule *rule = ruleFor(step.keyword);
    if (!rule)
        return fail(QStringLiteral("unknown step \"%1\"").arg(step.keyword));
    step.kind = rule->kind;
    for (const QString &token : std::as_const(tokens)) {
        if (token.isEmpty())
            continue; // a quoted name, kept in names
        const qsizetype eq = token.indexOf(u'=');
        if (eq > 0) {
            double value = 0;
            if (!readNumber(token.mid(eq + 1), &value))
                return fail(QStringLiteral("%1 is not a number").arg(token.mid(eq + 1)));
            step.values.insert(token.left(eq).toUpper(), value);
        } else {
            step.words.append(token);
        }
    }
    if (step.names.size() < rule->names) {
        return fail(
                QStringLiteral("%1 needs %2 quoted name(s)").arg(step.keyword).arg(rule->names));
    }
    if (step.kind == PartStep::Tolerance) {
        double plus = 0;
        double minus = 0;
        if (step.words.size() != 3 || !readNumber(step.words[1], &plus)
            || !readNumber(step.words[2], &minus)) {
            return fail(QStringLiteral("TOL needs a row and two limits, as TOL \"B\" DI +0.03 -0"));
        }
        if (plus < minus)
            return fail(QStringLiteral("the upper limit %1 lies below the lower one %2")
                                .arg(step.words[1], step.words[2]));
    }
    if (step.keyword == QLatin1String("UNITS") && step.words.size() != 1)
        return fail(QStringLiteral("UNITS needs one word, Metric or Inch"));
    return step;
}

QList<PartStep> PartProgram::parseSource(const QString &sSource, QStringList *errors)
{
    QList<PartStep> steps;
    QStringList faults;
    QSet<QString> features;
    const QStringList lines = sSource.split(u'\n');
    bool ended = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = withoutComment(lines[i]).trimmed();
        if (text.isEmpty())
            continue;
        const int lineNo = int(i + 1);
        const auto fault = [&faults, lineNo](const QString &why) {
            faults.append(QStringLiteral("Line %1: %2").arg(lineNo).arg(why));
        };
        QString why;
        std::optional<PartStep> step = parseStep(text, &why);
        if (!step) {
            fault(why);
            continue;
        }
        step->line = lineNo;
        if (ended)
            fault(QStringLiteral("%1 after END").arg(step->keyword));
        if (steps.isEmpty() && step->keyword != QLatin1String("PART"))
            fault(QStringLiteral("a part program begins with PART"));
        // A step can only refer to features measured before it.
        QStringList refers;
        if (step->kind == PartStep::Relation)
            refers = step->names.mid(1);
        else if (step->kind == PartStep::Align || step->kind == PartStep::Tolerance)
            refers = step->names;
        for (const QString &ref : std::as_const(refers)) {
            if (!features.contains(ref.toUpper()))
                fault(QStringLiteral("no feature named \"%1\" comes before this step").arg(ref));
        }
        if (step->kind == PartStep::Feature || step->kind == PartStep::Relation) {
            if (features.contains(step->name().toUpper()))
                fault(QStringLiteral("the name \"%1\" is used twice").arg(step->name()));
            features.insert(step->name().toUpper());
        }
        if (step->kind == PartStep::End)
            ended = true;
        steps.append(*step);
    }
    if (!ended)
        faults.append(QStringLiteral("The program does not end with END."));
    if (errors)
        *errors = faults;
    return steps;
}

QString PartProgram::compile(const QString &sSource,
                             const QString &sSourceName,
                             const QDateTime &when,
                             QStringList *errors)
{
    QStringList faults;
    const QList<PartStep> steps = parseSource(sSource, &faults);
    if (errors)
        *errors = faults;
    if (!faults.isEmpty())
        return QString();
    QString out = ProgramHeader + u'\n';
    out += QStringLiteral("SOURCE \"%1\"\n").arg(sSourceName);
    out += QStringLiteral("COMPILED %1\n").arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    out += QStringLiteral("STEPS %1\n").arg(steps.size());
    for (qsizetype i = 0; i < steps.size(); ++i)
        // At least four digits, as programs have always been written; more where needed.
        out += QStringLiteral("%1 %2\n").arg(i + 1, 4, 10, QLatin1Char('0')).arg(steps[i].text);
    return out;
}

QList<PartStep> PartProgram::parseProgram(const QString &sText, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QList<PartStep>();
    };
    QStringList lines = sText.split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    if (lines.value(0) != ProgramHeader)
        return fail(QStringLiteral("not a compiled part program (the first line is not \"%1\")")
                            .arg(ProgramHeader));
    qsizetype i = 1;
    int count = -1;
    for (; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("STEPS "))) {
            bool ok = false;
            count = lines[i].mid(6).trimmed().toInt(&ok);
            if (!ok || count < 0)
                return fail(QStringLiteral("the step count \"%1\" is not a number").arg(lines[i]));
            ++i;
            break;
        }
    }
    if (count < 0)
        return fail(QStringLiteral("the program has no STEPS line"));
    QList<PartStep> steps;
    for (; i < lines.size() && steps.size() < count; ++i) {
        const QString &line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        // The step number is all the digits before the first blank, whatever their count.
        qsizetype digits = 0;
        while (digits < line.size() && line[digits] >= u'0' && line[digits] <= u'9')
            ++digits;
        bool ok = false;
        const int number = line.left(digits).toInt(&ok);
        if (!ok || number != steps.size() + 1 || digits + 1 >= line.size()
            || (line[digits] != u' ' && line[digits] != u'\t'))
            return fail(QStringLiteral("step %1 is missing or out of order").arg(steps.size() + 1));
        QString why;
        std::optional<PartStep> step = parseStep(line.mid(digits + 1), &why);
        if (!step)
            return fail(QStringLiteral("step %1: %2").arg(number).arg(why));
        step->line = number;
        steps.append(*step);
    }
    if (steps.size() != count)
        return fail(QStringLiteral("the program announces %1 steps but holds %2")
                            .arg(count)
                            .arg(steps.size()));
    return steps;
}

QString PartProgram::insertBeforeEnd(const QString &sSource, const QStringList &steps)
{
    QStringList lines = sSource.split(u'\n');
    qsizetype at = -1;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString text = withoutComment(lines[i]).trimmed();
        if (text.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        // No END: add the steps at the end, keeping a final line break.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        lines.append(steps);
        lines.append(QString());
    } else {
        for (qsizetype k = 0; k < steps.size(); ++k)
            lines.insert(at + k, steps[k]);
    }
    return lines.join(u'\n');
}
