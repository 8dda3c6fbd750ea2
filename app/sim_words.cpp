/*
 * Splits command lines on spaces, tabs and carriage returns; returned views point into the
 * caller's text, which must outlive them, while words come back as copies.
 */
#include "app/sim_words.h"

namespace hop::app {

namespace {
constexpr std::string_view kBlanks = " \t\r";
}  // namespace

std::string_view Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::string NextWord(std::string_view& s) {
    s = Trim(s);
    const std::size_t end = s.find_first_of(kBlanks);
    std::string word(s.substr(0, end));
    // Blanks after the word go with it: `step  5` yields `step` and leaves `5`.
    s = end == std::string_view::npos ? std::string_view{} : Trim(s.substr(end));
    return word;
}

std::string_view TextAfterWords(std::string_view line, int words) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t at = 0;
    for (int i = 0; i < words; ++i) {
        at = line.find_first_not_of(kBlanks, at);
        if (at == std::string_view::npos) return {};
        at = line.find_first_of(kBlanks, at);
        if (at == std::string_view::npos) return {};
    }
    // Skips just the one blank that ended the last word, so further spacing survives: `echo  hi`
    // after one word gives ` hi`.
    return line.substr(at + 1);
}

std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> words;
    while (!Trim(s).empty()) words.push_back(NextWord(s));
    return words;
}

}  // namespace hop::app
