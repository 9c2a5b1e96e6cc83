#include "partnames.h"

#include <QList>

namespace {

bool isControl(uint c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// Characters that separate paths or are refused by a file system the suite shares parts with.
bool isReserved(uint c)
{
    return c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<'
           || c == u'>' || c == u'|';
}

QString commonRefusal(const QString &sName)
{
    if (sName.isEmpty())
        return QStringLiteral("The name is empty.");
    if (sName == QLatin1String(".") || sName == QLatin1String(".."))
        return QStringLiteral("\"%1\" names a folder itself, not a part.").arg(sName);
    if (!sName.isValidUtf16())
        return QStringLiteral("The name holds an incomplete character.");
    for (const uint c : sName.toUcs4()) {
        if (isControl(c))
            return QStringLiteral("The name holds a control character (code %1).").arg(uint(c));
    }
    if (sName.contains(u'/'))
        return QStringLiteral("The name holds the folder separator \"/\".");
    if (sName.toUtf8().size() > PartNames::MaxFileNameBytes)
        return QStringLiteral("The name is longer than a file name may be.");
    return {};
}

} // namespace

QString PartNames::refusal(const QString &sName)
{
    if (QString reason = commonRefusal(sName); !reason.isEmpty())
        return reason;
    if (sName.trimmed() != sName)
        return QStringLiteral("The name begins or ends with a blank.");
    if (sName.startsWith(u'.'))
        return QStringLiteral("The name begins with \".\", which hides the part's folder.");
    if (sName.endsWith(u'.'))
        return QStringLiteral("The name ends with \".\".");
    if (sName.size() > MaxLength)
        return QStringLiteral("The name is longer than %1 characters.").arg(MaxLength);
    for (const uint c : sName.toUcs4()) {
        if (isReserved(c)) {
            return QStringLiteral("The name holds \"%1\", which a file name may not hold.")
                    .arg(QChar(char16_t(c)));
        }
    }
    return {};
}

QString PartNames::componentRefusal(const QString &sName)
{
    return commonRefusal(sName);
}
