// Output: the text one call of translate writes, appended to a string the
// caller owns, with the mark where the call's text starts. Every rewrite
// (cut, insert, the backward scans) stays at or after that mark, so a call
// never touches text its caller wrote, and the text stays NUL-terminated
// for the readers.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace kwilt::classic {

class Output {
  public:
    // A call's text appended to `text`, starting at its present end.
    explicit Output(std::string& text) : text_(text), start_(text.size()) {}
    // A nested call's text: the same string, a start mark of its own.
    explicit Output(Output& outer) : text_(outer.text_), start_(outer.text_.size()) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void append(std::string_view text) {
        // Most of what is written is single bytes: blanks, newlines, punctuation.
        if (text.size() == 1)
            text_.push_back(text[0]);
        else
            text_.append(text);
    }
    void append(char byte) { text_.push_back(byte); }
    // Appends the text formatted as by printf.
    void appendf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    std::size_t start() const { return start_; }
    std::size_t size() const { return text_.size(); }
    // Bytes this call has written.
    std::size_t written() const { return text_.size() - start_; }
    // The byte at pos (start() <= pos < size()).
    unsigned char at(std::size_t pos) const { return static_cast<unsigned char>(text_[pos]); }
    // The text from pos (at or after start()) to the end, NUL-terminated.
    const char* from(std::size_t pos) const { return text_.c_str() + pos; }
    // Whether this call's text ends with `tail`.
    bool ends_with(std::string_view tail) const {
        return written() >= tail.size() && std::string_view(text_).ends_with(tail);
    }

    // Removes the text from `from` (never below the start) to the end and
    // returns it.
    std::string cut(std::size_t from);
    // Inserts text at `at` (never below the start).
    void insert(std::size_t at, std::string_view text);

    // The backward scans with which postfix and infix equation constructs
    // (accents, over, scripts, define) find a start in text already written.
    // None looks below the start; a scan that reaches it without meeting
    // its stop takes the start.

    // The end once the blanks (space, tab, newline) that end the text are
    // set aside.
    std::size_t end_without_blanks() const;
    // Start of the text before `end` that holds no byte of `stops`: just
    // after the nearest such byte, or the start when there is none.
    std::size_t scan_back_to(std::size_t end, std::string_view stops) const;
    // Start of the operand that ends at `end`: a brace group closed before
    // end is taken back to its balancing "{"; otherwise the text back to a
    // blank, "$" or "{". The scan looks at most `limit` bytes back (and the
    // byte before them); an operand that would start further back gives
    // std::string::npos.
    std::size_t scan_back_operand(std::size_t end, std::size_t limit = std::string::npos) const;
    // Position of the last `byte` in this call's text, or std::string::npos.
    std::size_t find_last(char byte) const;

  private:
    std::string& text_;
    std::size_t start_;
};

// Appends fmt formatted with ap, as by vprintf, to text.
void append_formatted(std::string& text, const char* fmt, va_list ap);

}  // namespace kwilt::classic
