/*
 * Keeps the tolerance schemes stored under StoreKeys::tolSchemes, one subkey each, and the user's
 * guessing flag under the user key. load() first makes sure a named Current scheme exists, then
 * reads everything into three things: an index from upper-case name to subkey, a display list and
 * a list of name clashes. read(), save(), create() and remove() then work by name through that
 * index. Each writing call runs inside a store transaction and throws ShellError when it cannot
 * commit. create() and remove() update the index themselves, so load() need not run again.
 */
#include "tolschememodel.h"

#include "modstringres.h"
#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"
#include "storekeys.h"

#include <QSet>

#include <cmath>

namespace {

const QString kCurrent = QStringLiteral("Current");
const QString kName = QStringLiteral("Name");

QString schemeKey(const QString &subkey)
{
    return StoreKeys::tolSchemes + u'\\' + subkey;
}

void missingSchemesKey()
{
    // Thrown by load() and create() when the schemes key is absent, with number 5001; write
    // failures use 5002.
    throw ShellError(5001,
                     QStringLiteral("FormTolScheme.LoadSchemes"),
                     modStringRes::FormatResourceString(42642, {StoreKeys::tolSchemes}));
}

// The values of a new scheme.
void writeCreationValues(RegEntry &reg, const QString &name)
{
    reg.SetString(kName, name);
    // Decimal tolerances start at "0.00", the angle at "0.0", and every feature at class 1.
    for (int t = 0; t < TolSchemeModel::Angle; ++t)
        reg.SetString(TolSchemeModel::toleranceValue(TolSchemeModel::Tolerance(t)),
                      QStringLiteral("0.00"));
    reg.SetString(TolSchemeModel::toleranceValue(TolSchemeModel::Angle), QStringLiteral("0.0"));
    for (const TolSchemeModel::Feature &f : TolSchemeModel::features())
        reg.SetString(QLatin1String(f.value), QStringLiteral("1"));
}

// A transaction that could not begin or commit leaves the store as it was.
void commitOrFail(RegStore::Transaction &transaction, const QString &source, const QString &text)
{
    if (!transaction.commit())
        throw ShellError(5002, source, text);
}

} // namespace

const std::array<TolSchemeModel::Feature, TolSchemeModel::FeatureCount> &TolSchemeModel::features()
{
    // Entry order is the feature order used by Scheme::classes and by the dialog's option rows.
    static const std::array<Feature, FeatureCount> list{{
            {"Point", "optPoint", 40037},
            {"Line", "optLine", 40039},
            {"Plane", "optPlane", 40038},
            {"Circle", "optCircle", 40041},
            {"Width", "optWidth", 42060},
            {"Ellipse", "optEllipse", 40053},
            {"Sphere", "optSphere", 40044},
            {"Cylinder", "optCylinder", 40047},
            {"Cone", "optCone", 40050},
            {"StepPlane", "optStepPlane", 42155},
            {"StepCylinder", "optStepCylinder", 42156},
            {"BoltCircle", "optBoltCircle", 42157},
    }};
    return list;
}

QString TolSchemeModel::toleranceValue(Tolerance t)
{
    switch (t) {
    case X:
        return QStringLiteral(".x");
    case XX:
        return QStringLiteral(".xx");
    case XXX:
        return QStringLiteral(".xxx");
    default:
        return QStringLiteral("Angle");
    }
}

qint16 TolSchemeModel::PrecisionChoice(const QString &sText)
{
    bool ok = false;
    const double value = sText.trimmed().toDouble(&ok);
    // Unreadable or infinite text falls back to class 1.
    if (!ok || !std::isfinite(value))
        return 1;
    // Whole numbers as the store's 16-bit reading rounds them: halves to even.
    const double whole = std::nearbyint(value);
    // Clamped into 1 to 3: "2.5" gives 2, "3.5" rounds to 4 and gives 3, and "0.4" gives 1.
    if (whole <= 0)
        return 1;
    if (whole > 3)
        return 3;
    return qint16(whole);
}

int TolSchemeModel::lowestFreeNumber(const QStringList &subkeys)
{
    QSet<QString> taken;
    // Upper-cased, so "tol2" and "TOL2" both take number 2.
    for (const QString &key : subkeys)
        taken.insert(key.toUpper());
    // For keys Tol1 and Tol3 this returns 2; 0 means every number up to MaxSchemes is taken.
    for (int n = 1; n <= MaxSchemes; ++n) {
        if (!taken.contains(QStringLiteral("TOL%1").arg(n)))
            return n;
    }
    return 0;
}

