#include "settingsmodel.h"

#include "numberforms.h"
#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"
#include "storekeys.h"

#include <algorithm>

using namespace NumberForms;

namespace {

constexpr int ErrTypeMismatch = 13;
constexpr int ErrWrite = 5002;

QString word(bool first, const char *sFirst, const char *sSecond)
{
    return QLatin1String(first ? sFirst : sSecond);
}

QString valueOf(NumericField::Id id)
{
    return NumericField::field(id).valueName;
}

} // namespace

SettingsModel::SettingsModel(const QLocale &locale)
    : m_locale(locale)
{}

std::pair<qint16, qint16> SettingsModel::decimalsFor(qint16 n, bool bInches)
{
    if (n == 0)
        return {3, 4};
    return bInches ? std::pair<qint16, qint16>{qint16(n - 1), n}
                   : std::pair<qint16, qint16>{n, qint16(n + 1)};
}

void SettingsModel::setDecimals(qint16 iMetricDecimals, qint16 iInchDecimals)
{
    m_metricDecimals = iMetricDecimals;
    m_inchDecimals = iInchDecimals;
}

QString SettingsModel::StoredToDisplay(const QString &sStored, bool bInch) const
{
    const double millimetres = storedNumber(sStored);
    return bInch ? DecimalFormat(MillimetreToInch(millimetres), m_inchDecimals, m_locale)
                 : DecimalFormat(millimetres, m_metricDecimals, m_locale);
}

std::optional<QString> SettingsModel::DisplayToStored(const QString &sDisplay, bool bInch) const
{
    const std::optional<double> value = displayNumber(sDisplay, m_locale);
    if (!value)
        return std::nullopt;
    return longForm(bInch ? InchToMillimetre(*value) : *value);
}

bool SettingsModel::TakeEdit(QString &sStored, const QString &sDisplay, bool bInch) const
{
    const QString shown = StoredToDisplay(sStored, bInch);
    if (shown == sDisplay)
        return true;
    const std::optional<double> typed = displayNumber(sDisplay, m_locale);
    if (!typed)
        return false;
    // The keypad gives "12" back for a field that showed "12.000" even when cancelled: the same
    // number is no edit, and the stored digits stay.
    if (*typed == displayNumber(shown, m_locale))
        return true;
    sStored = *DisplayToStored(sDisplay, bInch);
    return true;
}

void SettingsModel::load(const QString &sUserKey)
{
    m_userKey = sUserKey;
    m_languages.load();
    try {
        RegEntry settings;
        if (settings.TestKey(StoreKeys::settings)) {
            settings.OpenKey(StoreKeys::settings);
            m_userAlign = settings.GetString(QStringLiteral("ProgID_UserAlign"));
        }
        // A user without a key reads as one without values; "" would name the root.
        RegEntry user;
        if (!sUserKey.isEmpty() && user.TestKey(sUserKey))
            user.OpenKey(sUserKey);
        const auto get = [&user](const QString &sName) {
            return user.GetString(sName);
        };

        m_choices.qualify = get(QStringLiteral("TouchMode")) == QLatin1String("Qualify");
        m_choices.autoDatum = user.GetBoolean(QStringLiteral("AutoDatum"));
        m_texts[NumericField::TableSpeed] = DecimalFormat(
                storedNumber(get(valueOf(NumericField::TableSpeed))), m_metricDecimals, m_locale);
        m_loadedTipPoints = get(valueOf(NumericField::TipCalibrationPointsRequired));
        m_texts[NumericField::TipCalibrationPointsRequired] = m_loadedTipPoints;
        m_inch = get(QStringLiteral("Units")) == QLatin1String("Inch");
        // The stored diameter has a point whatever the locale: read it as stored, not as
        // display text, or a comma locale would take the point for a group separator.
        const double diameter
                = storedNumber(get(valueOf(NumericField::TipCalibrationSphereDiameter)));
        m_texts[NumericField::TipCalibrationSphereDiameter]
                = m_inch ? DecimalFormat(MillimetreToInch(diameter), m_inchDecimals, m_locale)
                         : DecimalFormat(diameter, m_metricDecimals, m_locale);
        for (NumericField::Id id : NumericField::lengthFields()) {
            m_stored[id] = get(valueOf(id));
            m_texts[id] = StoredToDisplay(m_stored[id], m_inch);
        }
        m_choices.limit = get(QStringLiteral("ToleranceMode")) == QLatin1String("Limit");
        m_choices.rfs = get(QStringLiteral("TruePosition")) == QLatin1String("RFS");
        m_choices.rectangular = get(QStringLiteral("DisplayMode")) == QLatin1String("Rectangular");
        const QString method = get(QStringLiteral("ToleranceMethod"));
        m_choices.toleranceMethod = method == QLatin1String("ANSI")  ? ToleranceMethod::ANSI
                                    : method == QLatin1String("ISO") ? ToleranceMethod::ISO
                                                                     : ToleranceMethod::DIN;
        m_choices.remeasure = user.GetBoolean(QStringLiteral("Remeasure"));
    } catch (const ShellError &) {
    }
}

