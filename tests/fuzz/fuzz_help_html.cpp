// Pages and contents files of a help file: the text the search reads, the page title, and the
// contents tree, whose depth stays bounded however deeply the lists nest.

#include "chmfile.h"
#include "fuzzsupport.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = ChmFile::decodeHtml(
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QString text = ChmFile::plainText(html);
    if (text.size() > html.size() + 1)
        std::abort();
    ChmFile::htmlTitle(html);

    const std::vector<ChmFile::ContentsNode> contents = ChmFile::parseSitemap(html);
    std::vector<std::pair<const std::vector<ChmFile::ContentsNode> *, int>> pending{{&contents, 1}};
    while (!pending.empty()) {
        const auto [nodes, depth] = pending.back();
        pending.pop_back();
        if (!nodes->empty() && depth > ChmFile::kMaxContentsDepth)
            std::abort();
        for (const ChmFile::ContentsNode &node : *nodes)
            pending.push_back({&node.children, depth + 1});
    }
    return 0;
}
