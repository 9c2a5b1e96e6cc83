// Second process for the store's multi-process tests.
//   write STORE KEY COUNT       sets COUNT values in KEY, one write each
//   stream STORE KEY            sets values 0, 1, 2, ... forever, printing each committed index
//   hold STORE KEY COUNT        writes COUNT values inside one open transaction, says "held", waits
//   copyloop STORE SECONDS      copies Src to Dst and deletes Dst again, over and over
#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const QString mode = args[1];
    RegStore::resetInstance(args[2]);
    try {
        RegEntry reg;
        if (mode == QLatin1String("write")) {
            reg.CreateKey(args[3]);
            const int count = args.value(4).toInt();
            for (int i = 0; i < count; ++i)
                reg.SetString(QStringLiteral("v%1").arg(i), QStringLiteral("%1").arg(i));
        } else if (mode == QLatin1String("stream")) {
            reg.CreateKey(args[3]);
            for (int i = 0;; ++i) {
                reg.SetString(QStringLiteral("v%1").arg(i), QStringLiteral("%1").arg(i));
                std::printf("%d\n", i);
                std::fflush(stdout);
            }
        } else if (mode == QLatin1String("hold")) {
            reg.CreateKey(args[3]);
            RegStore::Transaction tx(RegStore::instance());
            const int count = args.value(4).toInt();
            for (int i = 0; i < count; ++i)
                reg.SetString(QStringLiteral("h%1").arg(i), QStringLiteral("%1").arg(i));
            std::printf("held\n");
            std::fflush(stdout);
            QThread::sleep(60);
        } else if (mode == QLatin1String("copyloop")) {
            QElapsedTimer timer;
            timer.start();
            const qint64 limit = args[3].toLongLong() * 1000;
            while (timer.elapsed() < limit) {
                reg.OpenKey(QStringLiteral("Src"));
                reg.Copy(QStringLiteral("Dst"));
                reg.OpenKey(QString());
                reg.DeleteKey(QStringLiteral("Dst"));
            }
        } else {
            return 2;
        }
    } catch (const ShellError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
