/*
 * Serves localized strings from plain text tables. Ids are grouped in blocks of 1000, and each
 * block of each language is a file named by language code and block number, so id 42605 in German
 * is read from "DEU42000.str". Files load on first use, from the program folder and then from the
 * installation folder, and stay in a list whose 1-based index is the handle. Nothing is looked up
 * while the tables are closed; a change of language drops every loaded file.
 */
#include "modstringres.h"

#include "boundedfile.h"
#include "regentry.h"
#include "shellerror.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QLocale>
#include <QWidget>

namespace modStringRes {

namespace {

struct Module
{
    QString fileName;
    QHash<qint32, QString> strings;
};

struct State
{
    QList<Module> modules;
    QString language;
    bool open = false;
    QString programFolder;
};

State &state()
{
    static State s;
    return s;
}

// "\n" and "\t" become a line break and a tab; any other escaped character stands for itself, so
// "\\" gives one backslash, and a backslash at the very end is kept.
QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar n = text[++i];
            out.append(n == u'n' ? QChar(u'\n') : n == u't' ? QChar(u'\t') : n);
        } else {
            out.append(c);
        }
    }
    return out;
}

// Whether the module's file was read; a file refused or unreadable counts as not found, and
// says why unless it is simply absent.
bool loadModule(const QString &path, Module &module)
{
    const BoundedFile::Result file = BoundedFile::read(path, BoundedFile::kLargeText);
    if (!file.ok()) {
        if (file.status != BoundedFile::Status::Missing)
            qWarning("%s", qUtf8Printable(file.error));
        return false;
    }
    // The path only names the file in warnings.
    module.strings = ParseStringFile(file.data, path);
    return true;
}

QString programFolder()
{
    const State &s = state();
    return s.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : s.programFolder;
}

} // namespace

// Reads "<id><TAB><text>" lines; a line that is neither blank, a comment nor such a pair is
// passed over with a warning naming it, so one bad line costs one text, not the file.
QHash<qint32, QString> ParseStringFile(const QByteArray &data, const QString &sFileName)
{
    QHash<qint32, QString> strings;
    const QString content = QString::fromUtf8(data);
    int lineNo = 0;
    // Lines are counted from 1 for the warnings, and a "\r" before each line break is dropped so
    // files with CRLF endings read the same.
    for (QStringView line : QStringView(content).split(u'\n')) {
        ++lineNo;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // "#" marks a comment only in the first column; an indented "#" line is parsed and
        // rejected as not a pair.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        // A tab at position 0 or no tab at all fails like a non-numeric id; blanks around the id
        // are allowed, as in " 42605 \tFind".
        const qint32 id = tab > 0 ? line.left(tab).trimmed().toInt(&ok) : 0;
        if (!ok) {
            qWarning("%s:%d: not a string line (expected <id><TAB><text>)",
                     qPrintable(sFileName),
                     lineNo);
            continue;
        }
        // Everything after the first tab is the text, blanks and further tabs included; a later
        // line with the same id replaces the earlier one.
        strings.insert(id, unescape(line.mid(tab + 1)));
    }
    return strings;
}

qint32 StringBlock(qint32 lId)
{
    // Integer division: 42605 gives 42000 and 999 gives 0.
    return (lId / 1000) * 1000;
}

void InitResourceStrings()
{
    State &s = state();
    // The language stays as it was; only the loaded files are dropped.
    s.modules.clear();
    s.open = true;
}

bool SetResourceLanguage(qint32 &lLanguage)
{
    // The 0 is written back to the caller as 1033. Any change of code, the first call included,
    // drops the loaded files; the result is always true.
    if (lLanguage == 0)
        lLanguage = 1033;
    State &s = state();
    const QString code = LanguageCode(lLanguage);
    if (code != s.language) {
        FreeResourceModules();
        s.language = code;
        s.open = true;
    }
    return true;
}

qint32 FindResourceModule(const QString &sFileName)
{
    const State &s = state();
    for (qsizetype i = 0; i < s.modules.size(); ++i) {
        if (s.modules[i].fileName == sFileName)
            return qint32(i + 1);
    }
    return 0;
}

