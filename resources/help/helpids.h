#pragma once

#include <QtGlobal>

// Help context ids of the shell, shared by the code and the help project: build-help.sh turns
// every "constexpr qint32 NAME = number;" line into the project's context map, and each NAME is
// given its topic in the [ALIAS] section of each language's project (ENUTq.hhp, DEUTq.hhp).

constexpr qint32 IDH_HELP_ON_HELP = 900;         // using the help, after the contents
constexpr qint32 IDH_HELP_SEARCH = 902;          // searching the help, after the search
constexpr qint32 IDH_HELP_WELCOME = 906;         // first page, before the contents
constexpr qint32 IDH_MAIN_WINDOW = 30004;        // main window
constexpr qint32 IDH_APPLICATION_ADD = 30009;    // add an application
constexpr qint32 IDH_APPLICATION_REMOVE = 30010; // remove an application
constexpr qint32 IDH_TOLERANCE_SCHEMES = 30011;  // tolerance schemes
constexpr qint32 IDH_PART_MAINTENANCE = 30012;   // part program maintenance
constexpr qint32 IDH_SELECT_MACHINE = 30014;     // machine selection
constexpr qint32 IDH_SETTINGS_SYSTEM = 30015;    // settings, System tab
constexpr qint32 IDH_SETTINGS_DCC = 30016;       // settings, DCC tab
constexpr qint32 IDH_SETTINGS_TOLERANCE = 30017; // settings, Tolerance tab
constexpr qint32 IDH_SETTINGS_ALIGN = 30018;     // settings, Align tab
constexpr qint32 IDH_FEATURE_DEFAULTS = 30019;   // feature default settings
constexpr qint32 IDH_SELECT_PART = 30033;        // part selection
constexpr qint32 IDH_GRAPHICS_MONITOR = 30050;   // graphics monitor properties
constexpr qint32 IDH_MEASURE_WIZARD = 30051;     // measure wizard choice
constexpr qint32 IDH_TOUCH_SCREEN = 30052;       // touch-screen choice
