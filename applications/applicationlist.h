#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The list of other programs in the settings store (Ortavo\Applications, one subkey with
// "AppName" and "RunCommand" per program), free of widgets. Names are unique without regard to
// case. Every change is one transaction of the store: it happens whole or not at all.
class ApplicationList
{
public:
    // The highest n of the subkeys App1 ... Appn that new entries take.
    static constexpr int MaxEntries = 1000;
    // The longest text the store gives back (its read limit), in UTF-8 bytes.
    static constexpr int MaxTextBytes = 255;

    struct Entry
    {
        QString name;
        QString key; // the subkey's name
        bool operator==(const Entry &) const = default;
    };
    // A listed name that a later subkey holds again, differing at most in case.
    struct Duplicate
    {
        QString name;      // as the later subkey spells it
        QString listedKey; // the subkey that is listed
        QString otherKey;  // the subkey that is left out
        bool operator==(const Duplicate &) const = default;
    };

    enum class AddResult { Added, NameTaken, Full };

    // Creates Ortavo\Applications when it is missing, then reads its subkeys in the store's
    // order; one without a name is left out, one whose name is listed already is recorded in
    // duplicates() and left out. Raises ShellError when the key cannot be made or opened; the
    // list is then empty.
    void load();

    // The entries in subkey order.
    const QList<Entry> &entries() const { return m_entries; }
    // The names sorted without regard to case (ties in code-point order).
    QStringList sortedNames() const;
    const QList<Duplicate> &duplicates() const { return m_duplicates; }
    // The notice that names every duplicate with both its subkeys; "" when there is none.
    QString duplicatesNotice() const;

    // The subkey path ("Ortavo\Applications\App1") of a name, matched without regard to case;
    // "" when it is not listed.
    QString pathOf(const QString &sName) const;
    bool contains(const QString &sName) const { return !pathOf(sName).isEmpty(); }
    // The stored command line of a listed name; "" when not listed or not readable.
    QString runCommand(const QString &sName) const;

    // Writes a new entry with the name and command exactly as given under the first free App
    // number, in one transaction, and loads the list again. The name is checked against the
    // store inside the transaction, so that another process's entry of the same name counts.
    // Raises ShellError when the store refuses; nothing is then written. *sKey receives the new
    // subkey's name.
    AddResult add(const QString &sName, const QString &sCommand, QString *sKey = nullptr);
    // Deletes the listed entry with everything below it in one transaction, and loads the list
    // again. False when the name is not listed. Raises ShellError when the store refuses.
    bool remove(const QString &sName);

    // The first of App1 ... App1000 that does not exist in the store; "" when all do.
    static QString firstFreeKey();

    // What the browse dialog's choice puts into the command field: a part information file
    // ("partinfo.ini" anywhere in the lower-cased path) is wrapped as "@path@".
    static QString commandForPath(const QString &sPath);
    // The folder the browse dialog starts in for a typed command: the folder of the program it
    // names (or the folder it names) when that exists, else sFallback.
    static QString startFolder(const QString &sCommand, const QString &sFallback);
    // A text empty or only white space counts as not given.
    static bool isGiven(const QString &sText) { return !sText.trimmed().isEmpty(); }
    // A text the store would keep whole.
    static bool fitsStore(const QString &sText) { return sText.toUtf8().size() <= MaxTextBytes; }

private:
    QList<Entry> m_entries;
    QList<Duplicate> m_duplicates;
};
