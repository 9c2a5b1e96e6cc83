/*
 * Keeps one user's feature default settings in memory and moves them between this model and the
 * store below the user's key, in either the saved defaults or the working copy. Three master lists
 * give each row or column code its current text. Each of the fourteen feature row records and the
 * two column records has slots that are filled from comma-separated store values and written back
 * the same way. The load calls read whatever exists and then raise one ShellError that names what
 * is missing. The save calls write inside a RegStore transaction, and write runs them all inside
 * one outer transaction. Static helpers give the dialog the codes still offered, axis swaps, texts
 * and least-minimum checks.
 */
#include "featuredefaults.h"

#include "modstringres.h"
#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"

#include <QLoggingCategory>

#include <utility>

using modStringRes::FormatResourceString;
using modStringRes::GetResourceString;

namespace {

// Warnings go here when a stored list holds more items than a record has slots.
Q_LOGGING_CATEGORY(lcDefaults, "zelk.featuredefaults")

constexpr int ErrOpen = 5001;
constexpr int ErrWrite = 5002;
// Resource ids of the messages; MissingKeysMessage takes the missing keys joined by ", ".
constexpr qint32 MissingKeysMessage = 42650;
constexpr qint32 NoSavedDefaultsMessage = 42651;
constexpr qint32 NotSavedMessage = 42652;
constexpr qint32 NoUserMessage = 42653;

// The first two are sub-key names below the user's key (saved defaults and working copy); the
// others are key and value names inside a copy.
const QString kSaved = QStringLiteral("FeatureDefaultSettings");
const QString kWorking = QStringLiteral("InspectionDefaults");
const QString kColumns = QStringLiteral("Columns");
const QString kHeadings = QStringLiteral("Headings");
const QString kRows = QStringLiteral("Rows");
const QString kMinPoints = QStringLiteral("MinPoints");

// A fixed code and the resource id of its list text.
struct Code
{
    const char *code = "";
    qint32 textId = 0;
};

// The row codes in master order, which is the order of the available list and the size of a
// feature's Rows slots; "1", "2", "3" take the places of X, Y, Z when the active plane option is
// on.
constexpr std::array<Code, 23> kRowCodes = {{
        {"X", 42313},  {"Y", 42315},  {"Z", 42317},  {"R", 42319},   {"A", 42321},  {"A'", 42323},
        {"DI", 42325}, {"RD", 42327}, {"AN", 42329}, {"AN'", 42331}, {"DS", 40055}, {"PA", 40059},
        {"PE", 40060}, {"PS", 42339}, {"RO", 42341}, {"I", 42343},   {"J", 42345},  {"K", 42347},
        {"MR", 42349}, {"FM", 42351}, {"1", 42353},  {"2", 42355},   {"3", 42357},
}};
// The bilateral column codes in master order.
constexpr std::array<Code, 7> kBilateralCodes = {{
        {"A", 42359},
        {"N", 42361},
        {"P", 42363},
        {"M", 42365},
        {"D", 42367},
        {"O", 42369},
        {"B", 42371},
}};
// The limit column codes; A, O and B share their text ids with the bilateral table.
constexpr std::array<Code, 5> kLimitCodes = {{
        {"A", 42359},
        {"P", 42374},
        {"M", 42375},
        {"O", 42369},
        {"B", 42371},
}};

// Matched by position: swapAxes turns X into 1, Y into 2 and Z into 3, and back.
const QStringList kAxes = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
const QStringList kPlaneAxes = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
// The blank column code, which may appear more than once in a column list.
const QString kBlank = QStringLiteral("B");

// Resets every entry of a master list to its code, its text read now from the resources, and not
// taken.
template<std::size_t N>
void rebuild(std::array<DefaultEntry, N> &list, const std::array<Code, N> &codes)
{
    for (std::size_t i = 0; i < N; ++i)
        list[i] = {QLatin1String(codes[i].code), GetResourceString(codes[i].textId), false};
}

// Linear search by code; returns nullptr for a code the list does not hold.
template<std::size_t N>
const DefaultEntry *findCode(const std::array<DefaultEntry, N> &list, const QString &code)
{
    for (const DefaultEntry &e : list) {
        if (e.Code == code)
            return &e;
    }
    return nullptr;
}

template<std::size_t N>
void clearSlots(std::array<DefaultEntry, N> &places)
{
    for (DefaultEntry &e : places)
        e = DefaultEntry{};
}

// Gaps are skipped: slots holding X, nothing and Z give "X", "Z".
template<std::size_t N>
QStringList filledCodes(const std::array<DefaultEntry, N> &places)
{
    QStringList codes;
    for (const DefaultEntry &e : places) {
        if (e.Taken && !e.Code.isEmpty())
            codes.append(e.Code);
    }
    return codes;
}

// Every item of a list value up to the first empty one.
QStringList items(const QString &sValue)
{
    // For "X, Y, , Z" the third item trims to empty, so only X and Y come back and Z is never
    // reached.
    QStringList result;
    for (int n = 1;; ++n) {
        const QString item = FeatureDefaults::ParseRegEntry(sValue, n);
        if (item.isEmpty())
            return result;
        result.append(item);
    }
}

// Fills the places from a stored list: item n goes to slot n, an unknown code leaves its slot
// empty. A code the places already hold (other than the blank column) is skipped. When known
// codes stand past the last slot, the known codes close up from slot 1 instead, so none is
// lost; only blank columns past the last slot can be dropped.
template<std::size_t N, std::size_t M>
void fillSlots(std::array<DefaultEntry, N> &places,
               const std::array<DefaultEntry, M> &master,
               const QStringList &listItems,
               bool bRepeatBlank,
               const QString &where)
{
    // Each usable item paired with its position in the stored list, which is its slot unless the
    // list is closed up.
    QList<std::pair<qsizetype, const DefaultEntry *>> found;
    QStringList seen;
    for (qsizetype n = 0; n < listItems.size(); ++n) {
        const DefaultEntry *entry = findCode(master, listItems.at(n));
        // An unknown code still uses up its position, so the items after it keep their own slots.
        if (!entry || (seen.contains(entry->Code) && !(bRepeatBlank && entry->Code == kBlank)))
            continue;
        seen.append(entry->Code);
        found.append({n, entry});
    }
    // Decided by the last usable item alone: with 7 places and usable items at positions 0, 2 and
    // 8, closing up puts them in slots 0, 1 and 2.
    const bool closeUp = !found.isEmpty() && found.last().first >= qsizetype(N);
    if (closeUp)
        qCWarning(lcDefaults) << where << "holds more items than it has places; closed up";
    for (qsizetype i = 0; i < found.size(); ++i) {
        const qsizetype slot = closeUp ? i : found.at(i).first;
        if (slot >= qsizetype(N)) {
            qCWarning(lcDefaults) << where << "drops" << found.at(i).second->Code;
            continue;
        }
        // The slot takes the master entry's code and current text and is marked filled.
        places[slot] = {found.at(i).second->Code, found.at(i).second->ListText, true};
    }
}

QString missingText(const QStringList &keys)
{
    return FormatResourceString(MissingKeysMessage, {keys.join(QStringLiteral(", "))});
}

} // namespace

