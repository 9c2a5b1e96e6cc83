#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RegEntry;

// The languages installed on the machine as the settings dialog offers them, with the default
// marked; the choice is stored as "DefaultLanguage" and takes effect at the next start.
class LanguageList
{
public:
    struct Entry
    {
        QString sName;  // as shown, " (Default)" included
        qint32 lLangId; // the entry's item data
    };

    static QString GetLanguageName(const QString &sLanguage);
    static qint32 GetLanguageID(const QString &sLanguage);
    static QString LanguageString(qint32 lLangId);
    static void ExtractStrings(const QString &sStrings, QStringList &collStrings, QChar sDelim);
    // "DefaultLanguage" as start-up reads it: the leading whole number, 0 when there is none.
    static qint32 defaultLanguageId(const QString &sStored);

    // FillLanguageList from the two stored texts.
    void fill(const QString &sDefaultLanguage, const QString &sInstalledLanguages);
    // The same from "Ortavo\Settings"; a key that cannot be opened gives an empty list.
    void load();

    const QList<Entry> &entries() const { return m_entries; }
    // The selected entry, -1 when none (the default is not installed).
    int selected() const { return m_selected; }
    void select(int index);

    // What OK writes as "DefaultLanguage" over the stored text: the selected entry's id, or
    // nothing when no entry is selected or the text is the same.
    std::optional<QString> newDefault(const QString &sStored) const;
    // Writes the new default through the open settings key; true when it changed (the dialog
    // then says that it takes effect at the next start).
    bool save(RegEntry &settings) const;

private:
    QList<Entry> m_entries;
    int m_selected = -1;
};