void TolSchemeModel::load(const QString &userKey)
{
    // Every list is rebuilt from scratch, so load() may run again to reread the store.
    m_userKey = userKey;
    m_index.clear();
    m_names.clear();
    m_duplicates.clear();
    m_currentName.clear();

    m_guessing = false;
    RegEntry user;
    // Without a user key, or with one not yet in the store, guessing reads as off.
    if (!userKey.isEmpty() && user.TestKey(userKey)) {
        user.OpenKey(userKey);
        m_guessing = user.GetBoolean(QStringLiteral("ToleranceGuess"));
    }

    RegEntry reg;
    if (!reg.TestKey(StoreKeys::tolSchemes))
        missingSchemesKey();

    // The current scheme needs a name to be shown; one without gets the name "Current" and
    // keeps its values.
    RegEntry current;
    bool named = current.TestKey(schemeKey(kCurrent));
    if (named) {
        current.OpenKey(schemeKey(kCurrent));
        named = !current.GetString(kName).isEmpty();
    }
    if (!named) {
        RegStore::Transaction transaction(RegStore::instance());
        // Checked again inside the transaction, in case the key vanished after the test above.
        if (!reg.TestKey(StoreKeys::tolSchemes))
            missingSchemesKey();
        const bool exists = reg.TestKey(schemeKey(kCurrent));
        RegEntry created;
        created.CreateKey(schemeKey(kCurrent));
        // A missing Current key gets the full creation values; an existing one only gains the name
        // and keeps its tolerances.
        if (!exists)
            writeCreationValues(created, kCurrent);
        else if (created.GetString(kName).isEmpty())
            created.SetString(kName, kCurrent);
        commitOrFail(transaction,
                     QStringLiteral("FormTolScheme.CreateScheme"),
                     modStringRes::FormatResourceString(42643, {kCurrent}));
    }

    reg.OpenKey(StoreKeys::tolSchemes);
    QStringList keys;
    // Query fills keys with the subkeys of the schemes key, and their order becomes the order of
    // m_names.
    reg.Query(keys);
    QList<std::pair<QString, QString>> stored; // subkey, name
    for (const QString &key : std::as_const(keys)) {
        RegEntry scheme;
        scheme.OpenKey(schemeKey(key));
        QString name = scheme.GetString(kName);
        // A scheme without a name is shown by its key, so it can still be chosen and named.
        if (name.isEmpty())
            name = key;
        if (key.compare(kCurrent, Qt::CaseInsensitive) == 0) {
            m_currentName = name;
            stored.prepend({key, name}); // the current scheme wins a clash of names
        } else {
            stored.append({key, name});
        }
    }
    QHash<QString, QString> kept; // upper-case name to the name as stored
    for (const auto &[key, name] : std::as_const(stored)) {
        const QString upper = name.toUpper();
        // A later scheme with the same name, in any case, is left out of the index. It is recorded
        // with the earlier holder's key and name for the dialog's report.
        if (m_index.contains(upper)) {
            m_duplicates.append({m_index.value(upper), kept.value(upper), key, name});
            continue;
        }
        m_index.insert(upper, key);
        kept.insert(upper, name);
    }
    // Walks the store order again so the shown list follows it, keeping only the scheme each index
    // entry points to: with Tol1 and Tol2 both named "A", only Tol1's appears.
    for (const QString &key : std::as_const(keys)) {
        for (const auto &[k, name] : std::as_const(stored)) {
            if (k == key && m_index.value(name.toUpper()) == key)
                m_names.append(name);
        }
    }
}

TolSchemeModel::Scheme TolSchemeModel::read(const QString &name) const
{
    Scheme scheme;
    const QString key = subkeyOf(name);
    // An unknown name gives a default Scheme rather than an error.
    if (key.isEmpty())
        return scheme;
    RegEntry reg;
    reg.OpenKey(schemeKey(key));
    for (int t = 0; t < ToleranceCount; ++t)
        scheme.tolerances[t] = reg.GetString(toleranceValue(Tolerance(t)));
    for (int f = 0; f < FeatureCount; ++f)
        scheme.classes[f] = PrecisionChoice(reg.GetString(QLatin1String(features()[f].value)));
    return scheme;
}

