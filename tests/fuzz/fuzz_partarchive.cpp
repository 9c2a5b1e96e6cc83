// Part archives: a zip or tar.gz as the import unpacks it and finds its part programs. Whatever
// the input, nothing may land outside the folder it is unpacked into, and nothing unpacked may
// be a link or a special file.

#include "filetree.h"
#include "fuzzsupport.h"
#include "partarchive.h"
#include "partimport.h"
#include "shellerror.h"

#include <QDirIterator>
#include <QFileInfo>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString archive = FuzzSupport::writeScratch(QStringLiteral("input.tar.gz"), data, size);
    const QDir scratch(FuzzSupport::scratchDir().path());
    const QString unpacked = scratch.filePath(QStringLiteral("unpacked"));
    const QString repository = scratch.filePath(QStringLiteral("repository"));
    FileTree::removeTree(unpacked, nullptr);
    QDir().mkpath(unpacked);
    QDir().mkpath(repository);
    try {
        const PartArchive::Unpacked result = PartArchive::unpack(archive, unpacked);
        PartImport::find(unpacked, repository, result.refused);
    } catch (const ShellError &) {
        // A damaged or oversized archive is refused; that is a fine answer.
    }
    QDirIterator it(unpacked,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink() || (!info.isFile() && !info.isDir())) {
            fprintf(stderr,
                    "unpacked a link or special file: %s\n",
                    qUtf8Printable(info.filePath()));
            std::abort();
        }
    }
    const QStringList top = scratch.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                              | QDir::NoDotAndDotDot);
    for (const QString &name : top) {
        if (name != QLatin1String("input.tar.gz") && name != QLatin1String("unpacked")
            && name != QLatin1String("repository")) {
            fprintf(stderr, "wrote outside the unpack folder: %s\n", qUtf8Printable(name));
            std::abort();
        }
    }
    if (!QDir(repository).isEmpty()) {
        fprintf(stderr, "wrote into the repository while only reading\n");
        std::abort();
    }
    return 0;
}
