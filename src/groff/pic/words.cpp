// The pic reader's tables (style variables, keywords, corners, colours) and
// the text it makes of numbers (print, sprintf).
#include "groff/pic/words.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "groff/name_table.h"

namespace kwilt::groff::pic {

namespace {

// Each entry holds a name, its default and whether it is a dimension that setting scale
// multiplies. The table must stay sorted by name, because style_variable searches it by bisection.
constexpr StyleVariable styles[] = {
    {"arcrad", 0.25, true},    {"arrowhead", 1, false},   {"arrowht", 0.1, true},
    {"arrowwid", 0.05, true},  {"boxht", 0.5, true},      {"boxrad", 0, true},
    {"boxwid", 0.75, true},    {"circlerad", 0.25, true}, {"dashwid", 0.05, true},
    {"ellipseht", 0.5, true},  {"ellipsewid", 0.75, true}, {"fillval", 0.5, false},
    {"lineht", 0.5, true},     {"linethick", -1, false},  {"linewid", 0.5, true},
    {"maxpsht", 11, false},    {"maxpswid", 8.5, false},  {"moveht", 0.5, true},
    {"movewid", 0.5, true},    {"scale", 1, false},       {"textht", 0, true},
    {"textwid", 0, true},
};
constexpr bool styles_sorted() {
    for (std::size_t i = 1; i < std::size(styles); ++i)
        if (!(styles[i - 1].name < styles[i].name)) return false;
    return true;
}
// The build fails if an entry is added out of name order.
static_assert(styles_sorted());

// The colours of groff's devices by their X11 names.
constexpr Named<std::uint32_t> colours[] = {
    {"aliceblue", 0xf0f8ff}, {"antiquewhite", 0xfaebd7}, {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff}, {"beige", 0xf5f5dc}, {"bisque", 0xffe4c4}, {"black", 0x000000},
    {"blanchedalmond", 0xffebcd}, {"blue", 0x0000ff}, {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a}, {"burlywood", 0xdeb887}, {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00}, {"chocolate", 0xd2691e}, {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed}, {"cornsilk", 0xfff8dc}, {"cyan", 0x00ffff},
    {"darkgoldenrod", 0xb8860b}, {"darkgreen", 0x006400}, {"darkkhaki", 0xbdb76b},
    {"darkolivegreen", 0x556b2f}, {"darkorange", 0xff8c00}, {"darkorchid", 0x9932cc},
    {"darksalmon", 0xe9967a}, {"darkseagreen", 0x8fbc8f}, {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f}, {"darkturquoise", 0x00ced1}, {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493}, {"deepskyblue", 0x00bfff}, {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff}, {"firebrick", 0xb22222}, {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22}, {"gainsboro", 0xdcdcdc}, {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700}, {"goldenrod", 0xdaa520}, {"gray", 0xbebebe}, {"green", 0x00ff00},
    {"greenyellow", 0xadff2f}, {"grey", 0xbebebe}, {"honeydew", 0xf0fff0}, {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c}, {"ivory", 0xfffff0}, {"khaki", 0xf0e68c}, {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5}, {"lawngreen", 0x7cfc00}, {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6}, {"lightcoral", 0xf08080}, {"lightcyan", 0xe0ffff},
    {"lightgoldenrod", 0xeedd82}, {"lightgoldenrodyellow", 0xfafad2}, {"lightgray", 0xd3d3d3},
    {"lightpink", 0xffb6c1}, {"lightsalmon", 0xffa07a}, {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa}, {"lightslateblue", 0x8470ff}, {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de}, {"lightyellow", 0xffffe0}, {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6}, {"magenta", 0xff00ff}, {"maroon", 0xb03060},
    {"mediumaquamarine", 0x66cdaa}, {"mediumblue", 0x0000cd}, {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db}, {"mediumseagreen", 0x3cb371}, {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a}, {"mediumturquoise", 0x48d1cc}, {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970}, {"mintcream", 0xf5fffa}, {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5}, {"navajowhite", 0xffdead}, {"navy", 0x000080}, {"navyblue", 0x000080},
    {"oldlace", 0xfdf5e6}, {"olivedrab", 0x6b8e23}, {"orange", 0xffa500}, {"orangered", 0xff4500},
    {"orchid", 0xda70d6}, {"palegoldenrod", 0xeee8aa}, {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee}, {"palevioletred", 0xdb7093}, {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9}, {"peru", 0xcd853f}, {"pink", 0xffc0cb}, {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6}, {"purple", 0xa020f0}, {"red", 0xff0000}, {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1}, {"saddlebrown", 0x8b4513}, {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460}, {"seagreen", 0x2e8b57}, {"seashell", 0xfff5ee}, {"sienna", 0xa0522d},
    {"skyblue", 0x87ceeb}, {"slateblue", 0x6a5acd}, {"slategray", 0x708090},
    {"slategrey", 0x708090}, {"snow", 0xfffafa}, {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4}, {"tan", 0xd2b48c}, {"thistle", 0xd8bfd8}, {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0}, {"violet", 0xee82ee}, {"violetred", 0xd02090}, {"wheat", 0xf5deb3},
    {"white", 0xffffff}, {"whitesmoke", 0xf5f5f5}, {"yellow", 0xffff00}, {"yellowgreen", 0x9acd32},
};
// Like styles, the colours must be kept in name order; an entry put out of place fails the build.
static_assert(sorted_by_name(colours));

// Ties a corner's spelling to the corner it means.
struct Keyword {
    std::string_view name;
    Corner corner;
};

// Corners after a dot (.ne) and before "of" (north of).
constexpr Keyword dot_corners[] = {
    {"b", Corner::South}, {"bot", Corner::South}, {"bottom", Corner::South}, {"c", Corner::Center},
    {"center", Corner::Center}, {"centre", Corner::Center}, {"e", Corner::East}, {"end", Corner::End},
    {"l", Corner::West}, {"left", Corner::West}, {"n", Corner::North}, {"ne", Corner::NorthEast},
    {"nw", Corner::NorthWest}, {"r", Corner::East}, {"right", Corner::East}, {"s", Corner::South},
    {"se", Corner::SouthEast}, {"start", Corner::Start}, {"sw", Corner::SouthWest}, {"t", Corner::North},
    {"top", Corner::North}, {"w", Corner::West},
};
// The long spellings that may stand before "of"; single letters and dotted forms are not accepted
// here.
constexpr Keyword word_corners[] = {
    {"bottom", Corner::South}, {"center", Corner::Center}, {"centre", Corner::Center},
    {"east", Corner::East}, {"end", Corner::End}, {"left", Corner::West}, {"north", Corner::North},
    {"right", Corner::East}, {"south", Corner::South}, {"start", Corner::Start}, {"top", Corner::North},
    {"west", Corner::West},
};

// Searched one entry after another, so the corner tables need no order.
template <std::size_t N>
std::optional<Corner> find_corner(const Keyword (&table)[N], std::string_view name) {
    for (const Keyword& k : table)
        if (k.name == name) return k.corner;
    return std::nullopt;
}

// Indexed by ObjectType; the last two spellings only name texts and blocks in type_name and are
// never matched as words.
constexpr std::string_view type_names[OBJECT_TYPES] = {"box", "circle", "ellipse", "arc", "line",
                                                       "arrow", "spline", "move", "\"\"", "[]"};



// is_keyword scans this list from the start, so its order carries no meaning.
constexpr std::string_view keywords[] = {
    "above", "aligned", "and", "arc", "arrow", "at", "below", "between", "bot", "bottom", "box", "by",
    "ccw", "center", "centre", "chop", "circle", "color", "colored", "colour", "coloured", "copy", "cw",
    "dashed", "diam", "diameter", "do", "dotted", "down", "east", "ellipse", "else", "end", "fill",
    "filled", "for", "from", "height", "ht", "if", "invis", "invisible", "last", "left", "line",
    "ljust", "lower", "move", "north", "of", "outline", "outlined", "rad", "radius", "right", "rjust",
    "same", "shaded", "solid", "south", "spline", "start", "the", "then", "thick", "thickness", "thru",
    "to", "top", "until", "up", "upper", "way", "west", "wid", "width", "with", "xslanted", "yslanted",
};

// Gives -1 for anything that is not a hexadecimal digit, so the caller can reject the name.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::span<const StyleVariable> style_variables() { return styles; }

bool is_keyword(std::string_view word) {
    for (std::string_view k : keywords)
        if (k == word) return true;
    return false;
}

std::optional<Corner> dot_corner(std::string_view name) { return find_corner(dot_corners, name); }
std::optional<Corner> word_corner(std::string_view name) { return find_corner(word_corners, name); }

std::optional<ObjectType> object_type(std::string_view word) {
    // Only the first eight types, box to move, are made from a word; texts and blocks begin with a
    // string or "[".
    for (std::size_t k = 0; k < 8; ++k)
        if (type_names[k] == word) return static_cast<ObjectType>(k);
    return std::nullopt;
}

std::string_view type_name(ObjectType type) { return type_names[static_cast<std::size_t>(type)]; }

const StyleVariable* style_variable(std::string_view name) {
    // lower_bound gives the first entry not less than the name; the equality check turns "no such
    // name" into null.
    auto it = std::lower_bound(std::begin(styles), std::end(styles), name,
                               [](const StyleVariable& v, std::string_view n) { return v.name < n; });
    return it != std::end(styles) && it->name == name ? it : nullptr;
}

bool colour_value(std::string_view name, std::uint32_t& rgb) {
    // Exactly "#" and six hexadecimal digits, each shifting the value four bits: "#ff8000" gives
    // 0xff8000. Any other character in those six rejects the whole name.
    if (name.size() == 7 && name[0] == '#') {
        std::uint32_t v = 0;
        for (char c : name.substr(1)) {
            int d = hex_digit(c);
            if (d < 0) return false;
            v = v << 4 | static_cast<std::uint32_t>(d);
        }
        rgb = v;
        return true;
    }
    // grey0 to grey100, black to white.
    for (std::string_view grey : {"grey", "gray"}) {
        // The level needs one to three digits after "grey" or "gray"; bare "grey" goes on to the
        // table, while a non-digit after the prefix rejects the name at once.
        if (name.size() > grey.size() && name.size() <= grey.size() + 3 && name.starts_with(grey)) {
            int n = 0;
            for (char c : name.substr(grey.size())) {
                if (c < '0' || c > '9') return false;
                n = n * 10 + (c - '0');
            }
            if (n > 100) return false;
            // Levels run 0 to 255, rounded to nearest: grey50 gives 127.5 + 0.5, that is 128 or
            // 0x808080; grey100 gives 255, white.
            auto level = static_cast<std::uint32_t>(n * 2.55 + 0.5);
            rgb = level << 16 | level << 8 | level;
            return true;
        }
    }
    // No 24-bit colour can equal this marker, so it tells a missing name from black.
    constexpr std::uint32_t NONE = 0xFFFFFFFF;
    std::uint32_t v = find_name(colours, name, NONE);
    if (v == NONE) return false;
    rgb = v;
    return true;
}

std::string number_text(double value) {
    char buf[64];
    // %g keeps six significant digits: 0.5 gives "0.5", 1234567 gives "1.23457e+06".
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

// Literal characters are copied, %% gives one %, and each other conversion takes the next number
// in turn; numbers left over are ignored. On failure the text made up to that point stays in out.
FormatResult format_text(std::string_view format, std::span<const double> args, std::string& out) {
    std::size_t next_arg = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[flags][width][.precision]conversion, each part short: a width
        // of two digits at most, so that no number makes a page of text.
        std::string spec = "%";
        std::size_t j = i + 1;
        // At most five flags, so the spec cannot grow without limit.
        while (j < format.size() && spec.size() < 6 &&
               std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            spec += format[j++];
        // A third width digit becomes the conversion character and is rejected below, as are a
        // precision of three digits and any conversion other than e, E, f, g and G.
        for (int k = 0; k < 2 && j < format.size() && format[j] >= '0' && format[j] <= '9'; ++k)
            spec += format[j++];
        if (j < format.size() && format[j] == '.') {
            spec += format[j++];
            for (int k = 0; k < 2 && j < format.size() && format[j] >= '0' && format[j] <= '9'; ++k)
                spec += format[j++];
        }
        if (j >= format.size() || std::string_view("eEfgG").find(format[j]) == std::string_view::npos) {
            return FormatResult::BadConversion;
        }
        spec += format[j];
        if (next_arg >= args.size()) {
            return FormatResult::TooFewNumbers;
        }
        char buf[512];
        // With a width and precision of two digits at most, "%99.99f" of a large number still
        // fits; min keeps the append within buf should snprintf report a longer text.
        int n = std::snprintf(buf, sizeof buf, spec.c_str(), args[next_arg++]);
        if (n > 0) out.append(buf, std::min(static_cast<std::size_t>(n), sizeof buf - 1));
        // Leaves i on the conversion character, which the loop's own step then passes.
        i = j;
    }
    return FormatResult::Done;
}

}  // namespace kwilt::groff::pic