void TolSchemeModel::save(const QString &name, const Scheme &scheme, bool guessing)
{
    static const QString source = QStringLiteral("FormTolScheme.SaveScheme");
    const QString failed = modStringRes::FormatResourceString(42643, {name});
    try {
        RegStore::Transaction transaction(RegStore::instance());
        // A transaction that could not begin is reported with the same text as a failed commit.
        if (!transaction.ok())
            throw ShellError(5002, source, failed);
        // The guessing flag is written to the user key even when the scheme name is unknown.
        if (!m_userKey.isEmpty()) {
            RegEntry user;
            user.CreateKey(m_userKey);
            user.SetBoolean(QStringLiteral("ToleranceGuess"), guessing);
        }
        const QString key = subkeyOf(name);
        if (!key.isEmpty()) {
            RegEntry reg;
            reg.OpenKey(schemeKey(key));
            for (int t = 0; t < ToleranceCount; ++t)
                reg.SetString(toleranceValue(Tolerance(t)), scheme.tolerances[t]);
            for (int f = 0; f < FeatureCount; ++f)
                reg.SetString(QLatin1String(features()[f].value),
                              QString::number(scheme.classes[f]));
            // The name is written back, so a scheme shown by its key gets that key as its stored
            // name.
            reg.SetString(kName, name);
        }
        commitOrFail(transaction, source, failed);
    } catch (const ShellError &e) {
        // An error that already carries the failure text passes unchanged. Any other ShellError is
        // rethrown with that text first and its own description after a line break.
        if (e.description() == failed)
            throw;
        throw ShellError(e.number(), e.source(), failed + u'\n' + e.description());
    }
    // Updated only after a commit, so after a failure dropChanges() still compares against the
    // stored value.
    m_guessing = guessing;
}

TolSchemeModel::Created TolSchemeModel::create(const QString &name)
{
    // First against the loaded index, without case.
    if (contains(name))
        return Created::NameTaken;
    static const QString source = QStringLiteral("FormTolScheme.CreateScheme");
    const QString failed = modStringRes::FormatResourceString(42643, {name});
    QString key;
    {
        RegStore::Transaction transaction(RegStore::instance());
        if (!transaction.ok())
            throw ShellError(5002, source, failed);
        RegEntry reg;
        if (!reg.TestKey(StoreKeys::tolSchemes))
            missingSchemesKey();
        reg.OpenKey(StoreKeys::tolSchemes);
        QStringList keys;
        reg.Query(keys);
        // Another program may have stored the name since the dialog read the list.
        for (const QString &k : std::as_const(keys)) {
            RegEntry scheme;
            scheme.OpenKey(schemeKey(k));
            if (scheme.GetString(kName).compare(name, Qt::CaseInsensitive) == 0)
                return Created::NameTaken;
        }
        // The new key takes the lowest free number, so Tol2 is reused once deleted.
        const int n = lowestFreeNumber(keys);
        // This return and the name check above both leave before commit() is called.
        if (n == 0)
            return Created::Full;
        key = QStringLiteral("Tol%1").arg(n);
        RegEntry created;
        created.CreateKey(schemeKey(key));
        writeCreationValues(created, name);
        commitOrFail(transaction, source, failed);
    }
    // Only after the commit does the scheme enter the index and the name list.
    addToIndex(key, name);
    return Created::Done;
}

void TolSchemeModel::remove(const QString &name)
{
    const QString key = subkeyOf(name);
    // Unknown names and the Current scheme are skipped without an error.
    if (key.isEmpty() || key.compare(kCurrent, Qt::CaseInsensitive) == 0)
        return;
    RegStore::Transaction transaction(RegStore::instance());
    RegEntry reg;
    reg.OpenKey(StoreKeys::tolSchemes);
    reg.DeleteKey(key);
    commitOrFail(transaction,
                 QStringLiteral("FormTolScheme.cmdDelete"),
                 modStringRes::FormatResourceString(42644, {name}));
    // The index and the list are cleaned only after the commit; a failed delete throws first and
    // leaves them intact.
    const QString upper = name.toUpper();
    m_index.remove(upper);
    // Compared without case, the way the index stores names.
    m_names.removeIf([&upper](const QString &n) { return n.toUpper() == upper; });
}

void TolSchemeModel::addToIndex(const QString &subkey, const QString &name)
{
    // The upper-cased key keeps later lookups case-insensitive.
    m_index.insert(name.toUpper(), subkey);
    m_names.append(name);
}
