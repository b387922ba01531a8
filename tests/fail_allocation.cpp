// Preloaded into posneg to make its allocations fail: the n-th malloc from
// the start of main on (n from POSNEG_FAIL_ALLOCATION) and every one after it
// return null, as when memory has run out. What the loader and the runtimes
// allocate before main is not counted: the program has no say there.
// For glibc, without the sanitizers (whose malloc this one would hide):
// glibc's own malloc is __libc_malloc, and main comes through __libc_start_main.

#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);

namespace {

using main_function = int (*)(int, char**, char**);
main_function program_main = nullptr;
long failing_allocation = 0; // 0: none fails
long allocations = -1;       // -1 until main starts

int counted_main(int argc, char** argv, char** envp)
{
    allocations = 0;
    return program_main(argc, argv, envp);
}

} // namespace

extern "C" void* malloc(std::size_t size)
{
    if (allocations >= 0 && failing_allocation > 0 && ++allocations >= failing_allocation) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

extern "C" int __libc_start_main(main_function main, int argc, char** argv, void (*init)(), void (*fini)(),
                                 void (*rtld_fini)(), void* stack_end)
{
    using start_function = int (*)(main_function, int, char**, void (*)(), void (*)(), void (*)(), void*);
    const auto next_start = reinterpret_cast<start_function>(::dlsym(RTLD_NEXT, "__libc_start_main"));
    if (const char* n = std::getenv("POSNEG_FAIL_ALLOCATION"))
        failing_allocation = std::atol(n);
    program_main = main;
    return next_start(counted_main, argc, argv, init, fini, rtld_fini, stack_end);
}
