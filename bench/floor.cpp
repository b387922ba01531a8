// The floor for a report that is flushed line by line: replays a report
// with one write per line and does nothing else.
//
//   posneg_floor REPORT

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string report{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
