#pragma once

#include <QString>
#include <QStringList>

#include <array>

// One entry of a master list or one slot of a record: a row or column code, its list text in the
// current language, and whether it is chosen (master list: not offered; slot: filled).
struct DefaultEntry
{
    QString Code;
    QString ListText;
    bool Taken = false;
};

// A feature type's fixed rules: key name, display name id, whether it offers the active plane
// option, whether its minimum points field is enabled and the least minimum (0: none).
struct FeatureType
{
    const char *key = "";
    qint32 stringId = 0;
    bool activePlane = false;
    bool minPointsField = false;
    int leastMinimum = 0;
};

struct FeatureRowsRecord
{
    static constexpr int Slots = 23;
    QString KeyName;
    qint32 FeatureTypeId = 0;
    bool HasMinPoints = false;
    QString MinPoints;
    bool HasActivePlane = false;
    bool ActivePlane = false;
    std::array<DefaultEntry, Slots> Rows{};

    // The codes of the filled slots in slot order.
    QStringList codes() const;
};

struct ColumnsRecord
{
    static constexpr int BilateralSlots = 7;
    static constexpr int LimitSlots = 6;
    QString KeyName;
    qint32 ColumnTypeId = 0;
    std::array<DefaultEntry, BilateralSlots> Bilateral{};
    std::array<DefaultEntry, LimitSlots> Limit{};

    bool isBilateral() const { return ColumnTypeId == 42372; }
    // The codes of the filled slots of the record's own kind, in slot order.
    QStringList codes() const;
};

// The feature default settings of one user, in memory: fourteen row records, two column records
// and the three master lists, loaded from and saved to the saved defaults
// (FeatureDefaultSettings) or the working copy (InspectionDefaults) below the user's key.
// Store failures raise ShellError; nothing here needs a display.
class FeatureDefaults
{
public:
    static constexpr int FeatureCount = 14;
    static constexpr int MaxColumns = 6;
    static constexpr qint32 BilateralId = 42372;
    static constexpr qint32 LimitId = 42373;

    explicit FeatureDefaults(const QString &sUserKey = QString());

    static const std::array<FeatureType, FeatureCount> &featureTypes();
    // Item iCount (from 1) of a comma-separated list, trimmed; "" past the end.
    static QString ParseRegEntry(const QString &sValue, int iCount);
    // The key of one copy below the user's key.
    static QString storeKey(const QString &sUserKey, bool bUseDefaults);

    const QString &userKey() const { return m_userKey; }
    bool UseDefaults() const { return m_bUseDefaults; }
    void SetUseDefaults(bool bUseDefaults) { m_bUseDefaults = bUseDefaults; }

    // The master lists with every entry offered again.
    void CreateRowsList();
    void CreateBilateralColumnsList();
    void CreateLimitColumnsList();
    std::array<DefaultEntry, 23> &RowsList() { return m_rowsList; }
    std::array<DefaultEntry, 7> &BilateralColumnsList() { return m_bilateralList; }
    std::array<DefaultEntry, 5> &LimitColumnsList() { return m_limitList; }

    void ClearRowsName(int iCurrentRowIndex);
    void ClearBiColumnsName(int iCurrentColumnIndex);
    void ClearLiColumnsName(int iCurrentColumnIndex);

    FeatureRowsRecord &rowsRecord(int i) { return m_rows.at(i); }
    ColumnsRecord &columnsRecord(int i) { return m_columns.at(i); }

    // Load every record that the copy has; one error afterwards names the keys it lacks.
    void CreateRowsTab(bool bUseDefaults);
    void CreateColumnsTab(bool bUseDefaults);
    // Write the model into one copy; keys the copy lacks are made.
    void SaveRows(bool bUseDefaults);
    void SaveColumns(bool bUseDefaults);
    void UnloadHeadings(bool bUseDefaults);
    void SaveHeadings(const QString &sKey);
    // Accept (false) or Save (true) in one transaction of the store: rows, columns and headings
    // of that copy and, for Save, the working copy made anew from it. A failure leaves the
    // store as it was.
    void write(bool bUseDefaults);

    // Replaces the working copy by a copy of the saved defaults in one transaction. Without
    // saved defaults the working copy is kept and an error says so.
    void ResetInspectionDefaults();
    static void ResetInspectionDefaults(const QString &sUserKey);

    // The rows offered besides the chosen codes: master order, X, Y, Z withheld with the active
    // plane option and 1, 2, 3 without it.
    static QStringList availableRows(const QStringList &chosen, bool bActivePlane);
    // X, Y, Z become 1, 2, 3 at their places (bActivePlane) or the reverse.
    static QStringList swapAxes(const QStringList &chosen, bool bActivePlane);
    // The columns of a kind offered besides the chosen codes, in master order; B always.
    static QStringList availableColumns(qint32 columnTypeId, const QStringList &chosen);
    // A row or column code's list text in the current language.
    static QString rowText(const QString &code);
    static QString columnText(qint32 columnTypeId, const QString &code);

    // The least minimum of a feature type and whether the text is refused by it: only a number
    // below it is; an empty or non-numeric text is no minimum.
    static int leastMinimum(qint32 featureTypeId);
    static bool belowLeastMinimum(qint32 featureTypeId, const QString &text);

private:
    QString copyKey(bool bUseDefaults) const;
    void checkUser(const char *routine) const;

    QString m_userKey;
    bool m_bUseDefaults = false;
    bool m_headingsOpened = false;
    std::array<DefaultEntry, 23> m_rowsList{};
    std::array<DefaultEntry, 7> m_bilateralList{};
    std::array<DefaultEntry, 5> m_limitList{};
    std::array<FeatureRowsRecord, FeatureCount> m_rows{};
    std::array<ColumnsRecord, 2> m_columns{};
};
