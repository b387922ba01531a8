// The floor for a report that is flushed line by line: replays a report
// with one write per line and does nothing else. The report is loaded with
// one read, so that the floor's time is its writes.
//
//   posneg_floor REPORT

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat report_stat;
    if (fd < 0 || ::fstat(fd, &report_stat) != 0)
        return 1;
    std::vector<char> report(static_cast<std::size_t>(report_stat.st_size));
    for (std::size_t loaded = 0; loaded < report.size();) {
        const ssize_t got = ::read(fd, report.data() + loaded, report.size() - loaded);
        if (got <= 0)
            return 1;
        loaded += static_cast<std::size_t>(got);
    }
    ::close(fd);

    const char* line = report.data();
    const char* const end = line + report.size();
    while (line < end) {
        const void* lf = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
        const char* next = lf ? static_cast<const char*>(lf) + 1 : end;
        if (::write(1, line, static_cast<std::size_t>(next - line)) < 0)
            return 1;
        line = next;
    }
    return 0;
}
