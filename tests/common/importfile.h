#pragma once

#include "regfile.h"
#include "regstore.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

#include <utility>

// Imports a .reg file into the process's store, each placeholder (such as "@DEMO_ROOT@")
// replaced first; fails the test on a skipped line or a refused write.
inline void importFile(const QString &name,
                       const QList<std::pair<QByteArray, QByteArray>> &placeholders = {})
{
    QFile file(name);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
    QByteArray bytes = file.readAll();
    for (const auto &[placeholder, value] : placeholders)
        bytes.replace(placeholder, value);
    const RegFile::ParseResult parsed = RegFile::parse(bytes, name);
    for (const auto &skipped : parsed.skipped)
        qWarning("%s: line %d skipped: %s",
                 qPrintable(name),
                 skipped.line,
                 qPrintable(skipped.reason));
    QVERIFY2(parsed.ok, qPrintable(name + QLatin1String(": ") + parsed.error));
    QVERIFY2(parsed.skipped.isEmpty(), qPrintable(name));
    QString error;
    QVERIFY2(RegFile::apply(RegStore::instance(), parsed.operations, &error), qPrintable(error));
}

// How the demo's components are served in a test.
enum class Servers {
    // Every component from its library, in the test's process, where its dialogs can be
    // scripted and no session bus is needed.
    Libraries,
    // As the demo registers them: some as programs of their own, reached over the session bus.
    AsRegistered,
};

// Imports the demo installation's settings and component registrations from demoFolder's
// templates, for an installation at root with the built components in componentsFolder.
inline void importDemo(const QString &demoFolder,
                       const QString &root,
                       const QByteArray &componentsFolder,
                       Servers servers = Servers::Libraries)
{
    const QList<std::pair<QByteArray, QByteArray>> placeholders{
            {"@DEMO_ROOT@", QFile::encodeName(root)}, {"@COMPONENTS@", componentsFolder}};
    importFile(demoFolder + QLatin1String("/demo.reg.in"), placeholders);
    importFile(demoFolder + QLatin1String("/components.reg.in"), placeholders);
    if (servers == Servers::AsRegistered)
        return;
    RegStore &store = RegStore::instance();
    const RegStore::Handle classes = store.openKey(RegStore::ClassesRoot, QStringLiteral("CLSID"));
    for (const QString &clsid : store.subkeys(classes)) {
        const RegStore::Handle h = store.openKey(classes, clsid);
        const RegStore::Handle local = store.openKey(h, QStringLiteral("LocalServer32"));
        if (local && store.openKey(h, QStringLiteral("InprocServer32")))
            QVERIFY(store.deleteKeyTree(local));
    }
}
