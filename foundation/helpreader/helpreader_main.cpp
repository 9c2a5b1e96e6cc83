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

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Nothing in a help file comes near these; larger values come from a damaged directory.
constexpr uint64_t kMaxObjectSize = 256ull << 20;
constexpr rlim_t kAddressSpace = 1024ull << 20;
constexpr rlim_t kCpuSeconds = 600;

void limitResources()
{
    const rlimit memory{kAddressSpace, kAddressSpace};
    setrlimit(RLIMIT_AS, &memory);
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

bool resolve(chmFile *file, const std::string &name, chmUnitInfo *unit)
{
    return name.size() < CHM_MAX_PATHLEN && name.find('\0') == std::string::npos
           && chm_resolve_object(file, name.c_str(), unit) == CHM_RESOLVE_SUCCESS
           && unit->length <= kMaxObjectSize;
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