qint32 GetResourceModule(qint32 lId, qint32 lLanguage)
{
    State &s = state();
    if (!s.open)
        return 0;
    const QString code = lLanguage ? LanguageCode(lLanguage) : s.language;
    // Example: block 1000 of "ENU" is "ENU01000.str", since the block is zero-padded to five
    // digits.
    const QString name
            = code + QStringLiteral("%1.str").arg(StringBlock(lId), 5, 10, QLatin1Char('0'));
    if (const qint32 h = FindResourceModule(name))
        return h;
    Module module{name, {}};
    // A file found in neither place is not remembered, so it is looked for again on every request.
    if (!loadModule(programFolder() + u'/' + name, module)) {
        RegEntry reg;
        reg.CreateKey(QStringLiteral("Common"));
        const QString dir = reg.GetString(QStringLiteral("InstallDirectory"));
        if (!loadModule(dir + QStringLiteral("/Bin/") + name, module))
            return 0;
    }
    // The handle is the new list size, the index plus 1, which leaves 0 for "not found".
    s.modules.append(std::move(module));
    return qint32(s.modules.size());
}

QString GetResourceString(qint32 lId, qint32 lLanguage)
{
    static const QString notFound = QStringLiteral("Error: Resource File Not Found");
    const State &s = state();
    if (!s.open)
        return QString();
    const qint32 h = GetResourceModule(lId, lLanguage);
    if (!h)
        return notFound;
    // A string resource holds at most 1023 characters.
    QString text = s.modules[h - 1].strings.value(lId).left(1023);
    // Text after an embedded NUL is cut off.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text.truncate(nul);
    if (!text.isEmpty())
        return text;
    // Example: if 42605 has no text, string 42000 is fetched with "%0%" replaced by "42605"; an
    // empty block string ends in the not-found text, so the fallback goes only one level deep.
    if (lId % 1000 != 0)
        return FormatResourceString(StringBlock(lId), {QString::number(lId)});
    return notFound;
}

QString FormatResourceString(qint32 lId, const QVariantList &vArgs)
{
    if (!state().open)
        return QString();
    // Only the first ten arguments are used, as "%0%" to "%9%".
    return ReplacePlaceholders(GetResourceString(lId), vArgs.mid(0, 10));
}

QString ReplacePlaceholders(const QString &sText, const QVariantList &vArgs)
{
    QString text = sText;
    // Placeholders are replaced in argument order, so a "%1%" inside the text of argument 0 is
    // itself replaced by argument 1.
    for (qsizetype i = 0; i < vArgs.size(); ++i) {
        const QVariant &v = vArgs[i];
        // An invalid argument, or one that cannot become text, leaves its placeholder in place.
        if (!v.isValid() || !v.canConvert<QString>())
            continue;
        text = ReplaceText(text, QStringLiteral("%%1%").arg(i), v.toString());
    }
    return text;
}

QString ReplaceText(const QString &sText, const QString &sSearch, const QString &sReplacement)
{
    // An empty search leaves the text as it is.
    if (sSearch.isEmpty())
        return sText;
    QString text = sText;
    return text.replace(sSearch, sReplacement);
}

QString TranslateCaption(const QString &sCode)
{
    if (!state().open)
        return QString();
    // Example: "@42605" gives that string, "@abc" or a lone "@" raises error 13, "X" comes back as
    // it is and "Ok" becomes "[Ok]".
    if (sCode.startsWith(u'@')) {
        bool ok = false;
        const qint32 id = sCode.mid(1).trimmed().toInt(&ok);
        if (!ok) {
            throw ShellError(13,
                             QStringLiteral("modStringRes.TranslateCaption"),
                             QStringLiteral("Type mismatch: \"%1\" is not a string id").arg(sCode));
        }
        return GetResourceString(id);
    }
    if (sCode.size() == 1)
        return sCode;
    return u'[' + sCode + u']';
}

void FreeResourceModules()
{
    State &s = state();
    // Does nothing while the tables are closed.
    if (s.open)
        s.modules.clear();
}

void CloseResourceStrings()
{
    FreeResourceModules();
    State &s = state();
    // The language is forgotten too, so the next SetResourceLanguage counts as a change whatever
    // code it gets.
    s.language.clear();
    s.open = false;
}

QString ResourceLanguage()
{
    return state().language;
}

bool ResourcesOpen()
{
    return state().open;
}

void SetProgramFolder(const QString &sFolder)
{
    state().programFolder = sFolder;
}

