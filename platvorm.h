// What differs between Windows and the other platforms: how the sequence file
// is opened, and what the usage says of it. `teksti_voog` opens a Windows
// path for reading in text mode.
#pragma once

#include <string>
#include <string_view>

#ifdef _WIN32

#include <fstream>

// Windows opens files in text mode by itself and knows drive M:.
using teksti_voog = std::ifstream;

// The usage: where the file is, the options that ask for the usage (/? as
// Windows programs take it too), and where to read more.
inline std::string faili_koht(const char* windows_tee) { return "  " + std::string(windows_tee) + "\n"; }
constexpr bool kusimark_abiks = true;
constexpr std::string_view abi_kask = "--help | -h | /?";
constexpr std::string_view abi_valikud = "  -h, --help, /?  ";
constexpr std::string_view loe_lisaks = "README.txt, in posneg.exe's folder";

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <streambuf>
#include <vector>

// The Windows path taken relative to the working directory: drive M: is the
// folder "M:" there, and the backslash separates folders.
inline std::string kohalik_tee(const char* windows_tee)
{
    std::string tee(windows_tee);
    std::replace(tee.begin(), tee.end(), '\\', '/');
    return tee;
}

// The usage: where the file is, the options that ask for the usage, and
// where to read more.
inline std::string faili_koht(const char* windows_tee)
{
    return "  " + kohalik_tee(windows_tee) + ", in the folder that posneg\n"
           "  is started in (its folder M: stands for drive M:)\n";
}
constexpr bool kusimark_abiks = false;
constexpr std::string_view abi_kask = "--help | -h";
constexpr std::string_view abi_valikud = "  -h, --help      ";
constexpr std::string_view loe_lisaks = "man posneg";

// The file read as Windows reads text: each CR LF pair arrives as one LF, any
// other CR is an ordinary byte, and the first Ctrl-Z ends the file.
class teksti_voog : private std::streambuf, public std::istream {
public:
    // How much one read of the file takes.
    static constexpr std::size_t ploki_suurus = std::size_t(1) << 16;

    explicit teksti_voog(const char* windows_tee) : std::istream(this)
    {
        fd = ::open(kohalik_tee(windows_tee).c_str(), O_RDONLY | O_CLOEXEC);
        // A folder opens here but not on Windows: it is no file to read.
        struct stat olek;
        if (fd >= 0 && (::fstat(fd, &olek) != 0 || S_ISDIR(olek.st_mode))) {
            ::close(fd);
            fd = -1;
        }
        if (fd < 0)
            setstate(std::ios_base::failbit);
    }
    ~teksti_voog() override
    {
        if (fd >= 0)
            ::close(fd);
    }
    teksti_voog(const teksti_voog&) = delete;
    teksti_voog& operator=(const teksti_voog&) = delete;

    bool is_open() const { return fd >= 0; }

private:
    using int_type = std::streambuf::int_type;
    using traits_type = std::streambuf::traits_type;

    int_type underflow() override
    {
        char* const algus = puhver.data();
        std::size_t pikkus = 0;
        while (pikkus == 0 && !lopus) {
            if (cr_ootel) {
                algus[pikkus++] = '\r';
                cr_ootel = false;
            }
            ssize_t loetud;
            do
                loetud = ::read(fd, algus + pikkus, puhver.size() - pikkus);
            while (loetud < 0 && errno == EINTR);
            if (loetud < 0) {
                // The stream must tell a read error from the end of the file.
                setstate(std::ios_base::badbit);
                return traits_type::eof();
            }
            char* const uus = algus + pikkus;
            const void* const ctrl_z = std::memchr(uus, ctrl_z_bait, static_cast<std::size_t>(loetud));
            // Once the file has ended, nothing after it is read, even if more would come.
            if (loetud == 0 || ctrl_z != nullptr) {
                lopus = true;
                if (ctrl_z != nullptr)
                    loetud = static_cast<const char*>(ctrl_z) - uus;
            }
            pikkus += static_cast<std::size_t>(loetud);
            // A CR at the end of a block may be the first half of a CR LF pair;
            // at the end of the file it is an ordinary byte.
            if (!lopus && algus[pikkus - 1] == '\r') {
                cr_ootel = true;
                --pikkus;
            }
        }
        if (pikkus == 0)
            return traits_type::eof();
        setg(algus, algus, algus + jata_cr_lf_paarid(algus, pikkus));
        return traits_type::to_int_type(*algus);
    }

    // Drops the CR of every CR LF pair in place and returns the new length.
    static std::size_t jata_cr_lf_paarid(char* algus, std::size_t pikkus)
    {
        const char* cr = static_cast<const char*>(std::memchr(algus, '\r', pikkus));
        if (cr == nullptr)
            return pikkus;
        std::size_t siht = static_cast<std::size_t>(cr - algus);
        for (std::size_t i = siht; i < pikkus; ++i) {
            if (algus[i] == '\r' && i + 1 < pikkus && algus[i + 1] == '\n')
                continue;
            algus[siht++] = algus[i];
        }
        return siht;
    }

    static constexpr char ctrl_z_bait = 26; // ends a text file on Windows

    int fd = -1;
    bool cr_ootel = false; // a CR held back from the end of the last block
    bool lopus = false;    // the end of the file, or a Ctrl-Z, has been read
    std::vector<char> puhver = std::vector<char>(ploki_suurus);
};

#endif
