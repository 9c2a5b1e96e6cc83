#pragma once

#include "languagelist.h"
#include "numericfield.h"

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

// The values the settings dialog edits, without its widgets: loaded from the store, shown as
// texts in the chosen unit, checked on OK and saved in one write. A length the operator did
// not touch is written back exactly as it was read: the model keeps each stored text and
// re-forms only values whose shown text changed.
class SettingsModel
{
public:
    enum class ToleranceMethod { ANSI, ISO, DIN };
    // The option buttons, as true for the first of each pair.
    struct Choices
    {
        bool qualify = false;
        bool autoDatum = false;
        bool limit = false;
        bool rfs = false;
        bool rectangular = false;
        ToleranceMethod toleranceMethod = ToleranceMethod::DIN;
        bool remeasure = false;
    };
    // Why OK or a unit switch did not go ahead, and where the dialog puts the focus.
    struct Refusal
    {
        enum class Reason { NotANumber, OverLimit };
        NumericField::Id field;
        Reason reason;
        // The message's string id; NotANumber's takes the field's label caption, without
        // its closing colon, as %0%.
        qint32 messageId;
    };
    static constexpr qint32 NotANumberMessage = 42620;

    explicit SettingsModel(const QLocale &locale = QLocale());

    // MetricDecimals and InchDecimals from the common data's decimals n and unit (0: defaults).
    static std::pair<qint16, qint16> decimalsFor(qint16 n, bool bInches);
    void setDecimals(qint16 iMetricDecimals, qint16 iInchDecimals);
    qint16 metricDecimals() const { return m_metricDecimals; }
    qint16 inchDecimals() const { return m_inchDecimals; }
    const QLocale &locale() const { return m_locale; }

    // LoadSettings and the language list. A missing key reads as missing values; the store's
    // errors leave the values read so far.
    void load(const QString &sUserKey);
    QString userKey() const { return m_userKey; }

    bool inch() const { return m_inch; }
    // The unit switch: converts every shown length and the diameter. Refused, with nothing
    // changed, when one of them is not a number.
    std::optional<Refusal> switchUnits(bool bInch);

    // The text box of a field.
    QString text(NumericField::Id field) const { return m_texts[field]; }
    void setText(NumericField::Id field, const QString &sText) { m_texts[field] = sText; }
    // The stored text kept for a length field.
    QString stored(NumericField::Id field) const { return m_stored[field]; }

    Choices &choices() { return m_choices; }
    const Choices &choices() const { return m_choices; }
    QString userAlign() const { return m_userAlign; }
    void setUserAlign(const QString &sText) { m_userAlign = sText; }
    LanguageList &languages() { return m_languages; }
    const LanguageList &languages() const { return m_languages; }

    // OK's checks, in the dialog's order; takes the edited lengths into their stored texts.
    std::optional<Refusal> validate();
    // SaveSettings after validate() found nothing: everything in one transaction, so a failure
    // leaves the store as it was. Raises ShellError when the store refuses (5002) or a value
    // is not a number (13). True when the default language changed.
    bool save();

    QString StoredToDisplay(const QString &sStored, bool bInch) const;
    // Nothing when the display is not a number.
    std::optional<QString> DisplayToStored(const QString &sDisplay, bool bInch) const;
    // Re-forms sStored only when the display holds another number than it would show; false,
    // leaving sStored, when the display is not a number.
    bool TakeEdit(QString &sStored, const QString &sDisplay, bool bInch) const;

private:
    std::optional<Refusal> takeLength(NumericField::Id field);
    bool tipPointsValid() const;

    QLocale m_locale;
    QString m_userKey;
    qint16 m_metricDecimals = 3;
    qint16 m_inchDecimals = 4;
    bool m_inch = false;
    std::array<QString, NumericField::Count> m_texts;
    std::array<QString, NumericField::Count> m_stored;
    QString m_loadedTipPoints;
    Choices m_choices;
    QString m_userAlign;
    LanguageList m_languages;
};
