// The part selection dialog's first walk of a repository of 10,000 folders (a tenth of them part
// programs) against find plus reading every partinfo.ini of the same tree, and the longest time
// the window's event loop went without running during the walk.
//
// usage: bench_partwalk [RUNS]   (offscreen; RUNS walks, 5 by default; medians are printed)

#include "formselectpart.h"
#include "regentry.h"
#include "regstore.h"
#include "storekeys.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

int makeRepository(const QString &root)
{
    int parts = 0;
    for (int i = 0; i < 100; ++i) {
        const QString top = QStringLiteral("%1/Customer %2").arg(root).arg(i, 3, 10, QChar(u'0'));
        for (int j = 0; j < 99; ++j) {
            const QString folder
                    = QStringLiteral("%1/Folder %2").arg(top).arg(j, 2, 10, QChar(u'0'));
            QDir().mkpath(folder);
            if (j % 10 == 0 || (i % 10 == 0 && j == 1)) {
                QFile ini(folder + QLatin1String("/partinfo.ini"));
                if (ini.open(QIODevice::WriteOnly))
                    ini.write(QStringLiteral("[Part]\nName=Folder %1\nLanguage=1033\n")
                                      .arg(j, 2, 10, QChar(u'0'))
                                      .toUtf8());
                ++parts;
            }
        }
    }
    return parts;
}

double findAndRead(const QString &root)
{
    QElapsedTimer clock;
    clock.start();
    QProcess find;
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("d")});
    find.waitForFinished(-1);
    const QList<QByteArray> folders = find.readAllStandardOutput().split('\n');
    qint64 bytes = 0;
    for (const QByteArray &folder : folders) {
        if (folder.isEmpty())
            continue;
        QFile ini(QFile::decodeName(folder) + QLatin1String("/partinfo.ini"));
        if (ini.open(QIODevice::ReadOnly))
            bytes += ini.readAll().size();
    }
    Q_UNUSED(bytes);
    return clock.nsecsElapsed() / 1e6;
}

int countNodes(const QTreeWidgetItem *item)
{
    int n = 1;
    for (int i = 0; i < item->childCount(); ++i)
        n += countNodes(item->child(i));
    return n;
}

struct Walk
{
    double ms = 0;
    double longestBlockMs = 0;
    int nodes = 0;
    int parts = 0;
};

Walk walk()
{
    Walk result;
    FormSelectPart form(nullptr);
    form.ValidateName = false;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    bool started = false;
    QTimer ticks;
    ticks.setInterval(0);
    QObject::connect(&ticks, &QTimer::timeout, &form, [&] {
        if (!started && form.isBusy()) {
            started = true;
            sinceTick.start();
            return;
        }
        if (!started)
            return;
        result.longestBlockMs = std::max(result.longestBlockMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.start();
        if (!form.isBusy()) {
            result.ms = clock.nsecsElapsed() / 1e6;
            auto *tree = form.findChild<QTreeWidget *>(QStringLiteral("tvMain"));
            result.nodes = countNodes(tree->topLevelItem(0));
            result.parts = form.findChild<QWidget *>(QStringLiteral("lvParts"))
                                   ->property("count")
                                   .toInt();
            ticks.stop();
            form.done(QDialog::Rejected);
        }
    });
    ticks.start();
    clock.start();
    form.SelectPart();
    return result;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Parts"));
    const int parts = makeRepository(root);
    qputenv("HALDORN_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("registry.db"))));
    RegStore::resetInstance(dir.filePath(QStringLiteral("registry.db")));
    {
        RegEntry reg;
        reg.CreateKey(StoreKeys::settings);
        reg.SetString(QStringLiteral("RepositoryRoot"), root);
    }
    findAndRead(root); // both measured with the tree in the page cache
    QList<double> findTimes;
    QList<double> walkTimes;
    QList<double> blocks;
    Walk last;
    for (int run = 0; run < runs; ++run) {
        findTimes << findAndRead(root);
        last = walk();
        walkTimes << last.ms;
        blocks << last.longestBlockMs;
    }
    std::printf("repository: %d folders below the root, %d part programs\n", 100 + 100 * 99, parts);
    std::printf("walk shown: %d tree nodes (root included)\n", last.nodes);
    const double find = median(findTimes);
    const double walked = median(walkTimes);
    std::printf("find + reads        %8.1f ms (median of %d)\n", find, runs);
    std::printf("first walk          %8.1f ms (median of %d)   ratio %.2f (aim <= 1.5)\n",
                walked,
                runs,
                find > 0 ? walked / find : 0.0);
    std::printf("longest block       %8.1f ms (median of %d, worst %.1f)   (aim <= 50)\n",
                median(blocks),
                runs,
                *std::max_element(blocks.begin(), blocks.end()));
    RegStore::resetInstance();
    return 0;
}