QStringList FeatureRowsRecord::codes() const
{
    return filledCodes(Rows);
}

// Any ColumnTypeId other than the bilateral id reads the Limit slots, including 0.
QStringList ColumnsRecord::codes() const
{
    return isBilateral() ? filledCodes(Bilateral) : filledCodes(Limit);
}

const std::array<FeatureType, FeatureDefaults::FeatureCount> &FeatureDefaults::featureTypes()
{
    // The index of each entry is the index of its row record and of its entry in the dialog's
    // feature type combo; for example Cone offers the minimum points field with a least minimum of
    // 6, and Angle offers neither option.
    static const std::array<FeatureType, FeatureCount> table = {{
            {"Angle", 40058, false, false, 0},
            {"Angularity", 42329, false, false, 0},
            {"Circle", 40041, true, true, 3},
            {"Cone", 40050, false, true, 6},
            {"Cylinder", 40047, false, true, 5},
            {"Distance", 40055, false, false, 0},
            {"Ellipse", 40053, true, true, 5},
            {"Line", 40039, false, true, 2},
            {"Parallelism", 40059, false, false, 0},
            {"Perpendicularity", 40060, false, false, 0},
            {"Plane", 40038, false, true, 3},
            {"Point", 40037, false, false, 0},
            {"Sphere", 40044, false, true, 4},
            {"Width", 40088, false, true, 3},
    }};
    return table;
}

