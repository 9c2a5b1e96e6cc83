#pragma once

#include "contextmanager.h"
#include "frmmessagebox.h"
#include "importfile.h"
#include "modmessagebox.h"
#include "modreport.h"
#include "modstringres.h"
#include "regentry.h"
#include "storescope.h"
#include "testfiles.h"
// Tests of the machine and teacher layers link no shell.
#if __has_include("modstartup.h")
#include "modstartup.h"
#endif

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

    explicit ShellFixture(Servers servers = Servers::Libraries)
        : m_store(m_dir.filePath(QStringLiteral("registry.db")))
    {
        importDemo(QStringLiteral(SOURCE_DIR "/demo"), m_dir.path(), COMPONENTS_DIR, servers);
        useEnglishStrings(QStringLiteral(SOURCE_DIR "/resources/strings"));
        // The fixed pauses of shutdown (1 s) and of a stopped context (2 s) let the stand-ins'
        // windows close; here a short pause does, so that many starts and stops stay quick.
        ContextManager::setStopPause(100);
#if __has_include("modstartup.h")
        modStartup::setEndPause(50);
#endif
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
    }

    static QString text(qint32 id)
    {
        return modStringRes::GetResourceString(id);
    }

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
    QTemporaryDir m_dir;
    StoreScope m_store;
};
