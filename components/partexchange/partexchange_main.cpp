#include "automation.h"
#include "partexchange.h"
#include "remoteobject.h"
#include "windowframes.h"

#include <QApplication>

#include <cstdio>

// The part import and export component as a program of its own: the shell starts it through
// a LocalServer32 registration and calls it over the session bus.
int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Told before a display is needed.
    if (!ComponentServer::IsServerStart(arguments)) {
        std::fprintf(stderr,
                     "zelk-partexchange serves the part import and export component; the shell "
                     "starts it through its class registration.\n");
        return 2;
    }
    const QString classId = ComponentServer::ClassIdOf(arguments);
    if (!Automation::IsClassId(classId, PartExchange::ClassId)) {
        std::fprintf(stderr, "zelk-partexchange: unknown class %s\n", qPrintable(classId));
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelk-partexchange"));
    // A kiosk without a window manager: the dialogs still show a frame and their title.
    WindowFrames::install();
    PartExchange exchange;
    return ComponentServer::Serve(&exchange, arguments);
}
