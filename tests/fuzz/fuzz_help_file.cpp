// Help files (.chm): the header check in the program, then the whole open through the reader
// process, the tables, the contents and the search. A file the reader chokes on must come back
// as a refused file, never take this process down.

#include "chmfile.h"
#include "fuzzsupport.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes
            = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!ChmFile::structureError(&buffer, buffer.size()).isEmpty())
        return 0;

    const QString path = FuzzSupport::writeScratch(QStringLiteral("fuzz.chm"), data, size);
    ChmFile file;
    if (!file.open(path)) {
        if (file.isOpen() || file.errorString().isEmpty())
            std::abort();
        return 0;
    }
    for (const qint32 id : file.contextIds())
        file.topicForContext(id);
    for (const ChmFile::Topic &topic : file.topics())
        file.topicTitle(topic.path);
    file.search(QStringLiteral("help machine"));
    file.read(file.defaultTopic());
    return 0;
}
