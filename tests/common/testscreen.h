#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>

// Gives the offscreen platform a screen of the given size; call before QApplication is made.
inline void useOffscreenScreen(int width, int height)
{
    const QString path = QDir::temp().filePath(
            QStringLiteral("zelk-screen-bare-%1x%2.json").arg(width).arg(height));
    // Tests run in parallel: a reader must never see the file half written, so write and rename.
    QSaveFile config(path);
    if (config.open(QIODevice::WriteOnly)) {
        // No window manager: no frame margins of the platform's own either.
        config.write(QStringLiteral("{\"windowFrameMargins\": false, \"screens\": [{\"name\": "
                                    "\"main\", \"x\": 0, \"y\": 0, "
                                    "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                                    "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                             .arg(width)
                             .arg(height)
                             .toUtf8());
        config.commit();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

// A QtTest main on a screen of the given size.
#define ZELK_TEST_MAIN_ON_SCREEN(TestClass, width, height)                                         \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        useOffscreenScreen(width, height);                                                         \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