QString LanguageCode(qint32 lLanguage)
{
    static const QHash<qint32, QString> codes = {
            {1028, QStringLiteral("CHT")}, {1030, QStringLiteral("DAN")},
            {1031, QStringLiteral("DEU")}, {1034, QStringLiteral("ESP")},
            {1036, QStringLiteral("FRA")}, {1040, QStringLiteral("ITA")},
            {1041, QStringLiteral("JPN")}, {1042, QStringLiteral("KOR")},
            {1043, QStringLiteral("NLD")}, {1044, QStringLiteral("NOR")},
            {1046, QStringLiteral("PTB")}, {1053, QStringLiteral("SVE")},
            {2052, QStringLiteral("CHS")}, {2055, QStringLiteral("DES")},
            {2057, QStringLiteral("ENG")}, {2058, QStringLiteral("ESM")},
            {2060, QStringLiteral("FRB")}, {2064, QStringLiteral("ITS")},
            {2067, QStringLiteral("NLB")}, {2068, QStringLiteral("NON")},
            {2070, QStringLiteral("PTG")}, {3079, QStringLiteral("DEA")},
            {3081, QStringLiteral("ENA")}, {3082, QStringLiteral("ESN")},
            {3084, QStringLiteral("FRC")}, {4105, QStringLiteral("ENC")},
            {4108, QStringLiteral("FRS")}, {5129, QStringLiteral("ENZ")},
            {6153, QStringLiteral("ENI")}, {-1, QStringLiteral("PIG")},
    };
    // Any id missing from the table, 1033 included, gives "ENU".
    return codes.value(lLanguage, QStringLiteral("ENU"));
}

qint32 UserDefaultLocale()
{
    static const QHash<QString, qint32> ids = {
            {QStringLiteral("zh_TW"), 1028}, {QStringLiteral("da_DK"), 1030},
            {QStringLiteral("de_DE"), 1031}, {QStringLiteral("en_US"), 1033},
            {QStringLiteral("es_ES"), 3082}, {QStringLiteral("fr_FR"), 1036},
            {QStringLiteral("it_IT"), 1040}, {QStringLiteral("ja_JP"), 1041},
            {QStringLiteral("ko_KR"), 1042}, {QStringLiteral("nl_NL"), 1043},
            {QStringLiteral("nb_NO"), 1044}, {QStringLiteral("pt_BR"), 1046},
            {QStringLiteral("sv_SE"), 1053}, {QStringLiteral("zh_CN"), 2052},
            {QStringLiteral("de_CH"), 2055}, {QStringLiteral("en_GB"), 2057},
            {QStringLiteral("es_MX"), 2058}, {QStringLiteral("fr_BE"), 2060},
            {QStringLiteral("it_CH"), 2064}, {QStringLiteral("nl_BE"), 2067},
            {QStringLiteral("nn_NO"), 2068}, {QStringLiteral("pt_PT"), 2070},
            {QStringLiteral("de_AT"), 3079}, {QStringLiteral("en_AU"), 3081},
            {QStringLiteral("fr_CA"), 3084}, {QStringLiteral("en_CA"), 4105},
            {QStringLiteral("fr_CH"), 4108}, {QStringLiteral("en_NZ"), 5129},
            {QStringLiteral("en_IE"), 6153},
    };
    // Only the exact locale names listed map to an id: "de_DE" gives 1031, while "de_LU" falls
    // back to 1033.
    return ids.value(QLocale::system().name(), 1033);
}

int LeastFontSize(qint32 lLocale, int iSize)
{
    // These four ids get at least 9 points and all others at least 8, so a 7-point font becomes 9
    // for 1041 and 8 for 1031.
    const bool eastAsian = lLocale == 1028 || lLocale == 1041 || lLocale == 1042 || lLocale == 2052;
    if (eastAsian)
        return iSize < 9 ? 9 : iSize;
    return iSize <= 8 ? 8 : iSize;
}

void SetFormFont(QWidget *form)
{
    if (!form)
        return;
    // Only the family changes on the form itself; sizes are raised on the widgets below it at any
    // depth.
    const QString face = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QFont formFont = form->font();
    formFont.setFamily(face);
    form->setFont(formFont);
    // The locale comes from the system, not from the resource language.
    const qint32 locale = UserDefaultLocale();
    const QList<QWidget *> children = form->findChildren<QWidget *>();
    for (QWidget *child : children) {
        QFont f = child->font();
        // A font set in pixels has no point size, so size stays below 1 and only the family
        // changes.
        const int size = f.pointSize() > 0 ? f.pointSize() : qRound(f.pointSizeF());
        f.setFamily(face);
        if (size > 0)
            f.setPointSize(LeastFontSize(locale, size));
        child->setFont(f);
    }
}

} // namespace modStringRes
