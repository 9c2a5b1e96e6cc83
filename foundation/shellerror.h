#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The shell's numbered error: a number, the routine that raised it ("Class.Routine") and a text.
class ShellError : public std::exception
{
public:
    ShellError(int number, QString source, QString description)
        : m_number(number)
        , m_source(std::move(source))
        , m_description(std::move(description))
        , m_what(QStringLiteral("%1 (%2): %3").arg(m_number).arg(m_source, m_description).toUtf8())
    {}

    int number() const { return m_number; }
    const QString &source() const { return m_source; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_source;
    QString m_description;
    QByteArray m_what;
};
