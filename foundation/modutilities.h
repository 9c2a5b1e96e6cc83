#pragma once

#include <QString>
#include <QVariant>

// Small stateless file, path and text routines the whole shell shares. Paths are POSIX paths;
// see docs/paths.md for how the joining rules map onto them.
namespace modUtilities {

// The value of sKey in [sSection] of an INI file, by the profile-file rules; "" when the file,
// the section or the key is missing. At most 4095 characters.
QString ReadIni(const QString &sFile, const QString &sSection, const QString &sKey);

// True when the path (wildcards "*" and "?" allowed in its last component) names at least one
// regular file that is not hidden. Any error gives false.
bool FileExists(const QString &sPath);

// True when the path names a folder. "" and any error give false.
bool DirExists(const QString &sPath);

// Removes trailing blanks and appends "/", unless the text without them already ends with "/".
void AddBackslash(QString &sPath);

// The folder that holds the path, with its trailing "/"; "/" for the root, "" for a bare name.
QString ParentFolder(const QString &sPath);

// Joins a folder and a name; an absolute name wins, leading "./" and "../" are resolved.
QString CombinePath(const QString &sFolder, const QString &sName);

// The text up to its first NUL character.
QString CutAtNul(const QString &sText);

// The path itself when it exists; raises ShellError 53 (file not found) otherwise.
QString ShortPath(const QString &sPath);

// Field iIndex (from 0) of the "|"-separated text as a QString; the default when that field is
// empty, missing or the index is negative.
QVariant ListField(const QString &sText, qint16 iIndex, const QString &sDefault);

// ListField converted to a number; the default when the field is empty, missing or not a number
// that fits 32 bits.
qint32 ListFieldLong(const QString &sText, qint16 iIndex, qint32 lDefault);

// Every occurrence of sSearch, left to right and without overlap, replaced by sReplacement.
QString ReplaceAll(const QString &sText, const QString &sSearch, const QString &sReplacement);

// Lets events run for the given time on a monotonic clock: timers, posted clicks and calls from
// other components are handled meanwhile.
void PumpEvents(int iMilliseconds);

// "Touchscreen" of the product's settings, read at each use: whether a click in a text box opens
// the on-screen keypad or keyboard. A store that cannot be read means no.
bool TouchScreenSet();

} // namespace modUtilities
