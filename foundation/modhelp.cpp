/*
 * Routes the shell's help requests. InitHelp picks one help file and keeps its path in a
 * file-level variable. Each Show call first checks that a file was chosen, then sends a ".chm"
 * file to the single help viewer and any other file to classicHelp. Store and string errors raised
 * inside a call are reported by guarded() and become a 0 result. The keyboard callback and the
 * classic-help opener wait here until a viewer or a classic file needs them.
 */
#include "modhelp.h"

#include "helpids.h"
#include "helpviewer.h"
#include "modreport.h"
#include "modstringres.h"
#include "modutilities.h"
#include "regentry.h"
#include "shellerror.h"
#include "storekeys.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QtDebug>

namespace modHelp {

namespace {

constexpr qint32 NoticeTitle = 42050;
constexpr qint16 ExclamationIcon = 48;

QString s_helpFile;
QString s_programFolder;
TextInput s_textInput;
HlpOpener s_hlpOpener;

void notify(const QString &sText, const QString &sTitle)
{
    modReport::notify(sText, ExclamationIcon, sTitle);
}

void notify(const QString &sText)
{
    notify(sText, modStringRes::GetResourceString(NoticeTitle));
}

// A help button must never take its dialog down: an error of the store or the strings is shown
// the way the shell shows every error, and the call gives 0.
template<typename Call>
qint32 guarded(Call call)
{
    try {
        return call();
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
    return 0;
}

// The desktop's program for the file's type, if xdg-utils knows one.
bool openWithDesktop(const QString &sFile)
{
    // Without xdg-mime the desktop's default program cannot be asked for, so nothing is opened.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    // The type comes from the file name's extension alone; the file's content is not read.
    const QString type
            = QMimeDatabase().mimeTypeForFile(sFile, QMimeDatabase::MatchExtension).name();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    // A query that takes longer than 5 seconds or fails is killed and waited on briefly, so no
    // child process is left behind.
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit
        || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    // Empty output means no default program is set for the type.
    if (QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(sFile));
}

// Classic help has no viewer on this platform.
qint32 classicHelp()
{
    QString text = modStringRes::FormatResourceString(HelpStrings::ClassicHelp, {s_helpFile});
    // An installed opener replaces the xdg query entirely. The notice is shown either way, with an
    // extra line when a program took the file.
    const bool opened = s_hlpOpener ? s_hlpOpener(s_helpFile) : openWithDesktop(s_helpFile);
    if (opened)
        text += QStringLiteral("\n\n")
                + modStringRes::GetResourceString(HelpStrings::ClassicHelpOpened);
    notify(text);
    return 0;
}

// The viewer with the help file loaded; nullptr after telling the operator why it cannot be.
HelpViewer *loadedViewer()
{
    HelpViewer *viewer = HelpViewer::instance();
    viewer->setTextInput(s_textInput);
    if (viewer->openFile(s_helpFile))
        return viewer;
    // A failed load hides the window, and any error other than NotFound is reported as a file that
    // is not compiled HTML help.
    viewer->hide();
    const qint32 message = viewer->chmFile().error() == ChmFile::Error::NotFound
                                   ? HelpStrings::FileMissing
                                   : HelpStrings::FileNotChm;
    notify(modStringRes::FormatResourceString(message, {s_helpFile}));
    return nullptr;
}

} // namespace

QString ProgramFolder()
{
    if (!s_programFolder.isEmpty())
        return s_programFolder;
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString &sFolder)
{
    s_programFolder = sFolder;
}

QString HelpFolder()
{
    RegEntry reg;
    reg.OpenKey(StoreKeys::settings);
    QString folder = reg.GetString(QStringLiteral("InstallDirectory"));
    // Only space characters are trimmed; tabs or line breaks in the stored value stay.
    while (folder.startsWith(u' '))
        folder.remove(0, 1);
    while (folder.endsWith(u' '))
        folder.chop(1);
    // Without an installation folder "Bin" would name a folder below the root.
    if (folder.isEmpty())
        return QString();
    return modUtilities::CombinePath(folder, QStringLiteral("Bin"));
}

bool InitHelp(qint32 &lLanguage, const QString &sBase)
{
    // A failed call never leaves behind the help file chosen by an earlier call.
    s_helpFile.clear();
    try {
        const QString code = modStringRes::LanguageCode(lLanguage);
        const QString folders[] = {ProgramFolder(), HelpFolder()};
        // Example: language 1031 with base "Shell" tries DEUShell.chm in the program folder, then
        // in the help folder, then ENUShell.chm in both, and only then the same four names with
        // ".hlp"; the first that exists wins.
        for (const QLatin1String extension : {QLatin1String(".chm"), QLatin1String(".hlp")}) {
            for (const QString &language : {code, QStringLiteral("ENU")}) {
                for (const QString &folder : folders) {
                    if (folder.isEmpty())
                        continue;
                    const QString candidate
                            = modUtilities::CombinePath(folder, language + sBase + extension);
                    if (modUtilities::FileExists(candidate)) {
                        s_helpFile = candidate;
                        return true;
                    }
                }
            }
        }
    } catch (const ShellError &) {
        // A store or string error during the search gives false with no help file, never an
        // exception.
        s_helpFile.clear();
    } catch (const std::exception &) {
        s_helpFile.clear();
    }
    return false;
}

QString HelpFile()
{
    return s_helpFile;
}

bool IsHtmlHelpFile(const QString &sFile)
{
    // Example: "Help.CHM" and "help.chm" both count; ".hlp" or any other ending does not.
    return sFile.toUpper().endsWith(QLatin1String(".CHM"));
}

bool IsHtmlHelp()
{
    return IsHtmlHelpFile(s_helpFile);
}

qint32 ShowHelpContext(QWidget *window, qint32 lContextId)
{
    // Checked outside guarded, so a missing file gives 0 without any notice.
    if (s_helpFile.isEmpty())
        return 0;
    return guarded([&]() -> qint32 {
        if (!IsHtmlHelp())
            return classicHelp();
        HelpViewer *viewer = loadedViewer();
        if (!viewer)
            return 0;
        // The viewer is presented even when the id has no topic, since showContext then shows a
        // page saying so; only the result tells the caller.
        const bool found = viewer->showContext(lContextId);
        viewer->present(window);
        return found ? 1 : 0;
    });
}

qint32 ShowHelpContents(QWidget *window)
{
    if (s_helpFile.isEmpty())
        return 0;
    return guarded([&]() -> qint32 {
        if (!IsHtmlHelp())
            return classicHelp();
        HelpViewer *viewer = loadedViewer();
        if (!viewer)
            return 0;
        viewer->showContents();
        viewer->present(window);
        return 1;
    });
}

qint32 ShowHelpOnHelp(QWidget *window)
{
    if (s_helpFile.isEmpty())
        return 0;
    // A classic file is handed out once here, instead of going through both calls below, each of
    // which would notify.
    if (!IsHtmlHelp())
        return guarded([] { return classicHelp(); });
    // The topic is asked for only after the contents were shown, so a file that failed to load is
    // reported once.
    if (ShowHelpContents(window) != 0)
        ShowHelpContext(window, IDH_HELP_ON_HELP);
    return 0;
}

qint32 ShowHelpSearch(QWidget *window)
{
    if (s_helpFile.isEmpty())
        return 0;
    if (!IsHtmlHelp())
        return guarded([] { return classicHelp(); });
    if (ShowHelpContents(window) == 0)
        return 0;
    const qint32 result = guarded([&]() -> qint32 {
        HelpViewer *viewer = HelpViewer::existingInstance();
        if (!viewer)
            return 0;
        viewer->showSearch();
        viewer->present(window);
        return 1;
    });
    // The topic on searching follows the search pane whatever the guarded call gave, but the
    // result is that of showing the search.
    ShowHelpContext(window, IDH_HELP_SEARCH);
    return result;
}

void CloseHelp()
{
    HelpViewer::destroyInstance();
}

void SetTextInput(TextInput input)
{
    s_textInput = std::move(input);
    // A viewer that already exists gets the new callback at once; otherwise loadedViewer hands it
    // over when a viewer is first loaded.
    if (HelpViewer *viewer = HelpViewer::existingInstance())
        viewer->setTextInput(s_textInput);
}

void SetHlpOpener(HlpOpener opener)
{
    s_hlpOpener = std::move(opener);
}

} // namespace modHelp
