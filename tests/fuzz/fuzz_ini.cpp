// INI files (partinfo.ini, project files and the settings the shell reads with ReadIni).

#include "fuzzsupport.h"
#include "modutilities.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::writeScratch(QStringLiteral("fuzz.ini"), data, size);
    // The keys the program asks for, and the odd ones a caller could pass.
    static const char *const queries[][2] = {
            {"Part", "Name"},
            {"Part", "Description"},
            {"Project", "Source"},
            {"Settings", "Language"},
            {"", ""},
            {" part ", "name "},
            {"[Part]", "Name"},
            {"Part", "="},
    };
    for (const auto &q : queries) {
        const QString value
                = modUtilities::ReadIni(path, QString::fromLatin1(q[0]), QString::fromLatin1(q[1]));
        // A value never comes back longer than the profile reader's buffer.
        if (value.size() > 4095)
            std::abort();
    }
    return 0;
}
