// Byte classes and word matching: what every reader and keyword table asks
// of a byte or a word. Nothing here reads past the NUL that ends a text.
#pragma once

#include <cstddef>
#include <string_view>

namespace kwilt::classic {

constexpr bool is_letter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
constexpr bool is_digit(unsigned char b) { return b >= '0' && b <= '9'; }
constexpr bool is_upper(unsigned char b) { return b >= 'A' && b <= 'Z'; }
constexpr bool is_two_byte_lead(unsigned char b) { return b >= 0xA1; }
// Space, tab, newline, vertical tab, form feed and carriage return.
constexpr bool is_white(unsigned char b) { return b == ' ' || (b >= '\t' && b <= '\r'); }
// Space, tab and newline: what skip_blanks passes.
constexpr bool is_blank(unsigned char b) { return b == ' ' || b == '\t' || b == '\n'; }

// Exact equality of two words. The keyword tables compare each request and
// equation word with many short names of the same length; a byte loop
// beats a library call there.
inline bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The byte k places after p, or NUL when the text ends before it. Never
// reads past the terminating NUL.
inline unsigned char byte_at(const char* p, int k) {
    for (int i = 0; i < k; ++i)
        if (p[i] == '\0') return 0;
    return static_cast<unsigned char>(p[k]);
}

// p moved forward by up to k bytes, stopping on the terminating NUL.
inline const char* advance(const char* p, int k) {
    for (int i = 0; i < k && *p; ++i) ++p;
    return p;
}

// The first bytes and the lengths of the words of a keyword table. A word
// whose first byte or length no entry has matches no entry, so the linear
// search can be skipped without changing what it would find.
class WordShape {
  public:
    constexpr WordShape() = default;
    template <typename Entry, std::size_t N, typename Word>
    constexpr WordShape(const Entry (&entries)[N], Word word_of) {
        for (const Entry& e : entries) add(word_of(e));
    }
    constexpr bool may_match(std::string_view word) const {
        return !word.empty() && may_match(static_cast<unsigned char>(word[0]), word.size());
    }
    constexpr bool may_match(unsigned char first, std::size_t length) const {
        if (!first_[first]) return false;
        return length >= 64 ? any_long_ : (lengths_ >> length & 1) != 0;
    }
    constexpr void add(std::string_view word) {
        if (word.empty()) return;
        first_[static_cast<unsigned char>(word[0])] = true;
        if (word.size() >= 64)
            any_long_ = true;
        else
            lengths_ |= 1ull << word.size();
    }

  private:
    bool first_[256] = {};
    unsigned long long lengths_ = 0;
    bool any_long_ = false;
};

}  // namespace kwilt::classic
