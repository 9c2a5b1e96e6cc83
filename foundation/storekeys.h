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
// The fixed user key and its monitor layouts (not the current user's): where the prompt monitor
// is placed, and the graphics monitor's colours and export unit.
inline const QString user = QStringLiteral("Ortavo\\User");
inline const QString promptMonitorLayout = QStringLiteral("Ortavo\\User\\Layout\\PromptMonitor");
inline const QString graphicsMonitorLayout
        = QStringLiteral("Ortavo\\User\\Layout\\GraphicsMonitor");

} // namespace StoreKeys