std::optional<SettingsModel::Refusal> SettingsModel::switchUnits(bool bInch)
{
    if (bInch == m_inch)
        return std::nullopt;
    // Converted on copies, so that a refused switch leaves every field as it was.
    auto stored = m_stored;
    auto texts = m_texts;
    for (NumericField::Id id : NumericField::lengthFields()) {
        if (!TakeEdit(stored[id], texts[id], m_inch))
            return Refusal{id, Refusal::Reason::NotANumber, NotANumberMessage};
        texts[id] = StoredToDisplay(stored[id], bInch);
    }
    const QString &diameter = texts[NumericField::TipCalibrationSphereDiameter];
    const std::optional<QString> converted
            = bInch ? MetricTextToInch(diameter, m_inchDecimals, m_locale)
                    : InchTextToMetric(diameter, m_metricDecimals, m_locale);
    if (!converted) {
        return Refusal{NumericField::TipCalibrationSphereDiameter,
                       Refusal::Reason::NotANumber,
                       NotANumberMessage};
    }
    texts[NumericField::TipCalibrationSphereDiameter] = *converted;
    m_stored = stored;
    m_texts = texts;
    m_inch = bInch;
    return std::nullopt;
}

std::optional<SettingsModel::Refusal> SettingsModel::takeLength(NumericField::Id id)
{
    if (!TakeEdit(m_stored[id], m_texts[id], m_inch))
        return Refusal{id, Refusal::Reason::NotANumber, NotANumberMessage};
    const NumericField &field = NumericField::field(id);
    if (field.limit > 0 && storedNumber(m_stored[id]) > field.limit)
        return Refusal{id, Refusal::Reason::OverLimit, field.limitMessage};
    return std::nullopt;
}

bool SettingsModel::tipPointsValid() const
{
    const QString &text = m_texts[NumericField::TipCalibrationPointsRequired];
    // A stored text is written back as it was, whatever it holds.
    return text == m_loadedTipPoints || std::all_of(text.cbegin(), text.cend(), [](QChar c) {
               return c >= u'0' && c <= u'9';
           });
}

std::optional<SettingsModel::Refusal> SettingsModel::validate()
{
    const auto notANumber = [](NumericField::Id id) {
        return Refusal{id, Refusal::Reason::NotANumber, NotANumberMessage};
    };
    for (NumericField::Id id : {NumericField::ProbeSpeed, NumericField::TouchSpeed}) {
        if (auto refusal = takeLength(id))
            return refusal;
    }
    QString &tableSpeed = m_texts[NumericField::TableSpeed];
    if (tableSpeed.isEmpty())
        tableSpeed = DecimalFormat(0, m_metricDecimals, m_locale);
    if (!displayNumber(tableSpeed, m_locale))
        return notANumber(NumericField::TableSpeed);
    for (NumericField::Id id : NumericField::lengthFields()) {
        if (auto refusal = takeLength(id))
            return refusal;
    }
    if (!displayNumber(m_texts[NumericField::TipCalibrationSphereDiameter], m_locale))
        return notANumber(NumericField::TipCalibrationSphereDiameter);
    if (!tipPointsValid())
        return notANumber(NumericField::TipCalibrationPointsRequired);
    return std::nullopt;
}

bool SettingsModel::save()
{
    static const QString source = QStringLiteral("SettingsModel.save");
    const std::optional<double> tableSpeed
            = displayNumber(m_texts[NumericField::TableSpeed], m_locale);
    std::optional<double> diameter
            = displayNumber(m_texts[NumericField::TipCalibrationSphereDiameter], m_locale);
    if (!tableSpeed || !diameter || !tipPointsValid())
        throw ShellError(ErrTypeMismatch, source, QStringLiteral("Type mismatch"));
    // In millimetres with the ten decimals the stored lengths have.
    if (m_inch)
        diameter = storedNumber(longForm(InchToMillimetre(*diameter)));
    if (m_userKey.isEmpty())
        throw ShellError(ErrWrite, source, QStringLiteral("There is no current user to save for."));

    RegStore::Transaction transaction(RegStore::instance());
    if (!transaction.ok()) {
        throw ShellError(
                ErrWrite, source, QStringLiteral("The settings store is busy; nothing was saved."));
    }
    RegEntry settings;
    settings.CreateKey(StoreKeys::settings);
    settings.SetString(QStringLiteral("ProgID_UserAlign"), m_userAlign);

    RegEntry user;
    user.CreateKey(m_userKey);
    user.SetString(QStringLiteral("TouchMode"), word(m_choices.qualify, "Qualify", "Non-Qualify"));
    user.SetBoolean(QStringLiteral("AutoDatum"), m_choices.autoDatum);
    user.SetString(valueOf(NumericField::TableSpeed), plainForm(*tableSpeed));
    user.SetString(valueOf(NumericField::TipCalibrationPointsRequired),
                   m_texts[NumericField::TipCalibrationPointsRequired]);
    user.SetString(QStringLiteral("Units"), word(m_inch, "Inch", "Metric"));
    user.SetString(valueOf(NumericField::TipCalibrationSphereDiameter), plainForm(*diameter));
    for (NumericField::Id id : NumericField::lengthFields())
        user.SetString(valueOf(id), m_stored[id]);
    user.SetString(QStringLiteral("ToleranceMode"), word(m_choices.limit, "Limit", "Bilateral"));
    user.SetString(QStringLiteral("TruePosition"), word(m_choices.rfs, "RFS", "MMC"));
    user.SetString(QStringLiteral("DisplayMode"),
                   word(m_choices.rectangular, "Rectangular", "Polar"));
    const char *method = m_choices.toleranceMethod == ToleranceMethod::ANSI  ? "ANSI"
                         : m_choices.toleranceMethod == ToleranceMethod::ISO ? "ISO"
                                                                             : "DIN";
    user.SetString(QStringLiteral("ToleranceMethod"), QLatin1String(method));
    user.SetBoolean(QStringLiteral("Remeasure"), m_choices.remeasure);

    const bool languageChanged = m_languages.save(settings);
    if (!transaction.commit()) {
        throw ShellError(ErrWrite,
                         source,
                         QStringLiteral("The settings could not be saved; nothing was changed."));
    }
    return languageChanged;
}
