#pragma once

#include <QString>

// The settings store's key paths that several subsystems open, relative to the store's root.
namespace StoreKeys {

// Suite-wide settings.
inline const QString common = QStringLiteral("Common");
// This product's settings.
inline const QString settings = QStringLiteral("Ortavo\\Settings");
// The machines.
inline const QString onlineMachine = QStringLiteral("Ortavo\\Online");
inline const QString offlineMachine = QStringLiteral("Ortavo\\Offline");
// The product's other lists.
inline const QString applications = QStringLiteral("Ortavo\\Applications");
inline const QString tolSchemes = QStringLiteral("Ortavo\\TolSchemes");
// Where the prompt monitor is placed; a fixed user key, not the current user's.
inline const QString promptMonitorLayout = QStringLiteral("Ortavo\\User\\Layout\\PromptMonitor");

} // namespace StoreKeys
