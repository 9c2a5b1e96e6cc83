#include "modstringres.h"

#include <QHash>

namespace modStringRes {

QString LanguageCode(qint32 lLanguage)
{
    static const QHash<qint32, QString> codes = {
            {1028, QStringLiteral("CHT")}, {1030, QStringLiteral("DAN")},
            {1031, QStringLiteral("DEU")}, {1034, QStringLiteral("ESP")},
            {1036, QStringLiteral("FRA")}, {1040, QStringLiteral("ITA")},
            {1041, QStringLiteral("JPN")}, {1042, QStringLiteral("KOR")},
            {1043, QStringLiteral("NLD")}, {1044, QStringLiteral("NOR")},
            {1046, QStringLiteral("PTB")}, {1053, QStringLiteral("SVE")},
            {2052, QStringLiteral("CHS")}, {2055, QStringLiteral("DES")},
            {2057, QStringLiteral("ENG")}, {2058, QStringLiteral("ESM")},
            {2060, QStringLiteral("FRB")}, {2064, QStringLiteral("ITS")},
            {2067, QStringLiteral("NLB")}, {2068, QStringLiteral("NON")},
            {2070, QStringLiteral("PTG")}, {3079, QStringLiteral("DEA")},
            {3081, QStringLiteral("ENA")}, {3082, QStringLiteral("ESN")},
            {3084, QStringLiteral("FRC")}, {4105, QStringLiteral("ENC")},
            {4108, QStringLiteral("FRS")}, {5129, QStringLiteral("ENZ")},
            {6153, QStringLiteral("ENI")}, {-1, QStringLiteral("PIG")},
    };
    return codes.value(lLanguage, QStringLiteral("ENU"));
}

} // namespace modStringRes
