// Linked into every test process (zelk_add_test): the process gets a settings store of its own in
// a fresh temporary folder, and it stops at once if anything in it reaches for the machine-wide
// store.
//
// Done inside the process rather than by a launcher script: ctest still runs the test binary
// itself (a crash or a timeout is reported as such), each run of a binary gets its own folder
// however many times ctest lists it and however many run in parallel, and child processes that
// the test starts inherit the store through the environment.

// The file defines open() and friends itself; fortified inline versions would clash with them.
#undef _FORTIFY_SOURCE

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Where RegStore looks when HALDORN_REGISTRY is not set.
constexpr char kMachineFolder[] = "/var/lib/haldorn";

bool isMachineStore(const char *path)
{
    constexpr std::size_t length = sizeof(kMachineFolder) - 1;
    return path && std::strncmp(path, kMachineFolder, length) == 0
           && (path[length] == '\0' || path[length] == '/');
}

// Aborts rather than failing the call: a failed open would only become a quiet error 5003 that
// a test might take for the behaviour it checks.
void refuse(const char *what, const char *path)
{
    std::fprintf(stderr,
                 "FATAL: this test tried to %s %s, the machine-wide settings store. A test must "
                 "never touch it: give it a store of its own (HALDORN_REGISTRY or "
                 "RegStore::resetInstance), and restore the previous one afterwards.\n",
                 what,
                 path);
    std::fflush(stderr);
    std::abort();
}

template<typename Function>
Function real(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool takesMode(int flags)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
}

mode_t modeArgument(int flags, va_list args)
{
    return takesMode(flags) ? mode_t(va_arg(args, int)) : 0;
}

class OwnStore
{
public:
    OwnStore()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelk-test-XXXXXX";
        if (!mkdtemp(folder.data())) {
            std::perror("zelk test: cannot create a folder for the test's settings store");
            std::abort();
        }
        m_folder = folder;
        // Always replaces an inherited value: a developer's own store is no test's business.
        setenv("HALDORN_REGISTRY", (m_folder + "/registry.db").c_str(), 1);
    }

    ~OwnStore()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
};

const OwnStore ownStore;

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    if (isMachineStore(path))
        refuse("open", path);
    static const auto next = real<int (*)(const char *, int, ...)>("open");
    return next(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    if (isMachineStore(path))
        refuse("open", path);
    static const auto next = real<int (*)(const char *, int, ...)>("open64");
    return next(path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    if (isMachineStore(path))
        refuse("open", path);
    static const auto next = real<int (*)(int, const char *, int, ...)>("openat");
    return next(folder, path, flags, mode);
}

int openat64(int folder, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    if (isMachineStore(path))
        refuse("open", path);
    static const auto next = real<int (*)(int, const char *, int, ...)>("openat64");
    return next(folder, path, flags, mode);
}

// RegStore creates the store's folder before SQLite opens the file: stop there already, so that
// not even an empty folder is left behind.
int mkdir(const char *path, mode_t mode) noexcept
{
    if (isMachineStore(path))
        refuse("create", path);
    static const auto next = real<int (*)(const char *, mode_t)>("mkdir");
    return next(path, mode);
}

} // extern "C"