FeatureDefaults::FeatureDefaults(const QString &sUserKey)
    : m_userKey(sUserKey)
{
    // Gives every record its key name and type before any load, so saving works on a model that
    // was never loaded.
    for (int i = 0; i < FeatureCount; ++i) {
        m_rows[i].KeyName = QLatin1String(featureTypes()[i].key);
        m_rows[i].FeatureTypeId = featureTypes()[i].stringId;
        m_rows[i].HasActivePlane = featureTypes()[i].activePlane;
    }
}

QString FeatureDefaults::ParseRegEntry(const QString &sValue, int iCount)
{
    // An empty value or a count of 0 or less gives "".
    if (sValue.isEmpty() || iCount <= 0)
        return QString();
    qsizetype start = 0;
    // Skips iCount - 1 commas: for "X, Y ,Z" and iCount 2 the start lands after the first comma,
    // the end is the second comma, and " Y " trims to "Y"; with iCount 4 the third comma is
    // missing and "" comes back.
    for (int n = 1; n < iCount; ++n) {
        const qsizetype comma = sValue.indexOf(u',', start);
        if (comma < 0)
            return QString();
        start = comma + 1;
    }
    const qsizetype end = sValue.indexOf(u',', start);
    return sValue.mid(start, end < 0 ? -1 : end - start).trimmed();
}

QString FeatureDefaults::storeKey(const QString &sUserKey, bool bUseDefaults)
{
    // The user key, a backslash and the sub-key of the chosen copy.
    return sUserKey + u'\\' + (bUseDefaults ? kSaved : kWorking);
}

QString FeatureDefaults::copyKey(bool bUseDefaults) const
{
    return storeKey(m_userKey, bUseDefaults);
}

void FeatureDefaults::checkUser(const char *routine) const
{
    // Every method that touches the store needs a user key; the error's source names the routine,
    // as in "FeatureDefaults.SaveRows".
    if (m_userKey.isEmpty()) {
        throw ShellError(ErrOpen,
                         QStringLiteral("FeatureDefaults.") + QLatin1String(routine),
                         GetResourceString(NoUserMessage));
    }
}

// Rebuilt before records are filled, so fillSlots copies the current texts.
void FeatureDefaults::CreateRowsList()
{
    rebuild(m_rowsList, kRowCodes);
}

void FeatureDefaults::CreateBilateralColumnsList()
{
    rebuild(m_bilateralList, kBilateralCodes);
}

void FeatureDefaults::CreateLimitColumnsList()
{
    rebuild(m_limitList, kLimitCodes);
}

void FeatureDefaults::ClearRowsName(int iCurrentRowIndex)
{
    // std::array::at throws std::out_of_range for an index outside the fourteen records.
    clearSlots(m_rows.at(iCurrentRowIndex).Rows);
}

void FeatureDefaults::ClearBiColumnsName(int iCurrentColumnIndex)
{
    clearSlots(m_columns.at(iCurrentColumnIndex).Bilateral);
}

void FeatureDefaults::ClearLiColumnsName(int iCurrentColumnIndex)
{
    clearSlots(m_columns.at(iCurrentColumnIndex).Limit);
}

