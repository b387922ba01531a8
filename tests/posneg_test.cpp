// Runs a built posneg, the Linux program or posneg.exe under Wine, on sequence
// files at its built-in path and compares its standard output byte for byte.
//
//   posneg_test --program=PATH [--wine=WINE --wineprefix=DIR] [--run-with=WORD...]
//               [--fail-read-library=LIB] [--fail-allocation-library=LIB] [--example=FILE]
//               [--linux-program=PATH --count=N --keep=DIR] [gtest flags]
//
// --run-with, once for each word, gives the command that runs the program,
// an emulator such as qemu-aarch64.
// Every case gets a fresh scratch folder: the program's working directory,
// holding the folder "M:". Off Windows the program finds its file there; under
// Wine the prefix's drive m: is linked to that folder. Wine runs with its own
// HOME, the folder wine-home beside the prefix, as wine_server.sh starts it.
//
// The differential test (--linux-program) runs generated files through the
// Linux program and the --program build and wants the same report from both.
// POSNEG_DIFFERENTIAL_SEED in the environment gives the files another seed
// (1 when unset), and POSNEG_DIFFERENTIAL_SCALE a multiple of --count.

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platvorm.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

std::string program;
std::string wine;
std::string wineprefix;
std::vector<std::string> run_with;
bool sanitized = false;
std::string fail_read_library;
std::string fail_allocation_library;
std::string example_file;
std::string linux_program;
std::uint64_t differential_seed = 1;
int differential_count = 300;
std::string keep_folder = "differential-failures";

bool under_wine() { return !wine.empty(); }

const char* const file_in_drive_m = "Quorvel/Trimbo/Kodukad/Selvadra.txt";

// What stands at the built-in path, and where standard output goes.
enum class setting {
    file,             // the case's bytes as the sequence file
    no_file,          // nothing at the path
    folder,           // a folder at the path
    read_error,       // opens, then its first read fails
    later_read_error, // the case's bytes, whose second read fails (Linux only)
    interrupted_read, // the case's bytes, whose first read a signal interrupts (Linux only)
    write_error,      // standard output is /dev/full
    fifo_write_error, // a FIFO fed as for fifo, with standard output /dev/full (Linux only)
    stdout_closed,    // the case's bytes, with standard output closed
    stdin_closed,     // the case's bytes, with standard input closed
    closed_pipe,      // the case's bytes, with standard output a pipe nobody reads (Linux only)
    line_writes,      // the case's bytes, with standard output a pipe that keeps each write apart (Linux only)
    unreadable,       // the file without read permission (Linux only)
    read_only,        // the file with no write permission, read by a user who can't write it
    fifo,             // a FIFO, fed the input's chunks (split at \x1e) one at a time
    memory_limit,     // the case's bytes, read with less memory than they need (Linux only)
    allocations_fail, // the case's bytes, run once for each allocation that the run makes, which fails then (Linux only)
    no_file_write_error, // nothing at the path, with standard output /dev/full
    errors_full,      // the case's bytes, with standard error /dev/full
};

// What Wine can't be made to do here: preload a library, run as another user
// or under a memory limit, or read a FIFO (it reads one as an empty file).
// A closed pipe ends a Linux program by SIGPIPE; and Wine's helpers may hold
// a pipe open, so its writes are never looked at through one.
bool linux_only(setting s)
{
    return s == setting::later_read_error || s == setting::interrupted_read || s == setting::unreadable ||
           s == setting::memory_limit || s == setting::fifo || s == setting::fifo_write_error ||
           s == setting::closed_pipe || s == setting::line_writes || s == setting::allocations_fail;
}

bool fed_fifo(setting s) { return s == setting::fifo || s == setting::fifo_write_error; }

// Standard output that keeps nothing to look at.
bool output_lost(setting s)
{
    return s == setting::write_error || s == setting::fifo_write_error || s == setting::stdout_closed ||
           s == setting::closed_pipe || s == setting::no_file_write_error;
}

bool preloaded(setting s) { return s == setting::later_read_error || s == setting::interrupted_read; }

// The allocation that fails in an allocations_fail run, counted from 1.
long failing_allocation = 0;

// Run as a user who may read the file but not write it, or not even read it.
bool as_other_user(setting s) { return s == setting::unreadable || s == setting::read_only; }

// Where a FIFO case's chunks part, in its input and in its output.
const char chunk_end = '\x1e';

// The address space the memory_limit case's program gets: too little for
// its long line's sequence, enough for everything before it.
const rlim_t memory_limit_bytes = rlim_t(160) << 20;

// What a run prints and how it ends.
struct outcome {
    std::string output; // as the Linux program writes it; not looked at where output_lost
    int status;
    std::string errors = ""; // standard error, as the Linux program writes it
};

struct run_case {
    std::string name;
    std::string input;
    std::string output;
    int status;
    setting kind = setting::file;
    std::vector<std::string> args = {};
    std::string errors = "";
    // posneg.exe, where it answers otherwise: its usage names its own place of the file.
    std::optional<outcome> on_windows = std::nullopt;
    // An allocations_fail case's output as it stands at each allocation of
    // the run, in order: a failing allocation leaves one of them, the last
    // allocation the last. Where none is given, any whole lines of the output.
    std::vector<std::string> stands_at_allocations = {};
};

// gtest shows a failing case by its name, not by its bytes.
void PrintTo(const run_case& c, std::ostream* out) { *out << c.name; }

struct run_result {
    std::string output;
    std::string errors;
    int status;
    std::vector<std::string> writes = {}; // each write on its own, where standard output kept them apart
};

std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Windows text mode writes each LF as CR LF.
std::string as_windows_text(const std::string& text)
{
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

std::string shown(const std::string& bytes)
{
    std::ostringstream out;
    for (unsigned char c : bytes) {
        if (c == '\n')
            out << "\\n";
        else if (c >= 32 && c < 127 && c != '\\')
            out << c;
        else
            out << "\\x" << std::hex << (c >> 4) << (c & 15) << std::dec;
    }
    return out.str();
}

// Byte-for-byte equality that shows only the neighbourhood of the first
// difference, since some outputs run to hundreds of MiB.
testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const std::size_t from = at < 40 ? 0 : at - 40;
    return testing::AssertionFailure()
           << "output differs at byte " << at << " (lengths " << actual.size() << " and "
           << expected.size() << ")\n  actual:   ..." << shown(actual.substr(from, 80))
           << "\n  expected: ..." << shown(expected.substr(from, 80));
}

