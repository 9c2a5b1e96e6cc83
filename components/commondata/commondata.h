#pragma once

#include <QObject>
#include <QVariant>

// The common data of a running machine context, as the measuring software shares it: bound to
// one context by its process and handle, it answers from the settings of that context's user.
class CommonData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Inches READ inches)

public:
    // The entries of the S6A array that are defined.
    enum S6AIndex { S6ADecimals = 1 };

    explicit CommonData(QObject *parent = nullptr);

    // Binds to the context that handed out the handle. False when the process is another one
    // or no running context has that handle; the data then stays unbound.
    Q_INVOKABLE bool Initialize(const QVariant &vProcess, const QVariant &vHandle);
    // Entry 1: the decimals the context shows lengths with (3 in millimetres, 4 in inches);
    // 0 while unbound, which means "not known". Another index raises error 9.
    Q_INVOKABLE qint16 S6A(qint16 iIndex) const;

    // True when the context's user works in inches; false while unbound.
    bool inches() const;
    QString userKey() const { return m_userKey; }

private:
    QString m_userKey;
};
