// Preloaded into posneg to make reads of the sequence file fail: the n-th
// read (n from POSNEG_FAIL_READ) and every read after it fail with EIO; with
// POSNEG_FAIL_READ_WITH=EINTR only the n-th fails, as a read that a signal
// interrupts.

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool is_sequence_file(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length < 0)
        return false;
    target[length] = '\0';
    const char name[] = "/Selvadra.txt";
    const std::size_t name_length = sizeof name - 1;
    return static_cast<std::size_t>(length) >= name_length &&
           std::strcmp(target + length - name_length, name) == 0;
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, std::size_t count)
{
    using read_function = ssize_t (*)(int, void*, std::size_t);
    static const auto next_read = reinterpret_cast<read_function>(::dlsym(RTLD_NEXT, "read"));
    static long reads = 0;
    const char* const failing_read = std::getenv("POSNEG_FAIL_READ");
    const char* const failure = std::getenv("POSNEG_FAIL_READ_WITH");
    const bool interrupted = failure != nullptr && std::strcmp(failure, "EINTR") == 0;
    if (failing_read != nullptr && is_sequence_file(fd)) {
        ++reads;
        if (interrupted ? reads == std::atol(failing_read) : reads >= std::atol(failing_read)) {
            errno = interrupted ? EINTR : EIO;
            return -1;
        }
    }
    return next_read(fd, buffer, count);
}
