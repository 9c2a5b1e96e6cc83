#include "modstartup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelksetup"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zelk Set Up"));
    QApplication::setApplicationVersion(QStringLiteral(ZELK_VERSION));
    return modStartup::Main();
}
