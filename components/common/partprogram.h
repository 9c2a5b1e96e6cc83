#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One step of a part program as written: its keyword, the quoted names in order, the
// KEY=number values and the other words.
struct PartStep
{
    enum Kind { Header, Feature, Relation, Align, Tolerance, Report, End };

    int line = 0;    // source line (from 1), or step number in a compiled program
    QString text;    // the step without its comment, trimmed
    QString keyword; // upper case
    Kind kind = Header;
    QStringList names;             // the quoted names, in order
    QStringList words;             // the other words after the keyword, as written
    QHash<QString, double> values; // KEY=number, keys in upper case

    QString name() const { return names.value(0); }
    bool has(const QString &key) const { return values.contains(key); }
    double value(const QString &key, double fallback = 0) const
    {
        return values.value(key, fallback);
    }
    // The count after the word POINTS ("POINTS 8"); the fallback when the step gives none.
    int points(int fallback) const;
};

// A part program folder (partinfo.ini, <Name>.vbp, the source <Name>.pgm, the compiled
// <Name>.exe) and the rules of its language: which steps exist, what each needs, and how the
// source compiles into the program.
class PartProgram
{
public:
    // Reads the folder of the part information file. False with a reason when the file is
    // missing or names no part.
    bool load(const QString &sInfoFile, QString *error);

    QString name() const { return m_name; }
    QString folder() const { return m_folder; }
    QString infoFile() const { return m_infoFile; }
    QString description() const { return m_description; }
    QString drawing() const { return m_drawing; }
    QString revision() const { return m_revision; }
    QString sourceFile() const;
    QString programFile() const;
    bool hasProgram() const;

    QString readSource(QString *error) const;
    // The compiled program's steps; empty with a reason when it is missing or damaged.
    QList<PartStep> readProgram(QString *error) const;
    // Writes the source and, when it compiles, the program. The source is written whatever
    // its faults, so the operator's text is never lost; errors then say why the program was
    // left as it was. False only when a file could not be written (ioError says which).
    bool save(const QString &sSource, QStringList *errors, QString *ioError) const;

    // Whether the word (any case) begins a step.
    static bool isKeyword(const QString &sWord);
    // One step; nullopt with the reason when it is not a valid step.
    static std::optional<PartStep> parseStep(const QString &sText, QString *error);
    // The steps of a source with the program-wide checks; faults as "Line n: ...".
    static QList<PartStep> parseSource(const QString &sSource, QStringList *errors);
    // The compiled program's text; "" when the source has faults.
    static QString compile(const QString &sSource,
                           const QString &sSourceName,
                           const QDateTime &when,
                           QStringList *errors);
    static QList<PartStep> parseProgram(const QString &sText, QString *error);
    // The source with the steps added before its END line (at its end when it has none).
    static QString insertBeforeEnd(const QString &sSource, const QStringList &steps);

private:
    QString m_name;
    QString m_folder;
    QString m_infoFile;
    QString m_description;
    QString m_drawing;
    QString m_revision;
    QString m_sourceName;
};
