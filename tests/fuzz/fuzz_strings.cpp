// String files ("ENU01000.str"): parsed, then looked up and formatted as the shell does.

#include "fuzzsupport.h"
#include "modstringres.h"

#include <QDir>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    modStringRes::SetProgramFolder(FuzzSupport::scratchDir().path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QHash<qint32, QString> strings
            = modStringRes::ParseStringFile(bytes, QStringLiteral("fuzz.str"));

    // Through the lookup: the file as the module of block 1000. Ids of other blocks would
    // send the lookup to the settings store for the installation folder.
    FuzzSupport::writeScratch(QStringLiteral("ENU01000.str"), data, size);
    modStringRes::InitResourceStrings();
    qint32 language = 1033;
    modStringRes::SetResourceLanguage(language);
    const QVariantList args{QStringLiteral("%1%"), 42, QString(), QStringLiteral("%0%")};
    int asked = 0;
    for (auto it = strings.cbegin(); it != strings.cend() && asked < 16; ++it) {
        if (modStringRes::StringBlock(it.key()) != 1000)
            continue;
        ++asked;
        const QString text = modStringRes::GetResourceString(it.key());
        // A string resource holds at most 1023 characters.
        if (text.size() > 1023 && !text.startsWith(QLatin1String("Error")))
            std::abort();
        modStringRes::FormatResourceString(it.key(), args);
        modStringRes::TranslateCaption(u'@' + QString::number(it.key()));
    }
    modStringRes::GetResourceString(1999);
    modStringRes::CloseResourceStrings();
    return 0;
}
