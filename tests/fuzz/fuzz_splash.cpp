// Splash.txt: the distributor lines of the splash window.

#include "fuzzsupport.h"
#include "splashfile.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SplashFile file;
    file.parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Each label's optional font size must be positive, and its optional color must fit in 24
    // bits, that is at most 0xffffff.
    for (int i = 0; i < SplashFile::LabelCount; ++i) {
        const SplashFile::Label &label = file.label(i);
        if (label.fontSize && !(*label.fontSize > 0))
            std::abort();
        if (label.color && *label.color > 0xffffff)
            std::abort();
    }
    // Every reported problem carries a line number counted from 1.
    for (const SplashFile::Problem &p : file.problems()) {
        if (p.iLine < 1)
            std::abort();
    }
    return 0;
}
