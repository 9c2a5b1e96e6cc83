#pragma once

#include "frmmessagebox.h"
#include "modmessagebox.h"
#include "modreport.h"
#include "modstringres.h"
#include "regentry.h"
#include "regfile.h"
#include "regstore.h"

#include "contextmanager.h"
// Tests of the machine and teacher layers link no shell.
#if __has_include("modstartup.h")
#include "modstartup.h"
#endif

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

// A whole demo installation in a temporary store, with the built components registered and
// the real string files; message boxes are answered by the fixture and recorded.
class ShellFixture
{
public:
    struct Box
    {
        QString text;
        QString title;
    };

    ShellFixture()
    {
        const QString path = m_dir.filePath(QStringLiteral("registry.db"));
        qputenv("HALDORN_REGISTRY", path.toUtf8());
        RegStore::resetInstance(path);
        importFile(QStringLiteral(SOURCE_DIR "/demo/demo.reg.in"));
        importFile(QStringLiteral(SOURCE_DIR "/demo/components.reg.in"));
        // The fixed pauses of shutdown (1 s) and of a stopped context (2 s) let the stand-ins'
        // windows close; here a short pause does, so that many starts and stops stay quick.
        ContextManager::setStopPause(100);
#if __has_include("modstartup.h")
        modStartup::setEndPause(50);
#endif
        modStringRes::SetProgramFolder(QStringLiteral(SOURCE_DIR "/resources/strings"));
        modStringRes::InitResourceStrings();
        qint32 lang = 1033;
        modStringRes::SetResourceLanguage(lang);
        // As start-up does: errors and notices reach the operator through the message box.
        modReport::setNotifier([](const QString &sText, qint16 iOptions, const QString &sTitle) {
            modMessageBox::ShowMessage(sText, iOptions, sTitle);
        });
        modMessageBox::SetAnswerer([this](frmMessageBox *box) {
            const auto *label = box->findChild<QLabel *>(QStringLiteral("lblMsg"));
            boxes.append({label ? label->text() : QString(), box->windowTitle()});
            return answer;
        });
    }

    ~ShellFixture()
    {
        modMessageBox::SetAnswerer({});
        modReport::setNotifier({});
        modStringRes::CloseResourceStrings();
        modStringRes::SetProgramFolder(QString());
        RegStore::resetInstance();
        qunsetenv("HALDORN_REGISTRY");
    }

    static QString text(qint32 id) { return modStringRes::GetResourceString(id); }

    // Both simulated machines power up in about a second.
    static void fastMachines()
    {
        RegEntry reg;
        for (const char *key : {"Ortavo\\Online", "Ortavo\\Offline"}) {
            reg.OpenKey(QLatin1String(key));
            reg.SetString(QStringLiteral("StartupSeconds"), QStringLiteral("1"));
        }
    }

    QList<Box> boxes;
    qint16 answer = 1;

private:
    void importFile(const QString &name)
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        bytes.replace("@DEMO_ROOT@", QFile::encodeName(m_dir.path()));
        bytes.replace("@COMPONENTS@", COMPONENTS_DIR);
        const RegFile::ParseResult parsed = RegFile::parse(bytes, name);
        QVERIFY2(parsed.ok && parsed.skipped.isEmpty(), qPrintable(name));
        QString error;
        QVERIFY2(RegFile::apply(RegStore::instance(), parsed.operations, &error), qPrintable(error));
    }

    QTemporaryDir m_dir;
};