void FeatureDefaults::CreateRowsTab(bool bUseDefaults)
{
    checkUser("CreateRowsTab");
    // The master list must hold its entries before fillSlots looks codes up in it.
    CreateRowsList();
    const QString copy = copyKey(bUseDefaults);
    RegEntry reg;
    // Used only to choose what the error names.
    const bool copyExists = reg.TestKey(copy);
    QStringList missing;
    for (int i = 0; i < FeatureCount; ++i) {
        // Each record is reset before it is read, so a feature without a key ends up empty rather
        // than keeping the previous load.
        FeatureRowsRecord &record = m_rows[i];
        record.KeyName = QLatin1String(featureTypes()[i].key);
        record.FeatureTypeId = featureTypes()[i].stringId;
        record.HasActivePlane = featureTypes()[i].activePlane;
        record.MinPoints.clear();
        record.HasMinPoints = false;
        record.ActivePlane = false;
        ClearRowsName(i);
        const QString key = copy + u'\\' + record.KeyName;
        // A missing feature key is noted and the loop goes on, so the features that exist still
        // load.
        if (!reg.TestKey(key)) {
            missing.append(key);
            continue;
        }
        reg.OpenKey(key);
        record.MinPoints = reg.GetString(kMinPoints);
        // An empty MinPoints value means no minimum.
        record.HasMinPoints = !record.MinPoints.isEmpty();
        const QStringList listItems = items(reg.GetString(kRows));
        // Any stored 1, 2 or 3 means the rows were saved with the active plane option on.
        for (const QString &item : listItems) {
            if (kPlaneAxes.contains(item))
                record.ActivePlane = true;
        }
        fillSlots(record.Rows, m_rowsList, listItems, false, key);
    }
    // Raised only after every record is loaded; when the whole copy is absent, only the copy's key
    // is named instead of all fourteen feature keys.
    if (!missing.isEmpty()) {
        throw ShellError(ErrOpen,
                         QStringLiteral("FeatureDefaults.CreateRowsTab"),
                         missingText(copyExists ? missing : QStringList{copy}));
    }
}

void FeatureDefaults::CreateColumnsTab(bool bUseDefaults)
{
    checkUser("CreateColumnsTab");
    CreateBilateralColumnsList();
    CreateLimitColumnsList();
    const QString key = copyKey(bUseDefaults) + u'\\' + kColumns;
    RegEntry reg;
    // Without the Columns key both records are still reset with their kind and name before the
    // error is raised.
    const bool exists = reg.TestKey(key);
    if (exists)
        reg.OpenKey(key);
    // Record 0 is always bilateral and record 1 limit; both slot arrays of each record are
    // cleared.
    for (int i = 0; i < 2; ++i) {
        ColumnsRecord &record = m_columns[i];
        record.ColumnTypeId = i == 0 ? BilateralId : LimitId;
        record.KeyName = i == 0 ? QStringLiteral("Bilateral") : QStringLiteral("Limit");
        ClearBiColumnsName(i);
        ClearLiColumnsName(i);
        if (!exists)
            continue;
        // The value name is the record's key name, "Bilateral" or "Limit"; repeated blank columns
        // are kept.
        const QStringList listItems = items(reg.GetString(record.KeyName));
        if (i == 0)
            fillSlots(record.Bilateral, m_bilateralList, listItems, true, key);
        else
            fillSlots(record.Limit, m_limitList, listItems, true, key);
    }
    if (!exists)
        throw ShellError(
                ErrOpen, QStringLiteral("FeatureDefaults.CreateColumnsTab"), missingText({key}));
}

void FeatureDefaults::SaveRows(bool bUseDefaults)
{
    checkUser("SaveRows");
    RegStore::Transaction tx(RegStore::instance());
    // A transaction that cannot start ends the call before anything is written.
    if (!tx.ok()) {
        throw ShellError(ErrWrite,
                         QStringLiteral("FeatureDefaults.SaveRows"),
                         GetResourceString(NotSavedMessage));
    }
    const QString copy = copyKey(bUseDefaults);
    for (int i = 0; i < FeatureCount; ++i) {
        const FeatureRowsRecord &record = m_rows[i];
        RegEntry reg;
        // Creating the feature key makes it if the copy lacks it.
        reg.CreateKey(copy + u'\\' + record.KeyName);
        // An emptied field of a type that has one means no minimum: the value goes.
        if (featureTypes()[i].minPointsField)
            reg.SetString(kMinPoints, record.HasMinPoints ? record.MinPoints : QString());
        else if (record.HasMinPoints)
            reg.SetString(kMinPoints, record.MinPoints);
        // Joined with ", ", the form that ParseRegEntry reads back.
        const QString rows = record.codes().join(QStringLiteral(", "));
        if (!rows.isEmpty())
            reg.SetString(kRows, rows);
    }
    if (!tx.commit()) {
        throw ShellError(ErrWrite,
                         QStringLiteral("FeatureDefaults.SaveRows"),
                         GetResourceString(NotSavedMessage));
    }
}

