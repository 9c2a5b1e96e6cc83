/*
 * Builds the toolbar and sidebar picture lists from SVG resources, each picture keyed by a 1-based
 * number. A short name becomes a file path under one resource folder per list. The toolbar keys
 * run 1 to 8 in button order, and MainToolbar::paintButton looks up image i + 1 for button i. The
 * sidebar keys are the 0-based picture numbers that the sidebar rows use, each raised by one, and
 * only the listed numbers have a file.
 */
#include "mainpictures.h"

namespace {

// The name is read as Latin-1 and put into the path: for example "exit" gives
// ":/shell/pictures/toolbar/exit.svg".
QString toolbarFile(const char *name)
{
    return QStringLiteral(":/shell/pictures/toolbar/%1.svg").arg(QLatin1String(name));
}

QString sidebarFile(const char *name)
{
    return QStringLiteral(":/shell/pictures/sidebar/%1.svg").arg(QLatin1String(name));
}

} // namespace

ImageList toolbarPictures()
{
    // The order here is the toolbar's button order: key 1 is button 0, and key 8 is button 7.
    return ImageList({{1, toolbarFile("exit")},
                      {2, toolbarFile("machine")},
                      {3, toolbarFile("settings")},
                      {4, toolbarFile("partprograms")},
                      {5, toolbarFile("cmmcommands")},
                      {6, toolbarFile("applications")},
                      {7, toolbarFile("teacher")},
                      {8, toolbarFile("help")}});
}

// For example, a row that names picture 9 gets key 10, the "measuringsettings" file.
ImageList sidebarPictures()
{
    // The sidebar's rows name their picture by a 0-based number; the list counts from 1.
    return ImageList({{0 + 1, sidebarFile("showagent")},
                      {1 + 1, sidebarFile("sendtoback")},
                      {3 + 1, sidebarFile("helpcontents")},
                      {4 + 1, sidebarFile("exit")},
                      {5 + 1, sidebarFile("helpsearch")},
                      {6 + 1, sidebarFile("about")},
                      {7 + 1, sidebarFile("appadd")},
                      {9 + 1, sidebarFile("measuringsettings")},
                      {10 + 1, sidebarFile("appremove")},
                      {12 + 1, sidebarFile("touchscreen")},
                      {14 + 1, sidebarFile("machineproperties")},
                      {15 + 1, sidebarFile("measurewizard")},
                      {17 + 1, sidebarFile("fixturealignment")},
                      {19 + 1, sidebarFile("stopmachine")},
                      {20 + 1, sidebarFile("onlinemachine")},
                      {21 + 1, sidebarFile("offlinemachine")},
                      {22 + 1, sidebarFile("helphowto")},
                      {23 + 1, sidebarFile("featuredefaults")},
                      {24 + 1, sidebarFile("partmaintenance")},
                      {25 + 1, sidebarFile("partimportexport")},
                      {26 + 1, sidebarFile("toleranceschemes")},
                      {27 + 1, sidebarFile("useralignment")},
                      {30 + 1, sidebarFile("graphicsmonitor")}});
}
