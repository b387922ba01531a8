// Measures posneg against the floor of a report flushed line by line, and
// its peak memory against what it must hold at once. Prints its figures.
//
//   posneg_bench --program=POSNEG --floor=POSNEG_FLOOR --work=DIR [--compare=NAME=POSNEG...] [--quick]
//
// Each --compare names another build of the program, such as the release's
// hardened one, run in the same pairs: its figures show what it costs.

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Starts each program as a child process and turns its wall time, peak memory and exit status into
// figures. main generates the inputs, gives each a folder of its own, and first lets posneg write
// the report that the floor replays, so that run must come before the timed pairs. Each pair gives
// a ratio, and the medians of the ratios are printed. The memory runs follow, on one very long
// line and on two files of different length. A run with a nonzero status makes the exit status 1;
// the figures themselves have no say in it.
struct run_figures {
    double seconds;
    double peak_mib;
    int status;
};

// Runs args in folder with standard output to out, timing it.
run_figures run(const std::vector<std::string>& args, const fs::path& folder, const std::string& out)
{
    // These pointers lead into the strings of args, which must stay unchanged until the child has
    // called execv.
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // Opened before the chdir, so that a relative out is still taken from the parent's working
        // directory. A failed setup ends the child with 126 and a failed exec with 127, so neither
        // passes for a status of 0.
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    // The time includes starting the process and its exit, for posneg and the floor alike.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Linux gives ru_maxrss in KiB, so 65536 becomes 64 MiB. A child ended by a signal has no exit
    // status and gets -1, which fails the callers' test for 0.
    return {elapsed.count(), usage.ru_maxrss / 1024.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// A scratch folder holding the sequence file at the program's built-in path.
fs::path place_input(const fs::path& work, const std::string& name, const std::string& bytes)
{
    const fs::path folder = work / name;
    // Off Windows "M:" is an ordinary folder name, found relative to the working directory; hence
    // run enters the returned folder before it starts the program.
    const fs::path file = folder / "M:/Quorvel/Trimbo/Kodukad/Selvadra.txt";
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a child opens it.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return folder;
}

// Lines of a name word and five integers; about a third break their sign.
std::string generate_lines(std::size_t count)
{
    // A fixed start makes every call produce the same lines: a larger count only adds lines after
    // those of a smaller one.
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    const auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The low bits of a generator modulo a power of two repeat after short periods, so the
        // upper 31 are used.
        return static_cast<std::uint32_t>(state >> 33);
    };
    std::string text;
    for (std::size_t line = 0; line < count; ++line) {
        const bool negative = next() % 2 == 0;
        const bool breaks = next() % 3 == 0;
        // From 1 to 4, never 0: the first element sets the sign that a later one breaks.
        const std::size_t break_at = 1 + next() % 4;
        text += "jada" + std::to_string(line);
        for (std::size_t i = 0; i < 5; ++i) {
            // At least 1, since a 0 would break the sign on a line meant to keep it.
            const long long magnitude = 1 + next() % 100000;
            // With negative set and break_at 2, elements 0, 1, 3 and 4 are below 0 and element 2
            // is above, so posneg reports position 2.
            const bool flip = breaks && i == break_at;
            text += ' ';
            text += std::to_string(negative != flip ? -magnitude : magnitude);
        }
        text += '\n';
    }
    return text;
}

// One line of single-digit elements, two bytes each.
std::string generate_long_line(std::size_t elements)
{
    std::string text = "pikk";
    // The text takes 2 * elements + 5 bytes, so it never has to grow and be copied.
    text.reserve(2 * elements + 8);
    for (std::size_t i = 0; i < elements; ++i) {
        text += ' ';
        // Digits run from 1 to 9 and skip 0, so the sign check must go through the whole line.
        text += static_cast<char>('1' + i % 9);
    }
    text += '\n';
    return text;
}

// Sorts its own copy, so the caller's order stays. The values must not be empty; seven give the
// one at index 3, and 1, 2, 4, 9 give 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string program, floor_program;
    std::vector<std::pair<std::string, std::string>> compared; // name, program
    fs::path work = "bench-work";
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        // Paths become absolute here because the child changes its folder before execv. A
        // --compare value is split at its first '=', so --compare=hard=/b/posneg gives the name
        // hard; an argument that fits no branch is ignored.
        const std::string arg = argv[i];
        if (arg.rfind("--program=", 0) == 0)
            program = fs::absolute(arg.substr(10)).string();
        else if (arg.rfind("--floor=", 0) == 0)
            floor_program = fs::absolute(arg.substr(8)).string();
        else if (arg.rfind("--work=", 0) == 0)
            work = fs::absolute(arg.substr(7));
        else if (arg.rfind("--compare=", 0) == 0 && arg.find('=', 10) != std::string::npos)
            compared.emplace_back(arg.substr(10, arg.find('=', 10) - 10),
                                  fs::absolute(arg.substr(arg.find('=', 10) + 1)).string());
        else if (arg == "--quick")
            quick = true;
    }
    if (program.empty() || floor_program.empty()) {
        std::fprintf(stderr, "usage: posneg_bench --program=POSNEG --floor=POSNEG_FLOOR --work=DIR [--compare=NAME=POSNEG...] [--quick]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // figures show as they come
    const std::size_t line_count = quick ? 2000 : 200000;
    const std::size_t long_elements = quick ? std::size_t(1) << 19 : std::size_t(32) << 20;
    const int pairs = quick ? 1 : 7;
    // Like the test scripts, it empties only a folder that it made, or an empty one.
    const fs::path marker = work / ".made-by-posneg-tests";
    if (fs::exists(work) && !(fs::is_directory(work) && (fs::is_empty(work) || fs::exists(marker)))) {
        std::fprintf(stderr, "refusing to empty %s: posneg_bench didn't make it\n", work.c_str());
        return 2;
    }
    fs::remove_all(work);
    fs::create_directories(work);
    // Made before any input, so that a run cut short leaves a folder that the next one may empty.
    std::ofstream{marker};
    bool ok = true;

    const fs::path lines = place_input(work, "lines", generate_lines(line_count));
    // Kept apart from out, which every timed run truncates while the floor still needs the report.
    const std::string report = (work / "report").string();
    ok &= run({program}, lines, report).status == 0;
    std::printf("posneg against the floor, %zu lines of a name and 5 integers, %d pairs:\n", line_count, pairs);
    for (const std::string& out : {(work / "out").string(), std::string("/dev/null")}) {
        std::vector<double> ratios, ours, floors;
        std::vector<std::vector<double>> compared_ratios(compared.size()), compared_costs(compared.size());
        for (int pair = 0; pair < pairs; ++pair) {
            const run_figures a = run({program}, lines, out);
            const run_figures b = run({floor_program, report}, lines, out);
            ok &= a.status == 0 && b.status == 0;
            // Divided within the pair, whose runs follow each other closely, so that a slow spell
            // of the machine tends to touch both sides.
            ratios.push_back(a.seconds / b.seconds);
            ours.push_back(a.seconds);
            floors.push_back(b.seconds);
            for (std::size_t i = 0; i < compared.size(); ++i) {
                const run_figures c = run({compared[i].second}, lines, out);
                ok &= c.status == 0;
                compared_ratios[i].push_back(c.seconds / b.seconds);
                compared_costs[i].push_back(c.seconds / a.seconds);
            }
        }
        const char* const target = out == "/dev/null" ? "/dev/null" : "a file";
        std::printf("  to %-10s posneg %.3f s, floor %.3f s, median ratio %.2f\n", target, median(ours),
                    median(floors), median(ratios));
        for (std::size_t i = 0; i < compared.size(); ++i)
            std::printf("  to %-10s %s / floor, median ratio %.2f; %s / posneg %.3f\n", target,
                        compared[i].first.c_str(), median(compared_ratios[i]), compared[i].first.c_str(),
                        median(compared_costs[i]));
    }

    // The inputs go straight to their files: a child's peak memory counts
    // what this process holds when it forks.
    const fs::path long_folder = place_input(work, "long", generate_long_line(long_elements));
    const double line_mib = (4.0 + 2.0 * static_cast<double>(long_elements)) / (1 << 20);
    // Eight bytes an element are two 32-bit integers: one in the sequence, one in the copy that
    // posneg takes by value. The full size gives 2 * 64 + 256 = 384 MiB, the quick one 2 * 1 + 4 =
    // 6 MiB.
    const double design_mib = 2 * line_mib + 8.0 * static_cast<double>(long_elements) / (1 << 20);
    const run_figures big = run({program}, long_folder, "/dev/null");
    ok &= big.status == 0;
    std::printf("peak memory on one line of %.0f MiB with %zu elements: %.1f MiB, %.2f x the %.1f MiB of\n"
                "  the line, its string stream copy, the sequence and the check's copy\n",
                line_mib, long_elements, big.peak_mib, big.peak_mib / design_mib, design_mib);

    // Five times the lines, each about as long as before: peaks close together show that memory
    // follows the longest line and not the length of the file.
    const fs::path more_lines = place_input(work, "more-lines", generate_lines(5 * line_count));
    const run_figures few = run({program}, lines, "/dev/null");
    const run_figures many = run({program}, more_lines, "/dev/null");
    ok &= few.status == 0 && many.status == 0;
    std::printf("peak memory on %zu lines: %.1f MiB; on %zu lines: %.1f MiB\n", line_count, few.peak_mib,
                5 * line_count, many.peak_mib);
    fs::remove_all(work);
    return ok ? 0 : 1;
}
