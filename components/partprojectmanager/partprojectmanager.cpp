#include "partprojectmanager.h"

#include "shellerror.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int MaxNameLength = 64;

[[noreturn]] void fail(const char *routine, const QString &text)
{
    throw ShellError(1001, QStringLiteral("PartProjectManager.") + QLatin1String(routine), text);
}

} // namespace

PartProjectManager::PartProjectManager(QObject *parent)
    : QObject(parent)
{}

bool PartProjectManager::ValidatePartName(const QString &sName) const
{
    const QString name = sName.trimmed();
    if (name.isEmpty() || name.size() > MaxNameLength || name != sName)
        return false;
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.startsWith(u'.'))
        return false;
    for (const QChar c : name) {
        // A part name becomes a folder and file name on every system the suite runs on.
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

void PartProjectManager::OpenProject(const QString &sFolder)
{
    const QFileInfo info(sFolder);
    if (!info.isDir())
        fail("OpenProject", QStringLiteral("The part folder %1 does not exist.").arg(sFolder));
    m_current = info.canonicalFilePath();
}

void PartProjectManager::DeleteProject(qint32 lWindow)
{
    Q_UNUSED(lWindow)
    if (m_current.isEmpty())
        fail("DeleteProject", QStringLiteral("No part project is open."));
    QDir dir(m_current);
    // Only a part program folder is deleted, never a repository or a root by mistake.
    if (!dir.exists(QStringLiteral("partinfo.ini")) || dir.isRoot()) {
        fail("DeleteProject",
             QStringLiteral("%1 is not a part program folder; nothing was deleted.")
                     .arg(m_current));
    }
    if (!dir.removeRecursively())
        fail("DeleteProject",
             QStringLiteral("The part folder %1 could not be deleted completely.").arg(m_current));
    m_current.clear();
}
