/*
 * Maps three-letter language codes to locale ids and display names through one fixed table, and
 * builds the dialog's language list from the stored installed-language and default-language texts.
 * fill resolves the default id back to a code and then to a name, and marks the installed entry
 * whose name equals it. newDefault and save then turn the selected entry's id into the text
 * written back as "DefaultLanguage".
 */
#include "languagelist.h"

#include "regentry.h"
#include "shellerror.h"
#include "storekeys.h"

namespace {

struct Language
{
    const char *code;
    qint32 id;
    const char *name;
};

constexpr Language languages[] = {
        {"CHS", 2052, "Chinese (Simplified)"},
        {"CHT", 1028, "Chinese (Traditional)"},
        {"DAN", 1030, "Danish"},
        {"NLD", 1043, "Dutch"},
        {"NLB", 2067, "Dutch (Belgium)"},
        {"ENU", 1033, "English (U.S.)"},
        {"ENG", 2057, "English (U.K.)"},
        {"ENA", 3081, "English (Australia)"},
        {"ENC", 4105, "English (Canada)"},
        {"ENI", 6153, "English (Ireland)"},
        {"ENZ", 5129, "English (New Zealand)"},
        {"FRA", 1036, "French"},
        {"FRB", 2060, "French (Belgium)"},
        {"FRC", 3084, "French (Canada)"},
        {"FRS", 4108, "French (Switzerland)"},
        {"DEU", 1031, "German"},
        {"DEA", 3079, "German (Austria)"},
        {"DES", 2055, "German (Switzerland)"},
        {"ITA", 1040, "Italian"},
        {"ITS", 2064, "Italian (Switzerland)"},
        {"JPN", 1041, "Japanese"},
        {"KOR", 1042, "Korean"},
        {"NOR", 1044, "Norwegian (Bokmal)"},
        {"NON", 2068, "Norwegian (Nynorsk)"},
        {"PIG", -1, "Pig Latin"},
        {"PTB", 1046, "Portuguese (Brazil)"},
        {"PTG", 2070, "Portuguese (Portugal)"},
        {"ESP", 1034, "Spanish (Traditional)"},
        {"ESM", 2058, "Spanish (Mexican)"},
        {"ESN", 3082, "Spanish (Modern)"},
        {"SVE", 1053, "Swedish"},
};

const Language *byCode(const QString &sLanguage)
{
    // Codes match without regard to case, so "enu" finds the ENU entry.
    const QString code = sLanguage.toUpper();
    for (const Language &language : languages) {
        if (code == QLatin1String(language.code))
            return &language;
    }
    return nullptr;
}

const QString defaultValue = QStringLiteral("DefaultLanguage");

} // namespace

QString LanguageList::GetLanguageName(const QString &sLanguage)
{
    if (const Language *language = byCode(sLanguage))
        return QLatin1String(language->name);
    // An unknown code such as "XYZ" gives "Unrecognized language type - (XYZ)", so unknown codes
    // share the prefix but each gets its own name.
    return QStringLiteral("Unrecognized language type - (") + sLanguage + u')';
}

qint32 LanguageList::GetLanguageID(const QString &sLanguage)
{
    const Language *language = byCode(sLanguage);
    // An unknown code gives 0, which fill then stores as that entry's id.
    return language ? language->id : 0;
}

QString LanguageList::LanguageString(qint32 lLangId)
{
    for (const Language &language : languages) {
        if (language.id == lLangId)
            return QLatin1String(language.code);
    }
    // Ids not in the table, 0 included, fall back to "ENU"; -1 gives "PIG".
    return QStringLiteral("ENU");
}

void LanguageList::ExtractStrings(const QString &sStrings, QStringList &collStrings, QChar sDelim)
{
    // Spaces only, as the stored list is trimmed; a tab is part of a code.
    qsizetype begin = 0;
    qsizetype end = sStrings.size();
    while (begin < end && sStrings.at(begin) == u' ')
        ++begin;
    while (end > begin && sStrings.at(end - 1) == u' ')
        --end;
    const QString text = sStrings.mid(begin, end - begin);
    qsizetype start = 0;
    // Every delimiter closes a field, so "ENU||DEU" gives "ENU", "" and "DEU". A trailing
    // delimiter adds no empty field, an empty text adds nothing, and new fields are appended to
    // whatever collStrings already holds.
    for (qsizetype at = text.indexOf(sDelim); at >= 0; at = text.indexOf(sDelim, start)) {
        collStrings.append(text.mid(start, at - start));
        start = at + 1;
    }
    if (start < text.size())
        collStrings.append(text.mid(start));
}

qint32 LanguageList::defaultLanguageId(const QString &sStored)
{
    const QString t = sStored.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    // " 1031abc" gives 1031. A lone sign, a text with no digits or a number too large for qint32
    // fails toInt and gives 0.
    while (end < t.size() && t[end] >= u'0' && t[end] <= u'9')
        ++end;
    bool ok = false;
    const qint32 value = t.left(end).toInt(&ok);
    return ok ? value : 0;
}

void LanguageList::fill(const QString &sDefaultLanguage, const QString &sInstalledLanguages)
{
    m_entries.clear();
    m_selected = -1;
    // The default name is always a table name, since LanguageString returns only table codes: a
    // stored "" gives 0, then "ENU", then "English (U.S.)". Unrecognized codes therefore never
    // become the default.
    const QString defaultName
            = GetLanguageName(LanguageString(defaultLanguageId(sDefaultLanguage)));
    QStringList codes;
    ExtractStrings(sInstalledLanguages, codes, u'|');
    for (const QString &code : std::as_const(codes)) {
        const QString name = GetLanguageName(code);
        if (name != defaultName) {
            m_entries.append({name, GetLanguageID(code)});
        } else {
            m_entries.append({name + QStringLiteral(" (Default)"), GetLanguageID(code)});
            // When the default name appears more than once, the last such entry ends up selected.
            m_selected = int(m_entries.size() - 1);
        }
    }
}

void LanguageList::load()
{
    RegEntry reg;
    try {
        reg.OpenKey(StoreKeys::settings);
    } catch (const ShellError &) {
        fill(QString(), QString());
        return;
    }
    fill(reg.GetString(defaultValue), reg.GetString(QStringLiteral("InstalledLanguages")));
}

void LanguageList::select(int index)
{
    m_selected = (index >= 0 && index < m_entries.size()) ? index : -1;
}

std::optional<QString> LanguageList::newDefault(const QString &sStored) const
{
    if (m_selected < 0)
        return std::nullopt;
    const QString value = QString::number(m_entries.at(m_selected).lLangId);
    // The comparison is between texts, so a stored " 1031" differs from "1031" and is rewritten
    // even though both mean 1031.
    if (value == sStored)
        return std::nullopt;
    return value;
}

bool LanguageList::save(RegEntry &settings) const
{
    const std::optional<QString> value = newDefault(settings.GetString(defaultValue));
    if (!value)
        return false;
    settings.SetString(defaultValue, *value);
    return true;
}
