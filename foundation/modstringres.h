#pragma once

#include <QString>

namespace modStringRes {

// The three-letter code of a language id ("ENU" for 1033 and for every id it does not know).
QString LanguageCode(qint32 lLanguage);

} // namespace modStringRes
