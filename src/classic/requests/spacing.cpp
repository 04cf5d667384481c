// Spacing requests: vertical space, indents, line and vertical spacing, each
// remembering its current and previous amount across the whole run, and .so
// as an \input line.
#include <cstdlib>

#include "classic/requests/requests.h"

namespace kwilt::classic {

namespace {

// The LaTeX unit for a unit letter, or null when the letter is unknown.
const char* latex_unit(int letter) {
    switch (letter) {
    case 'p': return "pt";
    case 'i': return "in";
    case 'c': return "cm";
    case 'm': case 'n': return "em";
    case 'v': return "ex";
    default: return nullptr;
    }
}

void parse_amount(const std::string& text, int& sign, float& number, int& unit_letter,
                  TranslatorState& st) {
    const char* p = text.c_str();
    if (*p == '-' || *p == '+') sign = *p++ == '-' ? -1 : 1;
    std::string digits;
    while ((is_digit(static_cast<unsigned char>(*p)) || *p == '.') &&
           static_cast<int>(digits.size()) < WORD_LIMIT)
        digits.push_back(*p++);
    // No digits at all (".sp |1i", ".in +") count as an amount of nothing.
    number = digits.empty() ? 0.0f : std::strtof(digits.c_str(), nullptr);
    if (*p == '\0') return;
    unit_letter = static_cast<unsigned char>(*p);
    if (p[1] != '\0')
        report(st, Message::AMOUNT_SUSPECT, {text, unit_letter});
}

void set_dimension(TranslatorState& st, const std::string& arg, DimensionSetting& d) {
    if (arg.empty()) {
        if (d.bare_amount != 0) {
            d.value = static_cast<float>(d.bare_amount);
            d.unit = d.default_unit;
        } else {
            d.value = d.previous_value;
            d.unit = d.previous_unit.empty() ? d.default_unit : d.previous_unit;
        }
        return;
    }
    d.previous_value = d.value;
    d.previous_unit = d.unit;
    int sign = 0;
    float number = 0.0f;
    int letter = 0;
    parse_amount(arg, sign, number, letter, st);
    if (const char* unit = latex_unit(letter)) {
        if (letter == 'n') number *= 0.5f;
        // Assigned from a string of its own: assigning the literal directly
        // draws GCC 12's false -Wrestrict report (the literal and the
        // string's buffer never overlap).
        d.unit = std::string(unit);
    } else if (letter == 0) {
        d.unit = sign != 0 && !d.previous_unit.empty() ? d.previous_unit : d.default_unit;
    } else {
        report(st, Message::UNIT_UNKNOWN, {letter});
        d.unit = d.default_unit;
    }
    d.value = sign == 0 ? number : static_cast<float>(sign) * number + d.previous_value;
}

// Reads the amount, brings the setting up to date and writes it with
// format.
void set_and_write(Call& c, DimensionSetting& d, const char* format) {
    c.in += get_arg(c.st, c.in, c.arg_buffer, Read::RAW);
    set_dimension(c.st, c.arg_buffer, d);
    c.out.appendf(format, static_cast<double>(d.value), d.unit.c_str());
}

}  // namespace

void source_file(Call& c) {
    c.in += get_arg(c.st, c.in, c.arg_buffer, Read::RAW);
    c.out.appendf("\\input %s", c.arg_buffer.c_str());
}

void space_request(Call& c) { set_and_write(c, c.st.space_setting, "\\par\\vspace{%3.1f%s}"); }

void indent_request(Call& c) { set_and_write(c, c.st.indent_setting, "\\ind{%3.1f%s}"); }

void line_spacing_request(Call& c) {
    set_and_write(c, c.st.line_spacing_setting, "\\baselineskip=%3.1f%s");
}

void temporary_indent_request(Call& c) {
    // A relative temporary indent counts from the current indent.
    DimensionSetting& d = c.st.temp_indent_setting;
    d.value = c.st.indent_setting.value;
    d.unit = c.st.indent_setting.unit;
    set_and_write(c, d, "\\tmpind{%3.1f%s}");
}

void vertical_spacing_request(Call& c) {
    set_and_write(c, c.st.vertical_spacing_setting, "\\par\\vspace{%3.1f%s}");
}

}  // namespace kwilt::classic
