#pragma once

#include <QList>
#include <QString>

// The fixed menus of the toolbar: for each toolbar button the sidebar buttons it opens, the
// same for every installation and user.
namespace SidebarMenus {

struct Row
{
    qint16 nImage;   // 0-based picture in the sidebar's image list
    qint32 lCaption; // string ids
    qint32 lHelpTip;
    const char *sCommand;
    qint16 nTop; // grid place
    qint16 nLeft;
};

constexpr int ToolbarButtons = 8;
// The toolbar button that hands over to the teacher instead of opening a menu.
constexpr qint16 TeacherButton = 6;

// The rows of toolbar button n's menu, in order; none for the teacher button or a bad number.
QList<Row> menu(qint16 n);

// String ids of toolbar button i's caption and help tip.
qint32 toolbarCaptionId(int i);
qint32 toolbarHelpTipId(int i);

} // namespace SidebarMenus
