// Builds the fuzzers' seed corpora from the project's own fixtures: the
// string literals of the tests (adjacent literals joined, escapes decoded)
// and the example documents, each written as one seed file per mode.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_whole(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

int hex_value(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Decodes the escape at s[i] (just after the backslash); returns the index
// after it.
std::size_t decode_escape(const std::string& s, std::size_t i, std::string& out) {
    char ch = s[i];
    switch (ch) {
    case 'n': out += '\n'; return i + 1;
    case 't': out += '\t'; return i + 1;
    case 'r': out += '\r'; return i + 1;
    case 'f': out += '\f'; return i + 1;
    case 'v': out += '\v'; return i + 1;
    case 'a': out += '\a'; return i + 1;
    case 'b': out += '\b'; return i + 1;
    case 'x': {
        std::size_t j = i + 1;
        unsigned value = 0;
        while (j < s.size() && hex_value(s[j]) >= 0) value = value * 16 + hex_value(s[j++]);
        out += static_cast<char>(value & 0xFF);
        return j;
    }
    default:
        if (ch >= '0' && ch <= '7') {
            std::size_t j = i;
            unsigned value = 0;
            while (j < s.size() && j < i + 3 && s[j] >= '0' && s[j] <= '7') value = value * 8 + (s[j++] - '0');
            out += static_cast<char>(value & 0xFF);
            return j;
        }
        out += ch;  // \\ \" \' \?
        return i + 1;
    }
}

// Skips blanks and comments from i; returns the next index.
std::size_t skip_space(const std::string& s, std::size_t i) {
    for (;;) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            std::size_t e = s.find("*/", i + 2);
            i = e == std::string::npos ? s.size() : e + 2;
        } else {
            return i;
        }
    }
}

// Reads the literal at s[i] ('"' or the R of a raw string); returns the index after it.
std::size_t read_literal(const std::string& s, std::size_t i, std::string& out) {
    if (s[i] == 'R') {
        std::size_t open = s.find('(', i + 2);
        std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
        std::size_t e = s.find(close, open);
        out += s.substr(open + 1, e - open - 1);
        return e + close.size();
    }
    ++i;
    while (i < s.size() && s[i] != '"') {
        if (s[i] == '\\')
            i = decode_escape(s, i + 1, out);
        else
            out += s[i++];
    }
    return i + 1;
}

bool literal_starts(const std::string& s, std::size_t i) {
    if (s[i] == '"') return true;
    return s.compare(i, 2, "R\"") == 0 && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1])));
}

std::vector<std::string> literals_of(const std::string& s) {
    std::vector<std::string> found;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, 2, "//") == 0 || s.compare(i, 2, "/*") == 0) {
            i = skip_space(s, i);
        } else if (s[i] == '\'') {
            // A character literal, so that '"' opens no string.
            ++i;
            while (i < s.size() && s[i] != '\'') i += s[i] == '\\' ? 2 : 1;
            ++i;
        } else if (literal_starts(s, i)) {
            std::string text;
            i = read_literal(s, i, text);
            for (std::size_t j = skip_space(s, i); j < s.size() && literal_starts(s, j); j = skip_space(s, i))
                i = read_literal(s, j, text);
            found.push_back(text);
        } else {
            ++i;
        }
    }
    return found;
}

}  // namespace

// make_seeds OUTDIR MODES FILE...: MODES is the list of first bytes each
// text is written with; a .cpp file gives its literals, any other file its
// whole text.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_seeds OUTDIR MODES FILE...\n";
        return 2;
    }
    fs::path outdir = argv[1];
    std::string modes = argv[2];
    fs::create_directories(outdir);
    std::set<std::string> texts;
    for (int i = 3; i < argc; ++i) {
        fs::path file = argv[i];
        std::string content = read_whole(file);
        if (file.extension() == ".cpp") {
            for (std::string& t : literals_of(content))
                if (t.size() >= 2) texts.insert(t);
        } else {
            texts.insert(content);
        }
    }
    // Several calls may fill one directory: numbering goes on after the
    // seeds already there.
    int count = 0;
    while (fs::exists(outdir / ("seed-" + std::to_string(count)))) ++count;
    const int first = count;
    for (const std::string& text : texts) {
        for (char mode : modes) {
            std::ofstream f(outdir / ("seed-" + std::to_string(count++)), std::ios::binary);
            f << static_cast<char>(mode - '0') << text;
        }
    }
    std::cout << "make_seeds: " << texts.size() << " texts, " << count - first << " seeds in " << outdir.string() << "\n";
    return 0;
}
