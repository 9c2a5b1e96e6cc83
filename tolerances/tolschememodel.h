#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The tolerance schemes below Ortavo\TolSchemes and the user's nominal guessing, without widgets:
// the name index, reading and writing one scheme, creating and deleting schemes.
// Failures raise ShellError; every write is one transaction of the store.
class TolSchemeModel
{
public:
    // The four tolerances, in the order of their fields.
    enum Tolerance { X, XX, XXX, Angle, ToleranceCount };
    static constexpr int FeatureCount = 12;
    static constexpr int MaxSchemes = 1000;

    struct Feature
    {
        const char *value = nullptr;   // the value name of the scheme key
        const char *control = nullptr; // the option buttons' name
        qint32 captionId = 0;
    };
    // The feature types in the order the dialog shows them.
    static const std::array<Feature, FeatureCount> &features();
    static QString toleranceValue(Tolerance t);

    struct Scheme
    {
        std::array<QString, ToleranceCount> tolerances{};
        std::array<qint16, FeatureCount> classes{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    };

    // Two stored schemes with one name (whatever the case): the second is left out of the index.
    struct Duplicate
    {
        QString keptKey;
        QString keptName;
        QString droppedKey;
        QString droppedName;
    };

    enum class Created { Done, NameTaken, Full };

    // A stored class: the text as a 16-bit integer, 1 when it is none or 0 or less, 3 above 3.
    static qint16 PrecisionChoice(const QString &sText);
    // The lowest n from 1 to 1000 with no key "Tol" & n among the subkeys (any case); 0 for none.
    static int lowestFreeNumber(const QStringList &subkeys);

    // Reads the user's guessing and the index; creates "Current" when it has no name. Raises 5001
    // when Ortavo\TolSchemes is missing.
    void load(const QString &userKey);

    // Scheme names in the order the store lists them.
    const QStringList &names() const { return m_names; }
    const QString &currentName() const { return m_currentName; }
    bool guessing() const { return m_guessing; }
    // Whether there is a user key to keep the guessing in.
    bool hasUser() const { return !m_userKey.isEmpty(); }
    const QList<Duplicate> &duplicates() const { return m_duplicates; }
    bool contains(const QString &name) const { return m_index.contains(name.toUpper()); }
    // The subkey of a scheme name, "" when it is not in the index.
    QString subkeyOf(const QString &name) const { return m_index.value(name.toUpper()); }

    Scheme read(const QString &name) const;
    // Writes the guessing and, when the name is in the index, the scheme's values and "Name"
    // (an empty tolerance deletes its value), all in one transaction.
    void save(const QString &name, const Scheme &scheme, bool guessing);
    // A new scheme under the lowest free "Tol" number with the values of a new scheme.
    Created create(const QString &name);
    // Deletes a scheme's key with everything below it; never the current one.
    void remove(const QString &name);

private:
    void addToIndex(const QString &subkey, const QString &name);

    QString m_userKey;
    QHash<QString, QString> m_index; // upper-case name to subkey
    QStringList m_names;
    QString m_currentName;
    bool m_guessing = false;
    QList<Duplicate> m_duplicates;
};
