#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QWidget;

// Localised strings: every visible text is a numeric id looked up in a string file per language
// and block of 1000 ids ("ENU42000.str"), searched next to the program, then in the
// installation's Bin folder. Placeholders "%0%" to "%9%".
namespace modStringRes {

// The texts of a string file's bytes by id; bad lines are passed over with a warning naming
// the file and line.
QHash<qint32, QString> ParseStringFile(const QByteArray &data, const QString &sFileName);

// The block of an id: 42203 -> 42000.
qint32 StringBlock(qint32 lId);

void InitResourceStrings();
// Replaces 0 by 1033 in lLanguage; a new language frees every loaded module. Always true.
bool SetResourceLanguage(qint32 &lLanguage);
// The text of an id in the language of the run (or lLanguage when not 0); "" when strings are
// not open; the block's missing-text message for an id the module lacks; "Error: Resource File
// Not Found" when the module cannot be found. Store errors while finding the install folder
// reach the caller.
QString GetResourceString(qint32 lId, qint32 lLanguage = 0);
// The text with "%0%".. replaced by the arguments in order (missing arguments leave theirs).
QString FormatResourceString(qint32 lId, const QVariantList &vArgs = {});
QString ReplacePlaceholders(const QString &sText, const QVariantList &vArgs);
QString ReplaceText(const QString &sText, const QString &sSearch, const QString &sReplacement);
// "@42500" -> text of 42500; one character -> itself; otherwise "[" code "]". Raises ShellError
// 13 (type mismatch) for "@" followed by something that is not a number.
QString TranslateCaption(const QString &sCode);
// Handle (1-based index into the module table) of the module holding the id's block; 0 when
// it cannot be found.
qint32 GetResourceModule(qint32 lId, qint32 lLanguage = 0);
qint32 FindResourceModule(const QString &sFileName);
void FreeResourceModules();
void CloseResourceStrings();
// The current language code ("" before the first SetResourceLanguage).
QString ResourceLanguage();
bool ResourcesOpen();

// The three-letter code of a language id ("ENU" for 1033 and for every id it does not know).
QString LanguageCode(qint32 lLanguage);

// Gives the form and its children the system's user-interface font, keeping each one's size,
// bold and italic, with the locale's least size (9 for Chinese, Japanese and Korean, else 8).
void SetFormFont(QWidget *form);
// The least font size for a locale id (the rule SetFormFont applies).
int LeastFontSize(qint32 lLocale, int iSize);
// The user's default locale as a Windows locale id (1033 for en_US, 1041 for ja_JP, ...).
qint32 UserDefaultLocale();

// The program's own folder, searched first for string files; the executable's folder unless set.
void SetProgramFolder(const QString &sFolder);

} // namespace modStringRes