void FeatureDefaults::SaveColumns(bool bUseDefaults)
{
    checkUser("SaveColumns");
    RegStore::Transaction tx(RegStore::instance());
    if (!tx.ok()) {
        throw ShellError(ErrWrite,
                         QStringLiteral("FeatureDefaults.SaveColumns"),
                         GetResourceString(NotSavedMessage));
    }
    RegEntry reg;
    bool opened = false;
    // Records with nothing chosen, or whose kind was never set, write nothing.
    for (const ColumnsRecord &record : m_columns) {
        const QString list = record.codes().join(QStringLiteral(", "));
        if (list.isEmpty() || record.ColumnTypeId == 0)
            continue;
        // The Columns key is created only when at least one list is written.
        if (!opened) {
            reg.CreateKey(copyKey(bUseDefaults) + u'\\' + kColumns);
            opened = true;
        }
        // The value name follows the record's kind, not its KeyName.
        reg.SetString(record.isBilateral() ? QStringLiteral("Bilateral") : QStringLiteral("Limit"),
                      list);
    }
    if (!tx.commit()) {
        throw ShellError(ErrWrite,
                         QStringLiteral("FeatureDefaults.SaveColumns"),
                         GetResourceString(NotSavedMessage));
    }
}

void FeatureDefaults::UnloadHeadings(bool bUseDefaults)
{
    // Reads nothing; it only confirms that the copy has a Headings key and remembers that for
    // SaveHeadings.
    checkUser("UnloadHeadings");
    const QString key = copyKey(bUseDefaults) + u'\\' + kHeadings;
    RegEntry reg;
    if (!reg.TestKey(key))
        throw ShellError(
                ErrOpen, QStringLiteral("FeatureDefaults.UnloadHeadings"), missingText({key}));
    m_headingsOpened = true;
}

void FeatureDefaults::SaveHeadings(const QString &sKey)
{
    checkUser("SaveHeadings");
    // Nothing is read or written there, but the copy is whole only with the key.
    RegEntry reg;
    // m_bUseDefaults picks the copy, so write sets it before calling here.
    if (!m_headingsOpened)
        reg.CreateKey(copyKey(m_bUseDefaults) + u'\\' + kHeadings);
    reg.CreateKey(sKey);
}

void FeatureDefaults::write(bool bUseDefaults)
{
    checkUser("write");
    RegStore::Transaction tx(RegStore::instance());
    if (!tx.ok()) {
        throw ShellError(ErrWrite,
                         QStringLiteral("FeatureDefaults.write"),
                         GetResourceString(NotSavedMessage));
    }
    // Must be set before SaveHeadings, which reads it.
    m_bUseDefaults = bUseDefaults;
    try {
        // The saves open their own transactions inside this outer one.
        SaveRows(bUseDefaults);
        SaveColumns(bUseDefaults);
        SaveHeadings(copyKey(bUseDefaults) + u'\\' + kHeadings);
        // Save also makes the working copy anew from the saved defaults just written.
        if (bUseDefaults)
            ResetInspectionDefaults();
    } catch (const ShellError &e) {
        // The store's own words say what failed; the operator first learns that nothing did.
        throw ShellError(e.number(),
                         e.source(),
                         GetResourceString(NotSavedMessage) + u'\n' + e.description());
    }
    if (!tx.commit()) {
        throw ShellError(ErrWrite,
                         QStringLiteral("FeatureDefaults.write"),
                         GetResourceString(NotSavedMessage));
    }
}

void FeatureDefaults::ResetInspectionDefaults()
{
    checkUser("ResetInspectionDefaults");
    ResetInspectionDefaults(m_userKey);
}

