#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

// The rules of the numeric keypad without its widgets: what each key does to the entry, what
// the display shows, and how the entry becomes the caller's number in a given locale.
class KeypadEntry
{
public:
    // The four requests: signed or unsigned, with or without a decimal part.
    enum class Kind { Double, UnsignedDouble, Long, UnsignedLong };

    explicit KeypadEntry(const QLocale &locale = QLocale());

    // Begins a request: its kind, its initial value (missing gives "0"), an empty entry.
    void start(Kind kind, const QVariant &vInit = QVariant());

    Kind kind() const { return m_kind; }
    bool wholeNumbersOnly() const { return m_kind == Kind::Long || m_kind == Kind::UnsignedLong; }
    bool noSign() const { return m_kind == Kind::UnsignedDouble || m_kind == Kind::UnsignedLong; }
    bool secure() const { return m_secure; }
    void setSecure(bool bSecure) { m_secure = bSecure; }
    const QLocale &locale() const { return m_locale; }
    // The locale's decimal separator, typed by the decimal key and shown as its caption.
    QString decimalSeparator() const { return m_separator; }

    QString entry() const { return m_entry; }
    QString initialValue() const { return m_initial; }
    // The entry, or one "*" per character when secure.
    QString display() const;
    bool enterEnabled() const { return !display().isEmpty(); }

    // The keys. The decimal and sign keys return false when they changed nothing: a second
    // separator (the keypad beeps) or a key that the kind disables.
    void pressDigit(int iDigit);
    bool pressDecimal();
    bool pressSign();
    void pressDel();
    void pressClear();
    void pressEnter();
    void pressCancel();

    // The entry as the request's number: 0 when it is no number or out of range.
    double doubleResult() const { return ToDouble(m_entry, m_locale); }
    qint32 longResult() const { return ToLong(m_entry, m_locale); }

    // Text to number in a locale. Accepts the keypad's own entries (ASCII digits, a leading "-",
    // the locale's separator, either side of it may be empty) and numbers as the locale writes
    // them. Nothing for an empty or incomplete text, or one that is not a finite double.
    static std::optional<double> Parse(const QString &sText, const QLocale &locale);
    static double ToDouble(const QString &sText, const QLocale &locale);
    // Rounded to the nearest 32-bit integer, halves to even; 0 when out of range.
    static qint32 ToLong(const QString &sText, const QLocale &locale);
    // A caller's initial value as text: numbers as the keypad would type them, anything else
    // as its text, "0" when missing.
    static QString InitialText(const QVariant &vInit, const QLocale &locale);

private:
    QLocale m_locale;
    QString m_separator;
    Kind m_kind = Kind::Double;
    QString m_entry;
    QString m_initial;
    bool m_secure = false;
};
