#include "printsource.h"

#include "boundedfile.h"
#include "printdocument.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

PrintSource::Text PrintSource::read(const QString &path)
{
    Text text;
    const QString name = QFileInfo(path).fileName();
    // Only a regular file is opened, so a FIFO or device in a part folder cannot block us.
    const BoundedFile::Result check = BoundedFile::check(path, std::numeric_limits<qint64>::max());
    if (!check.ok()) {
        text.note = check.status == BoundedFile::Status::Missing
                            ? QStringLiteral("%1 does not exist.").arg(name)
                            : check.error;
        return text;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        text.note = QStringLiteral("%1 cannot be read: %2").arg(name, file.errorString());
        return text;
    }
    const qint64 size = file.size();
    const QByteArray data = file.read(MaxBytes);
    if (data.contains('\0')) {
        text.note
                = QStringLiteral("%1 is not a text file; its contents are not printed.").arg(name);
        return text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(data);
    // Older part files are written in a single-byte code page; show them as Latin-1.
    if (utf8.hasError())
        decoded = QString::fromLatin1(data);
    decoded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.lines = decoded.split(u'\n');
    if (!text.lines.isEmpty() && text.lines.last().isEmpty())
        text.lines.removeLast();
    for (QString &line : text.lines) {
        line.replace(u'\t', QLatin1String("    "));
        if (line.size() > MaxLineLength)
            line = line.left(MaxLineLength) + QChar(0x2026);
    }
    QStringList notes;
    if (size > MaxBytes) {
        notes << QStringLiteral("%1 holds %2 bytes; only the first %3 are printed.")
                         .arg(name)
                         .arg(size)
                         .arg(MaxBytes);
    }
    if (text.lines.size() > MaxLines) {
        notes << QStringLiteral("%1 more lines are not printed.").arg(text.lines.size() - MaxLines);
        text.lines.resize(MaxLines);
    }
    text.note = notes.join(u' ');
    return text;
}

QList<QPair<QString, QString>> PrintSource::section(const Text &ini, const QString &sSection)
{
    QList<QPair<QString, QString>> pairs;
    bool inside = false;
    for (const QString &raw : ini.lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inside = line.compare(u'[' + sSection + u']', Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inside || eq <= 0 || line.startsWith(u';'))
            continue;
        pairs.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return pairs;
}

void PrintSource::addListing(PrintDocument *document, const QString &sHeading, const QString &path)
{
    document->addHeading(sHeading);
    const Text text = read(path);
    const int width = int(QString::number(text.lines.size()).size());
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        document->addListingLine(
                QStringLiteral("%1  %2").arg(i + 1, std::max(width, 3)).arg(text.lines[i]));
    }
    if (!text.note.isEmpty())
        document->addNote(text.note);
}

QString PrintSource::trimFolder(const QString &path)
{
    QString folder = path;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}
