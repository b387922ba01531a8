// posneg: checks every sequence in the sequence file for a constant sign.
//
// Each line of the file is a name word followed by decimal integers. For each
// line the program prints the line, the name word, the elements one per line,
// POSNEG= with 1 (all positive), -1 (all negative) or 0, and for 0 the
// position of the element that broke the sign.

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

int main()
{
    std::set_new_handler(malu_otsas);
    // The report goes out line by line; standard output need not keep in
    // step with C's stdio as well.
    std::ios::sync_with_stdio(false);

    teksti_voog jadad("M:\\Quorvel\\Trimbo\\Kodukad\\Selvadra.txt");
    if (!jadad.is_open()) {
        std::cout << "Faili ei saa avada.\n";
        return 1;
    }

    // One string stream and one sequence for all lines: making them anew
    // costs more than reading a line, and clear() with str(), and clear()
    // on the sequence, leave them as good as new.
    std::stringstream ss;
    std::vector<std::int32_t> jada;
    while (jadad.good()) {
        std::string rida;
        std::getline(jadad, rida);
        // failbit here means the read took nothing at all: no line, no block.
        if (jadad.rdstate() & std::ios_base::failbit)
            break;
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