void FeatureDefaults::ResetInspectionDefaults(const QString &sUserKey)
{
    const QString source = QStringLiteral("FeatureDefaults.ResetInspectionDefaults");
    if (sUserKey.isEmpty())
        throw ShellError(ErrOpen, source, GetResourceString(NoUserMessage));
    RegStore::Transaction tx(RegStore::instance());
    if (!tx.ok())
        throw ShellError(ErrWrite, source, GetResourceString(NotSavedMessage));
    const QString saved = storeKey(sUserKey, true);
    const QString working = storeKey(sUserKey, false);
    RegEntry reg;
    // Without saved defaults the error is raised before the working copy is touched.
    if (!reg.TestKey(saved))
        throw ShellError(ErrOpen, source, FormatResourceString(NoSavedDefaultsMessage, {saved}));
    // The working copy is deleted through its parent, the user's key, by its sub-key name.
    if (reg.TestKey(working)) {
        reg.OpenKey(sUserKey);
        reg.DeleteKey(kWorking);
    }
    // With the saved key open, Copy is given the working copy's path.
    reg.OpenKey(saved);
    reg.Copy(working);
    if (!tx.commit())
        throw ShellError(ErrWrite, source, GetResourceString(NotSavedMessage));
}

QStringList FeatureDefaults::availableRows(const QStringList &chosen, bool bActivePlane)
{
    QStringList result;
    for (const Code &c : kRowCodes) {
        const QString code = QLatin1String(c.code);
        // Example: chosen X and DI with the active plane on: X, Y, Z and DI are left out while 1,
        // 2, 3 are offered, so 19 of the 23 codes come back.
        if (chosen.contains(code) || (bActivePlane ? kAxes : kPlaneAxes).contains(code))
            continue;
        result.append(code);
    }
    return result;
}

QStringList FeatureDefaults::swapAxes(const QStringList &chosen, bool bActivePlane)
{
    const QStringList &from = bActivePlane ? kAxes : kPlaneAxes;
    const QStringList &to = bActivePlane ? kPlaneAxes : kAxes;
    QStringList result = chosen;
    // Positions are kept: X, DI, Z with the active plane on become 1, DI, 3; other codes stay
    // unchanged.
    for (QString &code : result) {
        const qsizetype i = from.indexOf(code);
        if (i >= 0)
            code = to.at(i);
    }
    return result;
}

QStringList FeatureDefaults::availableColumns(qint32 columnTypeId, const QStringList &chosen)
{
    QStringList result;
    const auto add = [&](const auto &codes) {
        for (const Code &c : codes) {
            const QString code = QLatin1String(c.code);
            // Example: bilateral with A and B chosen gives N, P, M, D, O, B. Any kind other than
            // the bilateral id uses the limit table.
            if (code == kBlank || !chosen.contains(code))
                result.append(code);
        }
    };
    if (columnTypeId == BilateralId)
        add(kBilateralCodes);
    else
        add(kLimitCodes);
    return result;
}

QString FeatureDefaults::rowText(const QString &code)
{
    for (const Code &c : kRowCodes) {
        if (code == QLatin1String(c.code))
            return GetResourceString(c.textId);
    }
    // An unknown code is shown as itself.
    return code;
}

QString FeatureDefaults::columnText(qint32 columnTypeId, const QString &code)
{
    const auto find = [&](const auto &codes) {
        for (const Code &c : codes) {
            if (code == QLatin1String(c.code))
                return GetResourceString(c.textId);
        }
        return code;
    };
    // Looks the code up only in the table of the given kind; an unknown code comes back as itself.
    return columnTypeId == BilateralId ? find(kBilateralCodes) : find(kLimitCodes);
}

int FeatureDefaults::leastMinimum(qint32 featureTypeId)
{
    // Matched by display name id, not by index; an unknown id or a type without a minimum gives 0.
    for (const FeatureType &t : featureTypes()) {
        if (t.stringId == featureTypeId)
            return t.leastMinimum;
    }
    return 0;
}

bool FeatureDefaults::belowLeastMinimum(qint32 featureTypeId, const QString &text)
{
    const int least = leastMinimum(featureTypeId);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // With Cone (least 6), "4" is refused and " 7 " is accepted; "", "abc" and any text for a type
    // with least 0 are never refused.
    return least > 0 && ok && value < least;
}
