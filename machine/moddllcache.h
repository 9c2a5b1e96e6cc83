#pragma once

#include <QString>

class QObject;

// Components made once by ProgID and kept until the process ends (property pages).
namespace ModDLLCache {

// The cached object, or nullptr. Never raises.
QObject *FindCachedObject(const QString &sProgID);
// The cached object, made on first use; a failure to make it reaches the caller.
QObject *GetCachedObject(const QString &sProgID);

} // namespace ModDLLCache
