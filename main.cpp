// posneg: checks every sequence in the sequence file for a constant sign.
//
// Each line of the file is a name word followed by decimal integers. For each
// line the program prints the line, the name word, the elements one per line,
// POSNEG= with 1 (all positive), -1 (all negative) or 0, and for 0 the
// position of the element that broke the sign. It takes no argument but
// --help or --version, which answer without reading the file.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platvorm.h"

// The build gives the project's version, and the copyright and the licence
// as LICENSE words them.
#if !defined(POSNEG_VERSION) || !defined(POSNEG_COPYRIGHT) || !defined(POSNEG_LICENCE)
#error "posneg is built by its CMakeLists.txt, which defines POSNEG_VERSION, POSNEG_COPYRIGHT and POSNEG_LICENCE"
#endif

// Where the latest failed check found its fault; the run driver prints it
// after a result of 0. The vector's own index type, so that a position is
// exact however long the sequence.
std::size_t rikke_koht = 0;

// 1 when every element of m is above 0, -1 when every one is below 0, else 0.
std::int32_t posneg(std::vector<std::int32_t> m)
{
    // With no element, or a first element of 0, the sign fails at index 0:
    // setting it here keeps a fault line from showing an earlier line's position.
    if (m.empty() || m[0] == 0) {
        rikke_koht = 0;
        return 0;
    }
    const std::int32_t olek = m[0] > 0 ? 1 : -1;
    for (std::size_t j = 1; j < m.size(); ++j) {
        // 0 has no sign, so it breaks either run.
        if (olek > 0 ? m[j] <= 0 : m[j] >= 0) {
            rikke_koht = j;
            return 0;
        }
    }
    return olek;
}

// Writes a report line of a text and a number in plain decimal, flushed at
// once. to_chars spares each number the stream's formatting layers, and
// takes every integer type as it is.
template <typename taisarv>
void kirjuta_rida(std::string_view tekst, taisarv arv)
{
    char puhver[64];
    std::memcpy(puhver, tekst.data(), tekst.size());
    char* const lopp = std::to_chars(puhver + tekst.size(), puhver + sizeof puhver - 1, arv).ptr;
    *lopp = '\n';
    std::cout.write(puhver, lopp + 1 - puhver).flush();
}

// A line too long for memory ends the run as a read error does: the report
// so far stands, every line of it flushed, and the status says it is
// incomplete. No exception, and no message on standard error.
[[noreturn]] void malu_otsas()
{
    std::cout.flush();
    std::_Exit(2);
}

// The sequence file, as Windows names it.
const char* const jadafail = "M:\\Quorvel\\Trimbo\\Kodukad\\Selvadra.txt";

// The status of an argument that posneg does not take: EX_USAGE of
// sysexits, since 0, 1 and 2 tell how a run went.
const int vale_argument = 64;

// The usage, in English as the README and the man page are; platvorm.h
// gives what differs on Windows.
void kirjuta_abi()
{
    std::cout << "Usage: posneg\n"
                 "       posneg "
              << abi_kask
              << "\n"
                 "       posneg --version\n"
                 "\n"
                 "Checks the integer sequences of the sequence file for a constant sign.\n"
                 "Each line of the file is a name word and integers. For each line posneg\n"
                 "prints the line, the name word and the integers, one a line, then\n"
                 "POSNEG=1 when all are above 0, POSNEG=-1 when all are below 0, else\n"
                 "POSNEG=0 and \"Rikke koht = \" (fault position) with the 0-based index\n"
                 "of the first integer that breaks the sign.\n"
                 "\n"
                 "The sequence file:\n"
              << faili_koht(jadafail)
              << "\n"
                 "Options:\n"
              << abi_valikud
              << "print this help and exit\n"
                 "  --version       print the version and exit\n"
                 "\n"
                 "Exit status:\n"
                 "  0   the file was read to its end and the whole report was written\n"
                 "  1   the file can't be opened: the report is \"Faili ei saa avada.\"\n"
                 "  2   a read error, a line too long for memory, or a failed write:\n"
                 "      the report is incomplete\n"
                 "  64  an argument that posneg does not take\n"
                 "\n"
                 "More: "
              << loe_lisaks << "\n";
}

// The version from the project, the copyright and the licence from LICENSE.
void kirjuta_versioon()
{
    std::cout << "posneg " POSNEG_VERSION "\n" POSNEG_COPYRIGHT ". " POSNEG_LICENCE ", with no warranty.\n";
}

// One line on standard error that names what can't be taken.
int keeldu(std::string_view mis, std::string_view argument)
{
    std::cerr << "posneg: " << mis << " '" << argument << "'; see 'posneg --help'\n";
    return vale_argument;
}

// posneg takes one option at most, and no operand.
int vasta_argumentidele(int argc, char* argv[])
{
    const std::string_view valik = argv[1];
    const bool abi = valik == "--help" || valik == "-h" || (kusimark_abiks && valik == "/?");
    if (!abi && valik != "--version")
        return keeldu(valik.size() > 1 && valik[0] == '-' ? "unknown option" : "unexpected argument", valik);
    if (argc > 2)
        return keeldu("extra argument", argv[2]);
    if (abi)
        kirjuta_abi();
    else
        kirjuta_versioon();
    std::cout.flush();
    return std::cout.good() ? 0 : 2;
}

int main(int argc, char* argv[])
{
    std::set_new_handler(malu_otsas);
    // The report goes out line by line; standard output need not keep in
    // step with C's stdio as well.
    std::ios::sync_with_stdio(false);
    if (argc > 1)
        return vasta_argumentidele(argc, argv);

    teksti_voog jadad(jadafail);
    // Status 1 says that standard output holds the message.
    if (!jadad.is_open()) {
        std::cout << "Faili ei saa avada.\n";
        std::cout.flush();
        return std::cout.good() ? 1 : 2;
    }

    // One string stream and one sequence for all lines: making them anew
    // costs more than reading a line, and clear() with str(), and clear()
    // on the sequence, leave them as good as new.
    std::stringstream ss;
    std::vector<std::int32_t> jada;
    while (jadad.good()) {
        std::string rida;
        std::getline(jadad, rida);
        // failbit here means the read took nothing at all (no line, no
        // block), or that the line is longer than a string can hold, as on
        // a 32-bit system: that ends the run as running out of memory does.
        if (jadad.rdstate() & std::ios_base::failbit) {
            if (!rida.empty())
                malu_otsas();
            break;
        }
        std::cout << rida << std::endl;

        ss.clear();
        ss.str(rida);
        std::string nimetus;
        ss >> nimetus;
        std::cout << nimetus << std::endl;

        // Only integers read whole are elements: a failed read (white space
        // to the end, no digit, out of range) ends the sequence and adds nothing.
        jada.clear();
        std::int32_t element;
        while (ss >> element)
            jada.push_back(element);
        for (std::size_t i = 0; i < jada.size(); ++i)
            kirjuta_rida("", jada[i]);

        const std::int32_t value = posneg(jada);
        kirjuta_rida("POSNEG=", value);
        if (value == 0)
            kirjuta_rida("Rikke koht = ", rikke_koht);
    }

    // A read error or a lost write means the report is incomplete.
    const bool loetud = !jadad.bad();
    std::cout.flush();
    return loetud && std::cout.good() ? 0 : 2;
}
