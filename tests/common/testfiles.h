#pragma once

#include "modstringres.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Writes a file for a test, making its folder first; false if it could not be written whole.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes a string file such as "ENU40000.str" (one "<id>\t<text>" a line) into folder.
inline bool writeStringFile(const QString &folder, const QString &name, const QByteArray &lines)
{
    return writeFile(folder + u'/' + name, lines);
}

// Makes the string files in folder the program's, in English.
inline void useEnglishStrings(const QString &folder)
{
    modStringRes::SetProgramFolder(folder);
    modStringRes::InitResourceStrings();
    qint32 language = 1033;
    modStringRes::SetResourceLanguage(language);
}
