#pragma once

#include <QString>
#include <QStringList>

class PrintDocument;

// The text files of a part program as they go to the printer: bounded in size and lines, so a
// huge or binary file is shown cut or marked instead of stalling the print.
namespace PrintSource {

struct Text
{
    QStringList lines;
    QString note; // why the text is cut, or why there is none; "" when complete
};

inline constexpr qint64 MaxBytes = 1 << 20;
inline constexpr int MaxLines = 5000;
inline constexpr int MaxLineLength = 400;

Text read(const QString &path);

// The key and value pairs of a section of an INI file, in file order.
QList<QPair<QString, QString>> section(const Text &ini, const QString &sSection);

// Adds the file under a heading as a numbered listing (with its note, if any).
void addListing(PrintDocument *document, const QString &sHeading, const QString &path);

// Removes the trailing slashes of a folder path ("/" stays).
QString trimFolder(const QString &path);

} // namespace PrintSource
