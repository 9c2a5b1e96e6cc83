#pragma once

#include "frmmessagebox.h"
#include "importfile.h"
#include "modmessagebox.h"
#include "modstringres.h"
#include "regentry.h"
#include "storescope.h"
#include "testfiles.h"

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
        : m_store(m_dir.filePath(QStringLiteral("registry.db")))
    {
        importDemo(QStringLiteral(SOURCE_DIR "/demo"), m_dir.path(), COMPONENTS_DIR);
        useEnglishStrings(QStringLiteral(SOURCE_DIR "/resources/strings"));
        modMessageBox::SetAnswerer([this](frmMessageBox *box) {
            const auto *label = box->findChild<QLabel *>(QStringLiteral("lblMsg"));
            boxes.append({label ? label->text() : QString(), box->windowTitle()});
            return answer;
        });
    }

    ~ShellFixture()
    {
        modMessageBox::SetAnswerer({});
        modStringRes::CloseResourceStrings();
        modStringRes::SetProgramFolder(QString());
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
    QTemporaryDir m_dir;
    StoreScope m_store;
};
