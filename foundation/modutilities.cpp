#include "modutilities.h"

#include "boundedfile.h"
#include "regentry.h"
#include "shellerror.h"
#include "storekeys.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int ErrFileNotFound = 53;
// The profile reader fills a 4096-character buffer, the last place being the terminating NUL.
constexpr qsizetype IniValueLimit = 4095;

// The blanks the profile reader strips around section names, keys and values.
bool isIniBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v';
}

QStringView trimIni(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isIniBlank(text[begin]))
        ++begin;
    while (end > begin && isIniBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Path arguments lose only spaces at their ends, never tabs.
QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

// UTF-8 is this platform's ANSI code page; files saved on Windows may be UTF-16LE with a BOM.
// Either decoder drops its own BOM.
QString decodeIni(const QByteArray &data)
{
    const bool utf16 = data.startsWith("\xFF\xFE");
    QStringDecoder decoder(utf16 ? QStringConverter::Utf16LE : QStringConverter::Utf8);
    return decoder(data);
}

QString takeIniValue(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    if (value.size() > IniValueLimit) {
        qsizetype length = IniValueLimit;
        // Never hand back half of a surrogate pair.
        if (value[length - 1].isHighSurrogate())
            --length;
        value = value.first(length);
    }
    return value.toString();
}

// "*" and "?" as the platform's file search knows them; everything else, "[" included, is
// literal.
QRegularExpression wildcardExpression(const QString &sName)
{
    QString pattern;
    QString literal;
    for (const QChar c : sName) {
        if (c != u'*' && c != u'?') {
            literal += c;
            continue;
        }
        pattern += QRegularExpression::escape(literal);
        literal.clear();
        pattern += c == u'*' ? QStringLiteral(".*") : QStringLiteral(".");
    }
    pattern += QRegularExpression::escape(literal);
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

namespace modUtilities {

QString ReadIni(const QString &sFile, const QString &sSection, const QString &sKey)
{
    // Only regular files of a sane size: a FIFO or a device would block or never end. A
    // refused file reads as one without the key, as a missing one does.
    const BoundedFile::Result file = BoundedFile::read(sFile, BoundedFile::kSmallText);
    if (!file.ok()) {
        if (file.status != BoundedFile::Status::Missing)
            qWarning("%s", qUtf8Printable(file.error));
        return {};
    }
    const QString text = decodeIni(file.data);
    const QString section = trimSpaces(sSection);
    const QString key = trimSpaces(sKey);

    bool inSection = false;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = trimIni(QStringView(text).sliced(pos, end - pos));
        pos = end + 1;
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            // Only the first section of a name counts; a later one of the same name is ignored.
            if (inSection)
                break;
            QStringView name = line.sliced(1);
            const qsizetype close = name.indexOf(u']');
            if (close >= 0)
                name = name.first(close);
            inSection = trimIni(name).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const QStringView name = trimIni(equals < 0 ? line : line.first(equals));
        if (name.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        return equals < 0 ? QString() : takeIniValue(trimIni(line.sliced(equals + 1)));
    }
    return {};
}

bool FileExists(const QString &sPath)
{
    if (sPath.isEmpty() || sPath.contains(QChar(0)))
        return false;
    const qsizetype slash = sPath.lastIndexOf(u'/');
    const QString name = sPath.sliced(slash + 1);
    if (name.isEmpty())
        return false;
    if (!name.contains(u'*') && !name.contains(u'?'))
        return !name.startsWith(u'.') && QFileInfo(sPath).isFile();

    const QString folder = slash < 0 ? QStringLiteral(".") : sPath.first(slash + 1);
    const QRegularExpression expression = wildcardExpression(name);
    // Without QDir::Hidden and QDir::System the listing leaves out dot files, devices, FIFOs,
    // sockets and dangling links.
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (expression.match(it.fileName()).hasMatch())
            return true;
    }
    return false;
}

bool DirExists(const QString &sPath)
{
    if (sPath.isEmpty() || sPath.contains(QChar(0)))
        return false;
    return QFileInfo(sPath).isDir();
}

void AddBackslash(QString &sPath)
{
    qsizetype end = sPath.size();
    while (end > 0 && sPath[end - 1] == u' ')
        --end;
    if (end > 0 && sPath[end - 1] == u'/')
        return;
    sPath.truncate(end);
    sPath += u'/';
}

QString ParentFolder(const QString &sPath)
{
    qsizetype i = sPath.size() - 1;
    while (i >= 0 && sPath[i] == u'/')
        --i;
    // Nothing but separators: the root is its own parent.
    if (i < 0)
        return sPath.isEmpty() ? QString() : QStringLiteral("/");
    while (i >= 0 && sPath[i] != u'/')
        --i;
    return i < 0 ? QString() : sPath.first(i + 1);
}

QString CombinePath(const QString &sFolder, const QString &sName)
{
    QString folder = trimSpaces(sFolder);
    QString name = trimSpaces(sName);
    if (name.startsWith(u'/'))
        return name;
    while (name.startsWith(u'.')) {
        if (name.startsWith(QLatin1String("./"))) {
            name.remove(0, 2);
        } else if (name.startsWith(QLatin1String("../"))) {
            folder = ParentFolder(folder);
            name.remove(0, 3);
        } else if (name == QLatin1String(".")) {
            name.clear();
        } else if (name == QLatin1String("..")) {
            folder = ParentFolder(folder);
            name.clear();
        } else {
            // ".profile", "...": a name of its own here, not a prefix to drop.
            break;
        }
    }
    AddBackslash(folder);
    return folder + name;
}

QString CutAtNul(const QString &sText)
{
    const qsizetype nul = sText.indexOf(QChar(0));
    return nul < 0 ? sText : sText.first(nul);
}

QString ShortPath(const QString &sPath)
{
    const QString path = CutAtNul(sPath);
    if (path.isEmpty() || !QFileInfo::exists(path))
        throw ShellError(ErrFileNotFound,
                         QStringLiteral("modUtilities.ShortPath"),
                         QStringLiteral("File not found: \"%1\"").arg(path));
    return path;
}

QVariant ListField(const QString &sText, qint16 iIndex, const QString &sDefault)
{
    if (iIndex < 0)
        return sDefault;
    const QStringList fields = sText.split(u'|');
    if (iIndex >= fields.size() || fields.at(iIndex).isEmpty())
        return sDefault;
    return fields.at(iIndex);
}

qint32 ListFieldLong(const QString &sText, qint16 iIndex, qint32 lDefault)
{
    const QString field = ListField(sText, iIndex, QString::number(lDefault)).toString();
    bool ok = false;
    const double number = field.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return lDefault;
    // A fraction rounds half to even.
    const double whole = std::nearbyint(number);
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return lDefault;
    return static_cast<qint32>(whole);
}

QString ReplaceAll(const QString &sText, const QString &sSearch, const QString &sReplacement)
{
    // An empty search text would otherwise insert the replacement between every character.
    if (sSearch.isEmpty())
        return sText;
    QString result = sText;
    result.replace(sSearch, sReplacement);
    return result;
}

void PumpEvents(int iMilliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(0, iMilliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}

bool TouchScreenSet()
{
    try {
        RegEntry reg;
        if (!reg.TestKey(StoreKeys::settings))
            return false;
        reg.OpenKey(StoreKeys::settings);
        return reg.GetBoolean(QStringLiteral("Touchscreen"));
    } catch (const ShellError &) {
        return false;
    }
}

} // namespace modUtilities
