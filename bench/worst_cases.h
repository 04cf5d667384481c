// The repetitive worst cases of the translation: a unit of about 8 KB
// repeated `times` times. Linear translation takes 4 times as long for 4
// times the unit; the benchmark reports their throughput and the
// regression tests hold their growth.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kwilt_worst {

// The pieces in turn, as many whole pieces as fit in size bytes.
inline std::string repeat_to(const std::vector<std::string>& pieces, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i) {
        const std::string& piece = pieces[i % pieces.size()];
        if (text.size() + piece.size() > size) break;
        text += piece;
    }
    return text;
}

// One display: a brace group of 4000 bytes per unit, then accents that
// each look back at it.
inline std::string long_group_accents(int times) {
    auto size = static_cast<std::size_t>(times);
    return ".EQ\n{" + std::string(4000 * size, 'a') + "}" + repeat_to({" bar"}, 4000 * size) +
           "\n.EN\n";
}

// One display of fractions that each take the one before as numerator.
inline std::string many_overs(int times) {
    return ".EQ\n" +
           repeat_to({"a over b over {c+d} over e sup 2 over f\n"},
                     8000 * static_cast<std::size_t>(times)) +
           ".EN\n";
}

// Defines spread through one display, the display's text between them.
inline std::string many_defines(int times) {
    std::string display = ".EQ\n";
    for (int i = 0; i < 45 * times; ++i)
        display += "define d" + std::string(1, static_cast<char>('a' + i % 26)) +
                   std::string(1, static_cast<char>('a' + i / 26)) + " 'x sup " +
                   std::to_string(i) + "'\n" + repeat_to({"y over z + "}, 150) + "\n";
    return display + ".EN\n";
}

inline std::string long_table(int times) {
    return ".TS\ntab(:);\nl c r l.\n" +
           repeat_to({"cotton:110:\\fB8\\fP:a cell with some text\n",
                      "linen:140:12:$x$ and 5% & more\n"},
                     8000 * static_cast<std::size_t>(times)) +
           ".TE\n";
}

struct WorstCase {
    const char* name;
    std::string (*make)(int times);
};

inline constexpr WorstCase worst_cases[] = {
    {"LongGroupAccents", long_group_accents},
    {"ManyOvers", many_overs},
    {"ManyDefines", many_defines},
    {"LongTable", long_table},
};

}  // namespace kwilt_worst
