// zelk-helpreader: reads objects out of one compiled help file for the help viewer.
//
// chmlib trusts the file's tables: a damaged file can make it divide by zero, write past its
// buffers or ask for gigabytes. It therefore runs here, in a process of its own with bounded
// memory, and not in the shell. The viewer starts one reader per opened file and kills it when
// it dies, stalls or answers out of protocol.
//
// Protocol (little-endian) on stdin/stdout:
//   start-up reply:  'O' opened, 'X' not a compiled help file, 'T' cut off before its end
//   request:         'S' (size) or 'R' (read), a 16-bit name length, the name
//   reply:           'N' not there, or 'F', a 64-bit length and, for 'R', that many bytes
// The reader ends when stdin closes.

#include <chm_lib.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZELK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELK_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// Nothing in a help file comes near these; larger values come from a damaged directory.
constexpr uint64_t kMaxObjectSize = 256ull << 20;
[[maybe_unused]] constexpr rlim_t kAddressSpace = 1024ull << 20;
constexpr rlim_t kCpuSeconds = 600;

void limitResources()
{
#ifndef ZELK_ADDRESS_SANITIZER
    // AddressSanitizer reserves terabytes of address space; its allocator bounds requests.
    const rlimit memory{kAddressSpace, kAddressSpace};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit cpu{kCpuSeconds, kCpuSeconds};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    // Never outlive the viewer.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

bool readExactly(void *buffer, size_t size)
{
    return size == 0 || fread(buffer, 1, size, stdin) == size;
}

bool writeExactly(const void *buffer, size_t size)
{
    return size == 0 || fwrite(buffer, 1, size, stdout) == size;
}

bool writeFound(uint64_t length)
{
    unsigned char reply[9] = {'F'};
    for (int i = 0; i < 8; ++i)
        reply[1 + i] = static_cast<unsigned char>(length >> (8 * i));
    return writeExactly(reply, sizeof reply);
}

bool writeNotFound()
{
    return writeExactly("N", 1);
}

uint64_t le(const std::vector<unsigned char> &data, size_t at, int bytes)
{
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | data[at + i];
    return value;
}

// An uncompressed object of section 0, read only when it lies inside the file.
bool plainObject(chmFile *file,
                 const char *name,
                 uint64_t fileSize,
                 std::vector<unsigned char> *data)
{
    chmUnitInfo unit;
    if (chm_resolve_object(file, name, &unit) != CHM_RESOLVE_SUCCESS || unit.space != 0
        || unit.length > fileSize || unit.start > fileSize)
        return false;
    data->assign(unit.length, 0);
    return unit.length == 0
           || chm_retrieve_object(file, &unit, data->data(), 0, LONGINT64(unit.length))
                      == LONGINT64(unit.length);
}

bool isPowerOfTwo(uint64_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// The size of the decompressed section, once its LZX control data and reset table are found
// sound; chmlib divides by, allocates with and indexes by these numbers unchecked. 0 when the
// file has no compressed section, -1 when its tables are damaged.
int64_t compressedSectionSize(chmFile *file, uint64_t fileSize)
{
    static const char content[] = "::DataSpace/Storage/MSCompressed/Content";
    static const char control[] = "::DataSpace/Storage/MSCompressed/ControlData";
    static const char resets[] = "::DataSpace/Storage/MSCompressed/Transform/"
                                 "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
    chmUnitInfo contentUnit;
    if (chm_resolve_object(file, content, &contentUnit) != CHM_RESOLVE_SUCCESS)
        return 0;
    if (contentUnit.space != 0 || contentUnit.length > fileSize || contentUnit.start > fileSize)
        return -1;

    std::vector<unsigned char> data;
    if (!plainObject(file, control, fileSize, &data) || data.size() < 24
        || memcmp(data.data() + 4, "LZXC", 4) != 0)
        return -1;
    const uint64_t version = le(data, 8, 4);
    uint64_t resetInterval = le(data, 12, 4);
    uint64_t windowSize = le(data, 16, 4);
    const uint64_t windowsPerReset = le(data, 20, 4);
    if (version == 2) {
        resetInterval *= 0x8000;
        windowSize *= 0x8000;
    } else if (version != 1) {
        return -1;
    }
    if (!isPowerOfTwo(windowSize) || windowSize < (1u << 15) || windowSize > (1u << 21)
        || resetInterval < windowSize / 2 || resetInterval % (windowSize / 2) != 0
        || windowsPerReset == 0 || windowsPerReset > 0xffff)
        return -1;

    if (!plainObject(file, resets, fileSize, &data) || data.size() < 0x28)
        return -1;
    const uint64_t blocks = le(data, 4, 4);
    const uint64_t tableOffset = le(data, 12, 4);
    const uint64_t uncompressed = le(data, 16, 8);
    const uint64_t compressed = le(data, 24, 8);
    const uint64_t blockLength = le(data, 32, 8);
    if (blockLength != 0x8000 || compressed > contentUnit.length || blocks == 0
        || tableOffset > data.size() || blocks > (data.size() - tableOffset) / 8
        || uncompressed > blocks * blockLength || uncompressed > (uint64_t(1) << 40))
        return -1;
    // chmlib reads each compressed block into a buffer 6144 bytes larger than a block.
    uint64_t previous = 0;
    for (uint64_t i = 0; i <= blocks; ++i) {
        const uint64_t end = i < blocks ? le(data, tableOffset + 8 * i, 8) : compressed;
        if (end < previous || end > compressed || end - previous > blockLength + 6144)
            return -1;
        previous = end;
    }
    return int64_t(uncompressed);
}

uint64_t s_sectionSize = 0;

bool resolve(chmFile *file, const std::string &name, chmUnitInfo *unit)
{
    return name.size() < CHM_MAX_PATHLEN && name.find('\0') == std::string::npos
           && chm_resolve_object(file, name.c_str(), unit) == CHM_RESOLVE_SUCCESS
           && unit->length <= kMaxObjectSize
           && (unit->space != 1
               || (unit->start <= s_sectionSize && unit->length <= s_sectionSize - unit->start));
}

bool answer(chmFile *file, char command, const std::string &name)
{
    chmUnitInfo unit;
    if (!resolve(file, name, &unit))
        return writeNotFound();
    if (command == 'S')
        return writeFound(unit.length);
    std::vector<unsigned char> data(unit.length);
    if (unit.length > 0) {
        const LONGINT64 got = chm_retrieve_object(
                file, &unit, data.data(), 0, static_cast<LONGINT64>(unit.length));
        if (got <= 0)
            return writeNotFound();
        data.resize(std::min<uint64_t>(static_cast<uint64_t>(got), unit.length));
    }
    return writeFound(data.size()) && writeExactly(data.data(), data.size());
}

// A cut-off file still opens, since its directory comes first; its compressed pages do not
// reach to their recorded end.
bool reachesItsEnd(chmFile *file)
{
    chmUnitInfo content;
    if (chm_resolve_object(file, "::DataSpace/Storage/MSCompressed/Content", &content)
                != CHM_RESOLVE_SUCCESS
        || content.length == 0)
        return true;
    unsigned char last = 0;
    return chm_retrieve_object(file, &content, &last, content.length - 1, 1) == 1;
}

} // namespace

int main(int argc, char **argv)
{
    limitResources();
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE.chm\n", argv[0]);
        return 2;
    }
    chmFile *file = chm_open(argv[1]);
    if (!file) {
        writeExactly("X", 1);
        fflush(stdout);
        return 1;
    }
    struct stat info;
    const int64_t sectionSize
            = stat(argv[1], &info) == 0 ? compressedSectionSize(file, uint64_t(info.st_size)) : -1;
    if (sectionSize < 0) {
        writeExactly("X", 1);
        fflush(stdout);
        chm_close(file);
        return 1;
    }
    s_sectionSize = uint64_t(sectionSize);
    if (!reachesItsEnd(file)) {
        writeExactly("T", 1);
        fflush(stdout);
        chm_close(file);
        return 1;
    }
    writeExactly("O", 1);
    fflush(stdout);

    while (true) {
        unsigned char head[3];
        if (!readExactly(head, sizeof head))
            break;
        const char command = static_cast<char>(head[0]);
        std::string name(static_cast<size_t>(head[1] | (head[2] << 8)), '\0');
        if ((command != 'S' && command != 'R') || !readExactly(name.data(), name.size()))
            break;
        if (!answer(file, command, name) || fflush(stdout) != 0)
            break;
    }
    chm_close(file);
    return 0;
}