// Makes a file one that nobody, root included, may change; or lifts that.
bool set_immutable(const fs::path& file, bool immutable)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done && ((flags & FS_IMMUTABLE_FL) != 0) != immutable) {
        flags ^= FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

class scratch_folder {
public:
    scratch_folder()
    {
        std::string pattern = (fs::temp_directory_path() / "posneg-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        root = pattern;
        // Open to all, for the case that runs the program as another user.
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    ~scratch_folder()
    {
        set_immutable(sequence_file(), false);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    fs::path drive_m() const { return root / "M:"; }
    fs::path sequence_file() const { return drive_m() / file_in_drive_m; }

    void write_sequence_file(const std::string& bytes) const
    {
        fs::create_directories(sequence_file().parent_path());
        write_all(sequence_file(), bytes);
    }

    fs::path root;
};

bool running_as_root() { return ::geteuid() == 0; }

// The user that the cases as_other_user run the program as, from root.
const uid_t other_user = 65534;

// Whether that user may read path (and enter it, a folder): a checkout in
// /root or a private temporary folder is out of its reach.
bool other_user_reaches(const fs::path& path)
{
    const int mode = fs::is_directory(path) ? R_OK | X_OK : R_OK;
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(other_user) == 0 && ::setuid(other_user) == 0;
        ::_exit(dropped && ::access(path.c_str(), mode) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Wine's own HOME, beside its prefix, so that it writes nothing into the
// user's; wine_server.sh makes the prefix with the same.
fs::path wine_home() { return fs::path(wineprefix).parent_path() / "wine-home"; }

// Starts a build on the scratch folder's file with these arguments,
// posneg.exe under Wine when windows is set, and its standard output into
// out_fd when one is given; finish_program waits for it and gathers what it
// wrote.
pid_t start_program(const scratch_folder& scratch, setting kind, const std::string& build, bool windows,
                    const std::vector<std::string>& arguments, int out_fd = -1)
{
    if (windows) {
        const fs::path link = fs::path(wineprefix) / "dosdevices" / "m:";
        fs::remove(link);
        fs::create_directory_symlink(scratch.drive_m(), link);
    }
    const bool to_full =
        kind == setting::write_error || kind == setting::fifo_write_error || kind == setting::no_file_write_error;
    const std::string out_target = to_full ? "/dev/full" : (scratch.root / "stdout").string();
    const std::string err_path = kind == setting::errors_full ? "/dev/full" : (scratch.root / "stderr").string();
    // LD_PRELOAD parts its list at blanks: a library goes by a name
    // without one, whatever path the build folder has.
    if (preloaded(kind))
        fs::copy_file(fail_read_library, scratch.root / "fail_read.so", fs::copy_options::overwrite_existing);
    if (kind == setting::allocations_fail)
        fs::copy_file(fail_allocation_library, scratch.root / "fail_allocation.so",
                      fs::copy_options::overwrite_existing);

    std::vector<std::string> args;
    std::string program_file = build;
    if (windows) {
        args = {wine, build};
    } else {
        std::vector<std::string> runner = run_with;
        if (as_other_user(kind) && running_as_root()) {
            const std::string id = std::to_string(other_user);
            args = {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
            // That user may not reach the build's folder, nor the source's,
            // where a script that runs the program may lie: each goes into
            // the scratch folder, open to all. An emulator must read the program.
            const auto open_copy = [&](const std::string& from, const std::string& name) {
                const fs::path to = scratch.root / name;
                fs::copy_file(from, to, fs::copy_options::overwrite_existing);
                fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
                return to.string();
            };
            program_file = open_copy(build, "program");
            for (std::string& word : runner)
                if (fs::path(word).is_absolute() && fs::is_regular_file(word) && !other_user_reaches(word))
                    word = open_copy(word, fs::path(word).filename().string());
        }
        // The Linux program is run directly, whatever runs the compared build.
        if (build == program)
            args.insert(args.end(), runner.begin(), runner.end());
        args.push_back(program_file);
    }
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string home = wine_home().string();

    const pid_t child = ::fork();
    if (child == 0) {
        // Wine keeps helper processes that may hold a pipe open, so every
        // stream of the child is a file unless the case is about a pipe.
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = out_fd >= 0 ? out_fd : ::open(out_target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0 || ::chdir(scratch.root.c_str()) != 0)
            ::_exit(126);
        // The program gets the three streams only; a closed one is a number
        // that its own files may take.
        for (const int fd : {in, out, err})
            if (fd > 2)
                ::close(fd);
        if (kind == setting::stdin_closed)
            ::close(0);
        if (kind == setting::stdout_closed)
            ::close(1);
        ::signal(SIGPIPE, SIG_DFL); // ignored here, for the FIFO cases' writer
        if (windows) {
            ::setenv("WINEPREFIX", wineprefix.c_str(), 1);
            ::setenv("WINEDEBUG", "-all", 1);
            ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d", 1);
            ::setenv("HOME", home.c_str(), 1);
            for (const char* xdg : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
                ::unsetenv(xdg);
        }
        if (preloaded(kind)) {
            ::setenv("LD_PRELOAD", "./fail_read.so", 1);
            if (kind == setting::later_read_error) {
                ::setenv("POSNEG_FAIL_READ", "2", 1);
            } else {
                ::setenv("POSNEG_FAIL_READ", "1", 1);
                ::setenv("POSNEG_FAIL_READ_WITH", "EINTR", 1);
            }
            // The sanitizers' runtime need not be the first library then.
            ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
        }
        if (kind == setting::allocations_fail) {
            ::setenv("LD_PRELOAD", "./fail_allocation.so", 1);
            ::setenv("POSNEG_FAIL_ALLOCATION", std::to_string(failing_allocation).c_str(), 1);
        }
        if (kind == setting::memory_limit) {
            const rlimit limit{memory_limit_bytes, memory_limit_bytes};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(126);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

run_result finish_program(const scratch_folder& scratch, setting kind, pid_t child)
{
    int wait_status = 0;
    if (child < 0 || ::waitpid(child, &wait_status, 0) != child)
        return {"", "fork or wait failed", -1};
    const int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    return {output_lost(kind) ? "" : read_all(scratch.root / "stdout"),
            kind == setting::errors_full ? "" : read_all(scratch.root / "stderr"), status};
}

// Reads a packet pipe to its end: each read brings one write of the program.
std::vector<std::string> read_writes(int fd)
{
    std::vector<std::string> writes;
    std::vector<char> buffer(std::size_t(1) << 16);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return writes;
        writes.emplace_back(buffer.data(), static_cast<std::size_t>(got));
    }
}

run_result run_program(const scratch_folder& scratch, setting kind, const std::string& build = program,
                       bool windows = under_wine(), const std::vector<std::string>& arguments = {})
{
    if (kind != setting::closed_pipe && kind != setting::line_writes)
        return finish_program(scratch, kind, start_program(scratch, kind, build, windows, arguments));
    // O_DIRECT: a pipe in packet mode, whose reads keep the writes apart.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | (kind == setting::line_writes ? O_DIRECT : 0)) != 0)
        return {"", "pipe2 failed", -1};
    if (kind == setting::closed_pipe)
        ::close(ends[0]);
    const pid_t child = start_program(scratch, kind, build, windows, arguments, ends[1]);
    ::close(ends[1]);
    std::vector<std::string> writes;
    if (kind == setting::line_writes) {
        writes = read_writes(ends[0]);
        ::close(ends[0]);
    }
    run_result r = finish_program(scratch, kind, child);
    for (const std::string& write : writes)
        r.output += write;
    r.writes = std::move(writes);
    return r;
}

// Writes a FIFO case's chunks one at a time. After each, the report must
// hold that chunk's part of the expected output, at once, while the
// program still waits for the rest of the file.
testing::AssertionResult feed_fifo(const scratch_folder& scratch, const std::string& input,
                                   const std::string& expected_parts)
{
    using namespace std::chrono;
    // The program opens the FIFO once it runs: until then a writer can't.
    int fd = -1;
    for (auto deadline = steady_clock::now() + seconds(30); fd < 0 && steady_clock::now() < deadline;) {
        fd = ::open(scratch.sequence_file().c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            std::this_thread::sleep_for(milliseconds(10));
    }
    if (fd < 0)
        return testing::AssertionFailure() << "the program never opened the FIFO";
    ::fcntl(fd, F_SETFL, 0);
    std::stringstream chunks(input), parts(expected_parts);
    std::string chunk, part, expected;
    testing::AssertionResult result = testing::AssertionSuccess();
    for (int n = 1; std::getline(chunks, chunk, chunk_end); ++n) {
        std::getline(parts, part, chunk_end);
        expected += part;
        if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size()))
            return testing::AssertionFailure() << "writing chunk " << n << " failed (" << std::strerror(errno)
                                               << "): the program no longer reads the file";
        // A chunk that completes no line must bring no output: give the
        // program a moment to show that it waits.
        std::this_thread::sleep_for(milliseconds(part.empty() ? 200 : 0));
        std::string so_far = read_all(scratch.root / "stdout");
        for (auto deadline = steady_clock::now() + seconds(10); so_far != expected && steady_clock::now() < deadline;) {
            std::this_thread::sleep_for(milliseconds(10));
            so_far = read_all(scratch.root / "stdout");
        }
        if (so_far != expected && result) {
            result = testing::AssertionFailure() << "after chunk " << n << ", while the file was still open: "
                                                 << same_bytes(so_far, expected).message();
        }
    }
    ::close(fd);
    return result;
}

// Sets up the case's sequence file; false with a message when it can't be done here.
bool place_sequence_file(const scratch_folder& scratch, const run_case& c, std::string& why_not)
{
    const fs::path file = scratch.sequence_file();
    if (preloaded(c.kind) && fail_read_library.empty()) {
        why_not = "a read is made to fail only in a program run directly, by a library preloaded into it";
        return false;
    }
    if (c.kind == setting::allocations_fail && fail_allocation_library.empty()) {
        why_not = "an allocation is made to fail only in a program run directly, without the sanitizers";
        return false;
    }
    if (c.kind == setting::memory_limit && (sanitized || !run_with.empty())) {
        why_not = "the sanitizers, qemu and another glibc's loader need more memory than the case's limit";
        return false;
    }
    if (as_other_user(c.kind) && running_as_root() && !under_wine() && ::access("/usr/bin/setpriv", X_OK) != 0) {
        why_not = "running as root without setpriv, so every file can be written and read";
        return false;
    }
    // A folder that the command that runs the program names (a root's
    // libraries) can't be copied for that user as the program is.
    if (as_other_user(c.kind) && running_as_root() && !under_wine()) {
        std::error_code ignored;
        for (const std::string& word : run_with)
            if (fs::path(word).is_absolute() && fs::is_directory(word, ignored) && !other_user_reaches(word)) {
                why_not = "as root, the case runs the program as user " + std::to_string(other_user) +
                          ", who can't enter " + word + ", which it runs with";
                return false;
            }
    }
    if (c.kind == setting::no_file || c.kind == setting::no_file_write_error) {
        fs::create_directories(scratch.drive_m());
        return true;
    }
    fs::create_directories(file.parent_path());
    switch (c.kind) {
    case setting::folder:
        fs::create_directory(file);
        return true;
    case setting::read_error:
        // Opens like any file; reading offset 0 of a process's own memory fails with EIO.
        fs::create_symlink("/proc/self/mem", file);
        return true;
    case setting::unreadable:
        write_all(file, c.input);
        fs::permissions(file, fs::perms::none);
        return true;
    case setting::read_only:
        write_all(file, c.input);
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // Wine runs as this user, so as root the file must be one that root
        // can't write either.
        if (under_wine() && running_as_root() && !set_immutable(file, true)) {
            why_not = "running as root, and the file can't be made immutable here";
            return false;
        }
        return true;
    case setting::fifo:
    case setting::fifo_write_error:
        if (::mkfifo(file.c_str(), 0644) != 0) {
            why_not = "mkfifo failed";
            return false;
        }
        return true;
    default:
        write_all(file, c.input);
        return true;
    }
}

// A word that fills the text layer's read block but for its last byte.
const std::size_t block = teksti_voog::ploki_suurus;
const std::string long_word(block - 1, 'w');

// Two lines, then one that the end of the first read block cuts off.
const std::string before_the_cut = "a 1\nb -2\nc 5 ";
const std::string cut_line = "c 5 " + std::string(block - before_the_cut.size(), 'w');

// A positive run of n elements, then one that breaks it: the fault is at n.
run_case fault_at(std::size_t n)
{
    std::string line = "p", elements;
    for (std::size_t i = 0; i < n; ++i) {
        line += " 1";
        elements += "1\n";
    }
    line += " -1";
    return {"fault_at_" + std::to_string(n), line + "\n",
            line + "\np\n" + elements + "-1\nPOSNEG=0\nRikke koht = " + std::to_string(n) + "\n", 0};
}

// A line of 16 Mi elements under the memory limit: its echo and name are
// out before its sequence runs out of memory, and the run ends there.
run_case line_too_long_for_memory()
{
    std::string line = "b";
    for (std::size_t i = 0; i < (std::size_t(16) << 20); ++i)
        line += " 1";
    return {"line_too_long_for_memory", "a 1\n" + line + "\nc 2\n", "a 1\na\n1\nPOSNEG=1\n" + line + "\nb\n", 2,
            setting::memory_limit};
}

// What --help prints: on Windows it names the file by its Windows path, and
// takes /? too; there the README tells more, elsewhere the man page.
std::string usage(bool windows)
{
    return "Usage: posneg\n"s +
           (windows ? "       posneg --help | -h | /?\n" : "       posneg --help | -h\n") +
           "       posneg --version\n"
           "\n"
           "Checks the integer sequences of the sequence file for a constant sign.\n"
           "Each line of the file is a name word and integers. For each line posneg\n"
           "prints the line, the name word and the integers, one a line, then\n"
           "POSNEG=1 when all are above 0, POSNEG=-1 when all are below 0, else\n"
           "POSNEG=0 and \"Rikke koht = \" (fault position) with the 0-based index\n"
           "of the first integer that breaks the sign.\n"
           "\n"
           "The sequence file:\n"s +
           (windows ? "  M:\\Quorvel\\Trimbo\\Kodukad\\Selvadra.txt\n"
                    : "  M:/Quorvel/Trimbo/Kodukad/Selvadra.txt, in the folder that posneg\n"
                      "  is started in (its folder M: stands for drive M:)\n") +
           "\n"
           "Options:\n" +
           (windows ? "  -h, --help, /?  print this help and exit\n" : "  -h, --help      print this help and exit\n") +
           "  --version       print the version and exit\n"
           "\n"
           "Exit status:\n"
           "  0   the file was read to its end and the whole report was written\n"
           "  1   the file can't be opened: the report is \"Faili ei saa avada.\"\n"
           "  2   a read error, a line too long for memory, or a failed write:\n"
           "      the report is incomplete\n"
           "  64  an argument that posneg does not take\n"
           "\n"
           "More: " +
           (windows ? "README.txt, in posneg.exe's folder\n" : "man posneg\n");
}

// The project's version and LICENSE's copyright line, from the build.
const std::string version_text = "posneg " POSNEG_VERSION "\n" POSNEG_COPYRIGHT ". MIT License, with no warranty.\n";

// The usage on Linux up to the file's place, which is made as it is written:
// what stands when an allocation there fails.
std::string usage_up_to_the_files_place()
{
    const std::string heading = "The sequence file:\n";
    const std::string whole = usage(false);
    return whole.substr(0, whole.find(heading) + heading.size());
}

// What an argument that posneg does not take brings: no report, one line on
// standard error, and a status of its own.
run_case refused(const std::string& name, std::vector<std::string> args, const std::string& message)
{
    return {name, "a 1\n", "", 64, setting::file, std::move(args), "posneg: " + message + "; see 'posneg --help'\n"};
}

// Refused on both, but for another reason on Windows, where /? asks for the usage.
run_case refused_on_linux(const std::string& name, std::vector<std::string> args, const std::string& message,
                          const std::string& windows_message)
{
    run_case c = refused(name, std::move(args), message);
    c.on_windows = outcome{"", 64, "posneg: " + windows_message + "; see 'posneg --help'\n"};
    return c;
}

// The example that ships, and its report.
const std::string example_input = "mix 3 5 -2\npositiivne 1 2 3\nnegatiivne -4 -8 -15\nnull 0 5 5\nvahelduv 9 -9\n";
const std::string example_report = "mix 3 5 -2\nmix\n3\n5\n-2\nPOSNEG=0\nRikke koht = 2\n"
                                   "positiivne 1 2 3\npositiivne\n1\n2\n3\nPOSNEG=1\n"
                                   "negatiivne -4 -8 -15\nnegatiivne\n-4\n-8\n-15\nPOSNEG=-1\n"
                                   "null 0 5 5\nnull\n0\n5\n5\nPOSNEG=0\nRikke koht = 0\n"
                                   "vahelduv 9 -9\nvahelduv\n9\n-9\nPOSNEG=0\nRikke koht = 1\n";

const std::vector<run_case> cases = {
    // The run and the report
    {"bundled_example", example_input, example_report, 0},
    {"road_of_one_line", "mix 3 5 -2\n",
     "mix 3 5 -2\nmix\n3\n5\n-2\nPOSNEG=0\nRikke koht = 2\n", 0},
    {"cr_lf_reads_as_lf", "mix 3 5 -2\r\nabc 1\r\n\r\nx -1\r\n",
     "mix 3 5 -2\nmix\n3\n5\n-2\nPOSNEG=0\nRikke koht = 2\n"
     "abc 1\nabc\n1\nPOSNEG=1\n"
     "\n\nPOSNEG=0\nRikke koht = 0\n"
     "x -1\nx\n-1\nPOSNEG=-1\n", 0},
    // A CR not followed by LF is a byte of the line, and white space to the reader.
    {"lone_cr_is_kept", "p\r1 2\r\r\nq 3\r",
     "p\r1 2\r\np\n1\n2\nPOSNEG=1\nq 3\r\nq\n3\nPOSNEG=1\n", 0},
    // The CR falls on the last byte of a read block: its LF is in the next one.
    {"cr_lf_at_block_end", long_word + "\r\nk 1\r\n",
     long_word + "\n" + long_word + "\nPOSNEG=0\nRikke koht = 0\nk 1\nk\n1\nPOSNEG=1\n", 0},
    {"lone_cr_at_block_end", long_word + "\rx 1\n",
     long_word + "\rx 1\n" + long_word + "\nPOSNEG=0\nRikke koht = 0\n", 0},
    {"last_line_without_line_break", "a 1\nb -1 -2",
     "a 1\na\n1\nPOSNEG=1\nb -1 -2\nb\n-1\n-2\nPOSNEG=-1\n", 0},
    {"empty_file", "", "", 0},
    // A read that brings only a CR can't end the file: the next read tells.
    {"file_of_one_cr", "\r", "\r\n\nPOSNEG=0\nRikke koht = 0\n", 0},
    {"cr_after_the_last_lf", "a\n\r", "a\na\nPOSNEG=0\nRikke koht = 0\n\r\n\nPOSNEG=0\nRikke koht = 0\n", 0},
    // Byte 255 is no end of file, also as the first byte that a read brings.
    {"byte_255_first", "\xff 1\n", "\xff 1\n\xff\n1\nPOSNEG=1\n", 0},
    {"byte_255_first_of_a_block", long_word + "\n\xff 2\n",
     long_word + "\n" + long_word + "\nPOSNEG=0\nRikke koht = 0\n\xff 2\n\xff\n2\nPOSNEG=1\n", 0},
    // Each line's block is out before the next line has been written.
    {"fifo_each_block_at_once", "a 1 2\n\x1e" "b -1\n\x1e" "c 3 -3\n",
     "a 1 2\na\n1\n2\nPOSNEG=1\n\x1e" "b -1\nb\n-1\nPOSNEG=-1\n\x1e" "c 3 -3\nc\n3\n-3\nPOSNEG=0\nRikke koht = 1\n", 0,
     setting::fifo},
    // A read that brings a CR alone must read on to know what it is; at the end it stays.
    {"fifo_cr_by_itself", "a 1\n\x1e\r\x1e\nb\r\x1e" "2\r\n\r",
     "a 1\na\n1\nPOSNEG=1\n\x1e\x1e\n\nPOSNEG=0\nRikke koht = 0\n\x1e" "b\r2\nb\n2\nPOSNEG=1\n\x1e"
     "\r\n\nPOSNEG=0\nRikke koht = 0\n", 0, setting::fifo},
    {"interrupted_first_read", "a 1\nb -2\n", "a 1\na\n1\nPOSNEG=1\nb -2\nb\n-2\nPOSNEG=-1\n", 0,
     setting::interrupted_read},
    // Ctrl-Z ends a text file on Windows, wherever it stands.
    {"ctrl_z_ends_the_file", "a 1\nb 2\x1a" "3\nc 4\n",
     "a 1\na\n1\nPOSNEG=1\nb 2\nb\n2\nPOSNEG=1\n", 0},
    {"ctrl_z_first", "\x1a a 1\n", "", 0},
    {"ctrl_z_after_final_cr_lf", "a 1\r\nb -1\r\n\x1a", "a 1\na\n1\nPOSNEG=1\nb -1\nb\n-1\nPOSNEG=-1\n", 0},
    {"ctrl_z_after_cr", "a 1\r\x1a\n", "a 1\r\na\n1\nPOSNEG=1\n", 0},
    // At the end of one read block, and as the first byte of the next.
    {"ctrl_z_at_block_end", long_word + "\x1a" "b 1\n", long_word + "\n" + long_word + "\nPOSNEG=0\nRikke koht = 0\n", 0},
    {"cr_then_ctrl_z_across_blocks", long_word + "\r\x1a\nb 1\n",
     long_word + "\r\n" + long_word + "\nPOSNEG=0\nRikke koht = 0\n", 0},
    // After the Ctrl-Z the file is not read again: a second read would fail here.
    {"nothing_read_after_ctrl_z", "a 1\n\x1a" "b 2\n", "a 1\na\n1\nPOSNEG=1\n", 0, setting::later_read_error},
    {"empty_and_blank_lines", "a 1\n\n \t \nb 2\n",
     "a 1\na\n1\nPOSNEG=1\n"
     "\n\nPOSNEG=0\nRikke koht = 0\n"
     " \t \n\nPOSNEG=0\nRikke koht = 0\n"
     "b 2\nb\n2\nPOSNEG=1\n", 0},

    // Reading a line
    {"white_space_between_items", "\tabc  1\t2\v3\f4\r5 6\n",
     "\tabc  1\t2\v3\f4\r5 6\nabc\n1\n2\n3\n4\n5\n6\nPOSNEG=1\n", 0},
    {"name_word_alone", "abc\nabc  \t\n",
     "abc\nabc\nPOSNEG=0\nRikke koht = 0\nabc  \t\nabc\nPOSNEG=0\nRikke koht = 0\n", 0},
    {"name_word_of_digits_or_sign", "12 3 4\n-5 6\n",
     "12 3 4\n12\n3\n4\nPOSNEG=1\n-5 6\n-5\n6\nPOSNEG=1\n", 0},
    {"signs_and_leading_zeros", "abc +5 -5 007 -0\n",
     "abc +5 -5 007 -0\nabc\n5\n-5\n7\n0\nPOSNEG=0\nRikke koht = 1\n", 0},
    {"ends_of_the_range", "a 2147483647 -2147483648\nb -2147483648 -1\nc 1 2147483647\n",
     "a 2147483647 -2147483648\na\n2147483647\n-2147483648\nPOSNEG=0\nRikke koht = 1\n"
     "b -2147483648 -1\nb\n-2147483648\n-1\nPOSNEG=-1\n"
     "c 1 2147483647\nc\n1\n2147483647\nPOSNEG=1\n", 0},
    // The same ends after other elements: each is read by the same rule.
    {"ends_of_the_range_inside_a_run", "a 5 2147483647 2147483648 1\nb -5 -2147483648 -2147483649 -1\n",
     "a 5 2147483647 2147483648 1\na\n5\n2147483647\nPOSNEG=1\n"
     "b -5 -2147483648 -2147483649 -1\nb\n-5\n-2147483648\nPOSNEG=-1\n", 0},
    // An integer out of range ends the sequence without being part of it.
    {"out_of_range_ends_the_sequence", "a 2147483648 5\nb 7 -2147483649 -1\nc 1 99999999999999999999\n",
     "a 2147483648 5\na\nPOSNEG=0\nRikke koht = 0\n"
     "b 7 -2147483649 -1\nb\n7\nPOSNEG=1\n"
     "c 1 99999999999999999999\nc\n1\nPOSNEG=1\n", 0},
    {"glued_integers", "abc 5-3 4+4\n",
     "abc 5-3 4+4\nabc\n5\n-3\n4\n4\nPOSNEG=0\nRikke koht = 1\n", 0},
    {"non_digit_ends_the_sequence", "a 1 x 3\nb 12ab\nc -1.5\nd 1,5\ne 0x10\nf x\ng 4 - 5\n",
     "a 1 x 3\na\n1\nPOSNEG=1\n"
     "b 12ab\nb\n12\nPOSNEG=1\n"
     "c -1.5\nc\n-1\nPOSNEG=-1\n"
     "d 1,5\nd\n1\nPOSNEG=1\n"
     "e 0x10\ne\n0\nPOSNEG=0\nRikke koht = 0\n"
     "f x\nf\nPOSNEG=0\nRikke koht = 0\n"
     "g 4 - 5\ng\n4\nPOSNEG=1\n", 0},
    {"trailing_blanks_add_nothing", "abc 1 2 3 \t\n",
     "abc 1 2 3 \t\nabc\n1\n2\n3\nPOSNEG=1\n", 0},
    // NUL ends an integer like any other non-digit; bytes 128 to 255 are never white space.
    // A control byte is part of its word: after 1 it ends the sequence, as a letter would.
    {"control_bytes_are_no_white_space", "n\x01\x1f 1\x1c 2\n", "n\x01\x1f 1\x1c 2\nn\x01\x1f\n1\nPOSNEG=1\n", 0},
    {"bytes_echoed_unchanged", "n\xe4\xf5 1\0 2\n\xff\x80 -3\x7f\n"s,
     "n\xe4\xf5 1\0 2\nn\xe4\xf5\n1\nPOSNEG=1\n\xff\x80 -3\x7f\n\xff\x80\n-3\nPOSNEG=-1\n"s, 0},

    // The sign check
    {"sign_check", "p 1 2 3\nn -1 -2 -3\ns 7\nt -7\nz 3 0 5\nw -3 0 -5\nf 4 -1 -1 -1\nl 4 4 4 -4\n",
     "p 1 2 3\np\n1\n2\n3\nPOSNEG=1\n"
     "n -1 -2 -3\nn\n-1\n-2\n-3\nPOSNEG=-1\n"
     "s 7\ns\n7\nPOSNEG=1\n"
     "t -7\nt\n-7\nPOSNEG=-1\n"
     "z 3 0 5\nz\n3\n0\n5\nPOSNEG=0\nRikke koht = 1\n"
     "w -3 0 -5\nw\n-3\n0\n-5\nPOSNEG=0\nRikke koht = 1\n"
     "f 4 -1 -1 -1\nf\n4\n-1\n-1\n-1\nPOSNEG=0\nRikke koht = 1\n"
     "l 4 4 4 -4\nl\n4\n4\n4\n-4\nPOSNEG=0\nRikke koht = 3\n", 0},
    // Each fault line shows its own line's position, also after a leading 0.
    {"fault_position_per_line", "a 3 5 -2\nb 1 2 3\nc 9 -9\nd 0 5 5\ne 1 -1\nf\n",
     "a 3 5 -2\na\n3\n5\n-2\nPOSNEG=0\nRikke koht = 2\n"
     "b 1 2 3\nb\n1\n2\n3\nPOSNEG=1\n"
     "c 9 -9\nc\n9\n-9\nPOSNEG=0\nRikke koht = 1\n"
     "d 0 5 5\nd\n0\n5\n5\nPOSNEG=0\nRikke koht = 0\n"
     "e 1 -1\ne\n1\n-1\nPOSNEG=0\nRikke koht = 1\n"
     "f\nf\nPOSNEG=0\nRikke koht = 0\n", 0},
    // Positions past what two decimal digits, or 16 bits, can hold.
    fault_at(100),
    fault_at(65536),

    // Faults
    {"no_file", "", "Faili ei saa avada.\n", 1, setting::no_file},
    {"folder_at_the_path", "", "Faili ei saa avada.\n", 1, setting::folder},
    {"unreadable_file", "a 1\n", "Faili ei saa avada.\n", 1, setting::unreadable},
    // Opened for reading only: a user who may not write the file reads it.
    {"read_only_file", "a 1\n", "a 1\na\n1\nPOSNEG=1\n", 0, setting::read_only},
    {"read_error", "", "", 2, setting::read_error},
    // The lines read before the error keep their blocks, and so does the line in progress.
    {"read_error_after_some_lines", before_the_cut + std::string(block, 'w') + " 6\nd 7\n",
     "a 1\na\n1\nPOSNEG=1\nb -2\nb\n-2\nPOSNEG=-1\n" + cut_line + "\nc\n5\nPOSNEG=1\n", 2,
     setting::later_read_error},
    {"write_error", "a 1\nb 2\n", "", 2, setting::write_error},
    // Made when its case runs: the case's 32 MiB are too many to build for every other case.
    {"line_too_long_for_memory", "", "", 2, setting::memory_limit},
    // After a failed write the program reads on to the end of the file.
    {"reads_to_the_end_after_a_write_error", "a 1\n\x1e" "b 2\n\x1e" "c 3\n", "\x1e\x1e", 2,
     setting::fifo_write_error},
    {"standard_output_closed", "a 1\nb 2\n", "", 2, setting::stdout_closed},
    // Standard output does not hold "Faili ei saa avada." then, so 1 would say too much.
    {"no_file_write_error", "", "", 2, setting::no_file_write_error},
    // Each allocation of the run in turn fails, before the file is opened and
    // after: the report so far stands, and the status says it is incomplete.
    {"each_allocation_failing", example_input, example_report, 0, setting::allocations_fail},
    // The file may take the number of a closed stream.
    {"standard_input_closed", "a 1\nb -2 3\n", "a 1\na\n1\nPOSNEG=1\nb -2 3\nb\n-2\n3\nPOSNEG=0\nRikke koht = 1\n", 0,
     setting::stdin_closed},
    // As other Unix tools: SIGPIPE ends it, and a shell shows 128 + 13.
    {"pipe_closed_by_its_reader", "a 1\n", "", 141, setting::closed_pipe},
    {"each_report_line_written_by_itself", "a 1 -2\nb\n", "a 1 -2\na\n1\n-2\nPOSNEG=0\nRikke koht = 1\nb\nb\nPOSNEG=0\nRikke koht = 0\n",
     0, setting::line_writes},

    // Arguments. The sequence file is there, so a report would show.
    {"help", "a 1\n", usage(false), 0, setting::file, {"--help"}, "", outcome{usage(true), 0}},
    // Asking for the usage reads no file, so a missing one is no fault.
    {"help_short_without_a_file", "", usage(false), 0, setting::no_file, {"-h"}, "", outcome{usage(true), 0}},
    // Windows programs take /? for help; elsewhere it is an operand like any other.
    {"slash_question_mark", "a 1\n", "", 64, setting::file, {"/?"},
     "posneg: unexpected argument '/?'; see 'posneg --help'\n", outcome{usage(true), 0}},
    {"help_write_error", "", "", 2, setting::write_error, {"--help"}},
    // The file's place is made as the usage reaches it: the lines before it stand.
    {"each_allocation_failing_in_help", "a 1\n", usage(false), 0, setting::allocations_fail, {"--help"}, "",
     std::nullopt, {"", usage_up_to_the_files_place()}},
    {"version", "a 1\n", version_text, 0, setting::file, {"--version"}},
    {"version_without_a_file", "", version_text, 0, setting::no_file, {"--version"}},
    {"version_write_error", "", "", 2, setting::write_error, {"--version"}},
    refused("unknown_long_option", {"--verbose"}, "unknown option '--verbose'"),
    refused("unknown_short_option", {"-v"}, "unknown option '-v'"),
    refused("option_with_a_value", {"--help=all"}, "unknown option '--help=all'"),
    // Options are taken whole, never by a part of them.
    refused("abbreviated_option", {"--vers"}, "unknown option '--vers'"),
    refused("operand", {"Selvadra.txt"}, "unexpected argument 'Selvadra.txt'"),
    refused("dash_alone", {"-"}, "unexpected argument '-'"),
    refused("empty_argument", {""}, "unexpected argument ''"),
    refused("extra_argument", {"--version", "--help"}, "extra argument '--help'"),
    refused("argument_after_an_operand", {"x", "--help"}, "unexpected argument 'x'"),
    // Two arguments in either order: the first decides, and a second is
    // refused however good the first, so none is read for a plain option.
    refused("help_then_version", {"--help", "--version"}, "extra argument '--version'"),
    refused("help_then_operand", {"--help", "x"}, "extra argument 'x'"),
    refused("help_then_unknown_option", {"--help", "--verbose"}, "extra argument '--verbose'"),
    refused("unknown_option_then_help", {"--verbose", "--help"}, "unknown option '--verbose'"),
    refused("help_short_then_help", {"-h", "--help"}, "extra argument '--help'"),
    refused("help_then_help_short", {"--help", "-h"}, "extra argument '-h'"),
    refused("help_short_then_operand", {"-h", "x"}, "extra argument 'x'"),
    refused("operand_then_help_short", {"x", "-h"}, "unexpected argument 'x'"),
    refused("help_short_then_unknown_option", {"-h", "-v"}, "extra argument '-v'"),
    refused("unknown_option_then_help_short", {"-v", "-h"}, "unknown option '-v'"),
    refused("version_then_help_short", {"--version", "-h"}, "extra argument '-h'"),
    refused("help_short_then_version", {"-h", "--version"}, "extra argument '--version'"),
    refused("version_then_operand", {"--version", "x"}, "extra argument 'x'"),
    refused("operand_then_version", {"x", "--version"}, "unexpected argument 'x'"),
    refused("version_then_unknown_option", {"--version", "--vers"}, "extra argument '--vers'"),
    refused("unknown_option_then_version", {"--vers", "--version"}, "unknown option '--vers'"),
    // posneg.exe takes /? as --help; elsewhere it is an operand.
    refused_on_linux("slash_question_mark_then_operand", {"/?", "x"}, "unexpected argument '/?'", "extra argument 'x'"),
    refused("operand_then_slash_question_mark", {"x", "/?"}, "unexpected argument 'x'"),
    refused_on_linux("slash_question_mark_then_version", {"/?", "--version"}, "unexpected argument '/?'",
                     "extra argument '--version'"),
    refused("version_then_slash_question_mark", {"--version", "/?"}, "extra argument '/?'"),
    refused_on_linux("slash_question_mark_then_unknown_option", {"/?", "--verbose"}, "unexpected argument '/?'",
                     "extra argument '--verbose'"),
    refused("unknown_option_then_slash_question_mark", {"--verbose", "/?"}, "unknown option '--verbose'"),
    // The status tells what was refused, also when the message can't be written.
    {"refused_without_standard_error", "a 1\n", "", 64, setting::errors_full, {"--verbose"}},
};

class table : public testing::TestWithParam<run_case> {};

TEST_P(table, output_and_status)
{
    run_case c = GetParam();
    if (c.kind == setting::memory_limit)
        c = line_too_long_for_memory();
    if (under_wine() && linux_only(c.kind))
        GTEST_SKIP() << "a case of Linux programs only, which Wine can't set up";
    // The example that ships must give the report that this case expects.
    if (c.name == "bundled_example" && !example_file.empty()) {
        ASSERT_TRUE(fs::is_regular_file(example_file)) << example_file;
        c.input = read_all(example_file);
    }
    scratch_folder scratch;
    std::string why_not;
    if (!place_sequence_file(scratch, c, why_not))
        GTEST_SKIP() << why_not;

    outcome expected{c.output, c.status, c.errors};
    if (under_wine()) {
        expected = c.on_windows.value_or(expected);
        expected.output = as_windows_text(expected.output);
        expected.errors = as_windows_text(expected.errors);
    }
    if (c.kind == setting::allocations_fail) {
        // Each allocation in turn fails, and every one after it, until a run
        // makes fewer: that run is the case's whole outcome.
        const std::vector<std::string>& stands = c.stands_at_allocations;
        std::string last_failed_output;
        for (failing_allocation = 1; failing_allocation < 10000; ++failing_allocation) {
            const run_result r = run_program(scratch, c.kind, program, false, c.args);
            if (r.status == expected.status && r.output == expected.output)
                break;
            const bool whole_lines = r.output.empty() || r.output.back() == '\n';
            const bool where_it_stands =
                stands.empty() ? whole_lines && expected.output.compare(0, r.output.size(), r.output) == 0
                               : std::find(stands.begin(), stands.end(), r.output) != stands.end();
            ASSERT_TRUE(r.status == 2 && r.errors.empty() && where_it_stands)
                << "allocation " << failing_allocation << " failing: status " << r.status << ", standard error '"
                << shown(r.errors) << "', the report so far: " << shown(r.output);
            last_failed_output = r.output;
        }
        EXPECT_TRUE(failing_allocation > 1 && failing_allocation < 10000)
            << "allocations failed: " << failing_allocation - 1 << ", where the run makes a few";
        // What was written before the last allocation is not lost with it.
        if (!stands.empty()) {
            EXPECT_TRUE(same_bytes(last_failed_output, stands.back()));
        }
        return;
    }
    run_result r;
    if (fed_fifo(c.kind)) {
        // Linux only, so no Windows line ends.
        const pid_t child = start_program(scratch, c.kind, program, false, c.args);
        EXPECT_TRUE(feed_fifo(scratch, c.input, expected.output));
        r = finish_program(scratch, c.kind, child);
        expected.output.erase(std::remove(expected.output.begin(), expected.output.end(), chunk_end),
                              expected.output.end());
    } else {
        r = run_program(scratch, c.kind, program, under_wine(), c.args);
        // Wine itself can fail a run on a loaded machine: status 1 without a
        // word (posneg's status 1 always says why), or ld.so's assertion as
        // the process ends. posneg is deterministic: such a run is made once
        // more, and a second failure counts.
        const bool wine_failed = (r.status == 1 && r.output.empty() && r.errors.empty()) ||
                                 r.errors.find("Inconsistency detected by ld.so") != std::string::npos;
        if (under_wine() && wine_failed) {
            std::printf("Wine failed the run with status %d and '%s': run again\n", r.status, shown(r.errors).c_str());
            r = run_program(scratch, c.kind, program, true, c.args);
        }
    }
    EXPECT_TRUE(same_bytes(r.output, expected.output));
    EXPECT_EQ(r.status, expected.status);
    EXPECT_TRUE(same_bytes(r.errors, expected.errors)) << "on standard error";
    if (c.kind == setting::line_writes) {
        for (const std::string& write : r.writes)
            EXPECT_TRUE(std::count(write.begin(), write.end(), '\n') == 1 && write.back() == '\n')
                << "one write, one report line: " << shown(write);
        EXPECT_FALSE(r.writes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(posneg, table, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<run_case>& info) { return info.param.name; });

// Large inputs: their output is checked whole, not only that they end.

void expect_report(const std::string& input, const std::string& output)
{
    scratch_folder scratch;
    scratch.write_sequence_file(input);
    const run_result r = run_program(scratch, setting::file);
    EXPECT_TRUE(same_bytes(r.output, output));
    EXPECT_EQ(r.status, 0);
}

TEST(scale, line_of_64_mib)
{
    const std::size_t count = std::size_t(32) << 20;
    std::string input = "pikk";
    std::string output;
    input.reserve(2 * count + 6);
    output.reserve(4 * count + 64);
    std::string elements;
    elements.reserve(2 * count);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const char digit = static_cast<char>('1' + i % 9);
        input += ' ';
        input += digit;
        elements += digit;
        elements += '\n';
    }
    input += " -1";
    elements += "-1\n";
    output = input + "\npikk\n" + elements + "POSNEG=0\nRikke koht = " + std::to_string(count - 1) + "\n";
    input += '\n';
    expect_report(input, output);
}

TEST(scale, million_lines)
{
    const std::string lines[] = {"a 1 2 3\n", "b -1 -2\n", "c 3 5 -2\n", "d 0 1\n"};
    const std::string blocks[] = {
        "a 1 2 3\na\n1\n2\n3\nPOSNEG=1\n",
        "b -1 -2\nb\n-1\n-2\nPOSNEG=-1\n",
        "c 3 5 -2\nc\n3\n5\n-2\nPOSNEG=0\nRikke koht = 2\n",
        "d 0 1\nd\n0\n1\nPOSNEG=0\nRikke koht = 0\n",
    };
    std::string input, output;
    for (int i = 0; i < 1000000; ++i) {
        input += lines[i % 4];
        output += blocks[i % 4];
    }
    expect_report(input, output);
}

// A sequence file over 2 GiB, for a 32-bit program: it opens, which takes
// large-file support (without it the report is "Faili ei saa avada."), and
// the first line's block comes out. The rest of the file is a hole: one
// line of 2 GiB of NUL bytes, more than a 32-bit program's string can
// hold, so the run then ends with status 2, the report so far standing.
TEST(large_file, first_block_of_a_file_over_2_gib)
{
    scratch_folder scratch;
    scratch.write_sequence_file("a 1 -2\n");
    fs::resize_file(scratch.sequence_file(), (std::uintmax_t(2) << 30) + 4096);
    const run_result r = run_program(scratch, setting::file);
    EXPECT_TRUE(same_bytes(r.output, "a 1 -2\na\n1\n-2\nPOSNEG=0\nRikke koht = 1\n"));
    EXPECT_EQ(r.status, 2);
}

// The differential test: generated sequence files, each run by the Linux
// program and by another build, posneg.exe under Wine or a Linux build with
// another standard library, which must print the same report.

using random_bits = std::mt19937_64;

std::size_t pick(random_bits& random, std::size_t count)
{
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

template <std::size_t n>
const char* pick(random_bits& random, const char* const (&choices)[n])
{
    return choices[pick(random, n)];
}

std::string digits(random_bits& random, std::size_t count)
{
    std::string run;
    for (std::size_t i = 0; i < count; ++i)
        run += static_cast<char>('0' + pick(random, 10));
    return run;
}

// A number as it may stand on a line: often plain, often at or past the
// ends of the 32-bit range, at times with leading zeros, a sign alone or a tail.
std::string number(random_bits& random)
{
    static const char* const edges[] = {"2147483647", "2147483648", "-2147483648", "-2147483649",
                                        "0", "-0", "+0", "007", "-007", "4294967296",
                                        "99999999999999999999", "-", "+", "1.5", "1,5", "0x10", "5-3"};
    switch (pick(random, 4)) {
    case 0:
        return pick(random, edges);
    case 1:
        return digits(random, 1 + pick(random, 12));
    default: {
        const char* const sign = pick(random, {"", "", "-", "+"});
        return sign + std::to_string(1 + pick(random, 1000));
    }
    }
}

// Raw bytes: every kind of byte the reader tells apart, in runs.
std::string raw_file(random_bits& random)
{
    static const char* const pieces[] = {" ", "\t", "\v", "\f", "\r", "\n", "\r\n", "\r\r\n", "\n\n",
                                         "\r\r", "-", "+", "abc", "x", ".", ",", "\x1a"};
    const std::size_t length = pick(random, 400);
    std::string bytes;
    while (bytes.size() < length) {
        switch (pick(random, 8)) {
        case 0:
            bytes += static_cast<char>(pick(random, 256)); // any byte: NUL, controls, 128 to 255
            break;
        case 1:
            bytes += static_cast<char>(128 + pick(random, 128));
            break;
        case 2:
        case 3:
            bytes += number(random);
            break;
        default: {
            const char* const piece = pick(random, pieces);
            // A Ctrl-Z ends the file: keep it rare, so that most files run on.
            if (std::strcmp(piece, "\x1a") != 0 || pick(random, 4) == 0)
                bytes += piece;
        }
        }
    }
    return bytes;
}

// Lines of a name word and integers, with random separators and line ends.
std::string lines_file(random_bits& random)
{
    static const char* const separators[] = {" ", " ", " ", "  ", "\t", "\v", "\f", "\r", " \t"};
    static const char* const names[] = {"abc", "mix", "12", "-5", "n\xe4\xf5", "\xff\x80", "x_1", "a\x01b"};
    static const char* const line_ends[] = {"\n", "\n", "\r\n", "\r\n", "\r", " \n", "\t\r\n"};
    std::string text;
    const std::size_t lines = pick(random, 12);
    for (std::size_t line = 0; line < lines; ++line) {
        if (pick(random, 4) == 0)
            text += pick(random, separators);
        text += pick(random, names);
        for (std::size_t count = pick(random, 9); count > 0; --count) {
            text += pick(random, separators);
            text += number(random);
        }
        if (line + 1 < lines || pick(random, 2) == 0)
            text += pick(random, line_ends);
    }
    if (pick(random, 20) == 0)
        text.insert(pick(random, text.size() + 1), 1, '\x1a');
    return text;
}

// The Linux program's report, as the compared build must print it.
std::string expected_report(const run_result& reference)
{
    return under_wine() ? as_windows_text(reference.output) : reference.output;
}

struct differential_runs {
    run_result reference; // the Linux program
    run_result compared;  // --program, under Wine when --wine is given

    bool same() const
    {
        return compared.output == expected_report(reference) && compared.status == reference.status &&
               reference.errors.empty() && compared.errors.empty();
    }
};

differential_runs run_both(const scratch_folder& scratch)
{
    return {run_program(scratch, setting::file, linux_program, false), run_program(scratch, setting::file)};
}

std::string described(const differential_runs& runs)
{
    return "status " + std::to_string(runs.reference.status) + " from the Linux program, " +
           std::to_string(runs.compared.status) + " from the compared build\n  standard error of the Linux program: " +
           shown(runs.reference.errors) + "\n  standard error of the compared build: " + shown(runs.compared.errors) +
           "\n  " + same_bytes(runs.compared.output, expected_report(runs.reference)).message() +
           " (actual: the compared build, expected: the Linux program's report)";
}

TEST(differential, same_report_from_two_builds)
{
    if (linux_program.empty())
        GTEST_SKIP() << "needs --linux-program";
    random_bits random(differential_seed);
    int failures = 0;
    int retried = 0;
    for (int index = 0; index < differential_count; ++index) {
        const std::string bytes = index % 2 ? lines_file(random) : raw_file(random);
        scratch_folder scratch;
        scratch.write_sequence_file(bytes);
        const differential_runs first = run_both(scratch);
        if (first.same())
            continue;
        // Both programs are deterministic, so a real difference shows again;
        // Wine itself can fail to start a program on a loaded machine.
        const differential_runs second = run_both(scratch);
        if (second.same()) {
            ++retried;
            std::printf("differential: file %d differed once, then not: %s\n", index, described(first).c_str());
            continue;
        }
        fs::create_directories(keep_folder);
        const fs::path kept = fs::absolute(keep_folder) /
                              ("seed-" + std::to_string(differential_seed) + "-file-" + std::to_string(index) + ".txt");
        write_all(kept, bytes);
        ADD_FAILURE() << "file " << index << " of seed " << differential_seed << ", kept as " << kept.string()
                      << "\n  bytes: " << shown(bytes) << "\n  " << described(second);
        if (++failures == 10)
            break;
    }
    std::printf("differential: %d files of seed %llu, %d differed, %d differed once and were run again\n",
                differential_count, static_cast<unsigned long long>(differential_seed), failures, retried);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // A FIFO case's program may end before it has read all: a failed write, no signal.
    ::signal(SIGPIPE, SIG_IGN);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t equals = arg.find('=');
        const std::string flag = arg.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : arg.substr(equals + 1);
        if (flag == "--program")
            program = fs::absolute(value).string();
        else if (flag == "--wine")
            wine = value;
        else if (flag == "--wineprefix")
            wineprefix = fs::absolute(value).string();
        else if (flag == "--run-with")
            run_with.push_back(value);
        else if (flag == "--sanitized")
            sanitized = true;
        else if (flag == "--fail-read-library")
            fail_read_library = fs::absolute(value).string();
        else if (flag == "--fail-allocation-library")
            fail_allocation_library = fs::absolute(value).string();
        else if (flag == "--example")
            example_file = fs::absolute(value).string();
        else if (flag == "--linux-program")
            linux_program = fs::absolute(value).string();
        else if (flag == "--count")
            differential_count = std::stoi(value);
        else if (flag == "--keep")
            keep_folder = value;
    }
    // A longer or other differential run, without building anew.
    if (const char* seed = std::getenv("POSNEG_DIFFERENTIAL_SEED"))
        differential_seed = std::stoull(seed);
    if (const char* scale = std::getenv("POSNEG_DIFFERENTIAL_SCALE"))
        differential_count *= std::stoi(scale);
    if (program.empty() && !GTEST_FLAG_GET(list_tests)) {
        std::fprintf(stderr, "usage: posneg_test --program=PATH [--wine=WINE --wineprefix=DIR] [--run-with=WORD...]\n"
                             "         [--fail-read-library=LIB] [--fail-allocation-library=LIB] [--example=FILE]\n"
                             "         [--linux-program=PATH --count=N --keep=DIR]\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
