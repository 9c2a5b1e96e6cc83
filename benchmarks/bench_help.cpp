// Help figures: opening a help file through the reader process, reading its topics, searching,
// and turning hostile pages (thousands of unclosed tags) into text.
//
//   bench_help [FILE.chm]      (default: the committed English help)

#include "chmfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

// Converts nanoseconds to milliseconds, keeping fractions; for example, 2,500,000 ns gives 2.5.
double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Appends the piece until the page holds at least the requested number of characters, so it can
// overshoot by up to one piece. The tag is never closed, and the size is counted in QString
// characters rather than bytes.
QString unclosedPage(qsizetype bytes, const QString &tag)
{
    QString page;
    const QString piece = tag + QStringLiteral(" words between tags ");
    while (page.size() < bytes)
        page += piece;
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A command-line argument overrides the default file under the build-time ZELK_SOURCE_DIR.
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(ZELK_SOURCE_DIR "/resources/help/ENUTq.chm");
    printf("help file %s (%lld bytes)\n", qPrintable(file), QFileInfo(file).size());

    constexpr int runs = 20;
    QElapsedTimer timer;
    double open = 0;
    double topics = 0;
    double firstSearch = 0;
    double search = 0;
    // A fresh ChmFile in each run makes every open include reader start-up and every first search
    // run on a new object.
    for (int run = 0; run < runs; ++run) {
        ChmFile chm;
        timer.start();
        // A file that cannot be opened ends the benchmark with exit code 1 before any figures are
        // printed.
        if (!chm.open(file)) {
            printf("cannot open: %s\n", qPrintable(chm.errorString()));
            return 1;
        }
        open += msSince(timer);
        timer.start();
        for (const ChmFile::Topic &topic : chm.topics())
            chm.read(topic.path);
        topics += msSince(timer);
        timer.start();
        // The first search of each run is timed apart from the later one because its label says it
        // reads all topic text.
        chm.search(QStringLiteral("machine"));
        firstSearch += msSince(timer);
        timer.start();
        chm.search(QStringLiteral("tolerance settings"));
        search += msSince(timer);
    }
    {
        ChmFile chm;
        chm.open(file);
        printf("topics: %lld\n", qlonglong(chm.topics().size()));
    }
    printf("open (reader start, tables, contents): %8.2f ms\n", open / runs);
    printf("read every topic once:                 %8.2f ms\n", topics / runs);
    printf("first search (reads all topic text):   %8.2f ms\n", firstSearch / runs);
    printf("later search:                          %8.2f ms\n", search / runs);

    for (const QString &tag : {QStringLiteral("<script>"),
                               QStringLiteral("<style x>"),
                               QStringLiteral("<!--"),
                               QStringLiteral("<title>"),
                               QStringLiteral("<a"),
                               QStringLiteral("<")}) {
        // 400 << 10 is 409,600 and 1600 << 10 is 1,638,400 characters; shifting back by 10 prints
        // them as 400 and 1600 KB.
        for (const qsizetype bytes : {qsizetype(400) << 10, qsizetype(1600) << 10}) {
            const QString page = unclosedPage(bytes, tag);
            timer.start();
            const QString text = ChmFile::plainText(page);
            const double textMs = msSince(timer);
            timer.start();
            // The title and sitemap results are discarded; only the time each takes on the hostile
            // page is kept.
            ChmFile::htmlTitle(page);
            const double titleMs = msSince(timer);
            timer.start();
            ChmFile::parseSitemap(page);
            const double contentsMs = msSince(timer);
            printf("%-9s x %5lld KB page: text %8.2f ms, title %8.2f ms, contents %8.2f ms\n",
                   qPrintable(tag),
                   qlonglong(bytes >> 10),
                   textMs,
                   titleMs,
                   contentsMs);
        }
    }
    return 0;
}
