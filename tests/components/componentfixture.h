#pragma once

#include "importfile.h"
#include "regentry.h"
#include "storescope.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A demo installation in a temporary folder: its store with the demo settings and the built
// components registered, the sample part programs and the English string files.
class ComponentFixture
{
public:
    ComponentFixture()
        : m_store(m_dir.filePath(QStringLiteral("registry.db")))
    {
        copyTree(QStringLiteral(SOURCE_DIR "/demo/parts"), path(QStringLiteral("Parts")));
        QDir().mkpath(path(QStringLiteral("Haldorn/Bin")));
        QDir().mkpath(path(QStringLiteral("Haldorn/Ortavo/Bin")));
        for (const char *name : {"ENU40000.str", "ENU42000.str"}) {
            QFile::copy(QStringLiteral(SOURCE_DIR "/resources/strings/") + QLatin1String(name),
                        path(QStringLiteral("Haldorn/Bin/")) + QLatin1String(name));
        }
        importDemo(QStringLiteral(SOURCE_DIR "/demo"), m_dir.path(), COMPONENTS_DIR);
    }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    static void set(const QString &key, const QString &name, const QString &value)
    {
        RegEntry reg;
        reg.CreateKey(key);
        reg.SetString(name, value);
    }

    static QString get(const QString &key, const QString &name)
    {
        RegEntry reg;
        reg.OpenKey(key);
        return reg.GetString(name);
    }

    static QString readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    static void copyTree(const QString &from, const QString &to)
    {
        QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = to + u'/' + QDir(from).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(file, target);
        }
    }

    QTemporaryDir m_dir;
    StoreScope m_store;
};
