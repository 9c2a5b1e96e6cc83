#pragma once

#include <QString>

#include <functional>

class QWidget;

// The shell's help: one help file per language, chosen once at start-up, opened by numeric help
// context ids. Compiled HTML help (.chm) opens in the shell's own help viewer; a classic help
// file (.hlp) has no viewer here, so the operator is told and the desktop's program for such
// files, if there is one, gets it. Without a help file every call does nothing and gives 0.
namespace modHelp {

// Asks for text on the on-screen keyboard: prompt and current text in, the new text out.
using TextInput = std::function<QString(const QString &sPrompt, const QString &sText)>;
// Hands a classic help file to the desktop; true when a program took it.
using HlpOpener = std::function<bool(const QString &sFile)>;

// Chooses the help file for the language: code & base & ".chm", first in the program folder,
// then in the help folder, then the same for "ENU", then the same four with ".hlp". True when
// one exists; false (and no help file) otherwise or on any error.
bool InitHelp(qint32 &lLanguage, const QString &sBase);
// The chosen help file's full path, "" when there is none.
QString HelpFile();
// True when the help file is compiled HTML help: its name ends in ".chm" in any case.
bool IsHtmlHelp();
bool IsHtmlHelpFile(const QString &sFile);

// The executable's folder unless set (tests).
QString ProgramFolder();
void SetProgramFolder(const QString &sFolder);
// "InstallDirectory" of "Ortavo\Settings", blanks trimmed, with "/Bin"; "" when that value is
// empty. Store errors reach the caller.
QString HelpFolder();

// The topic of a help context id. Nonzero when the topic is shown.
qint32 ShowHelpContext(QWidget *window, qint32 lContextId);
// The help contents beside the current topic. Nonzero when shown.
qint32 ShowHelpContents(QWidget *window);
// The contents, then the topic on using help. Always 0.
qint32 ShowHelpOnHelp(QWidget *window);
// The contents, the search, then the topic on searching. The result of showing the search.
qint32 ShowHelpSearch(QWidget *window);
// Closes and releases the help viewer (shutdown).
void CloseHelp();

void SetTextInput(TextInput input);
void SetHlpOpener(HlpOpener opener);

} // namespace modHelp
