/*
 * Maps a toolbar button number to the rows of the sidebar menu it opens, and a toolbar index to
 * its caption and help-tip string ids. Each row gives a picture, caption and help-tip ids, command
 * text and grid place. The lists are built fresh on each call, so callers get their own copy.
 */
#include "sidebarmenus.h"

namespace SidebarMenus {

QList<Row> menu(qint16 n)
{
    // Case 6, the teacher button, has no entry and falls to the default, so it yields an empty
    // menu, as does any number outside 0 to 7.
    switch (n) {
    case 0: // exit
        return {{4, 42071, 42072, "TERMINATE", 8, 4}};
    case 1: // machine
        return {{20, 42073, 42074, "STARTONLINEMACHINE", 0, 4},
                {21, 42075, 42076, "STARTOFFLINEMACHINE", 5, 4},
                {19, 42077, 42078, "STOPMACHINE", 10, 4},
                {14, 42079, 42080, "MACHINEPROP", 15, 4}};
    case 2: // settings
        return {{9, 42081, 42082, "SETTINGS", 2, 1},
                {30, 42400, 42401, "GRAPHICPROPERTIES", 2, 7},
                {23, 42083, 42084, "INSPECTION", 8, 4},
                {15, 42085, 42086, "MEASUREWIZARD", 14, 1},
                {12, 42132, 42133, "TOUCHSCREEN", 14, 7}};
    case 3: // part programs
        return {{24, 42087, 42088, "PARTPROGMAINTENANCE", 0, 4},
                {25, 42089, 42090, "PARTPROGIMPORT", 5, 4},
                {25, 42166, 42167, "PARTPROGEXPORT", 10, 4},
                {26, 42091, 42092, "TOLERANCEGUESS", 15, 4}};
    case 4: // CMM commands
        // Here the command text is a word and an argument separated by a space.
        return {{17, 42101, 42102, "AGENTINTERRUPT ProgID_FCS", 4, 4},
                {27, 42103, 42104, "AGENTINTERRUPT ProgID_UserAlign", 12, 4}};
    case 5: // applications
        return {{7, 42093, 42094, "APPLICATIONADD", 2, 4},
                {10, 42095, 42096, "APPLICATIONREMOVE", 8, 4},
                {0, 42285, 42286, "SHOWTOP", 14, 1},
                {1, 42099, 42100, "CMD_SENDBACK", 14, 7}};
    case 7: // help
        return {{3, 42105, 42106, "CMDHELPCONTENTS", 0, 4},
                {5, 42107, 42108, "CMDHELPSEARCH", 5, 4},
                {22, 42109, 42110, "CMDHELPHOWTO", 10, 4},
                {6, 42111, 42112, "ABOUT", 15, 4}};
    default:
        return {};
    }
}

qint32 toolbarCaptionId(int i)
{
    static constexpr qint32 ids[ToolbarButtons]
            = {42063, 42064, 42065, 42066, 42067, 42068, 42069, 40008};
    // An index outside 0 to 7 yields 0 rather than reading past the table.
    return i >= 0 && i < ToolbarButtons ? ids[i] : 0;
}

qint32 toolbarHelpTipId(int i)
{
    // Help-tip ids run in sequence, so index 3 gives 42300; an index out of range gives 0.
    return i >= 0 && i < ToolbarButtons ? 42297 + i : 0;
}

} // namespace SidebarMenus
