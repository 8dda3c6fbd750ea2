#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hop::app {

// How `hop sim` reads its lines: words are separated by blanks, tabs and carriage returns.

/// `s` without the blanks at either end.
std::string_view Trim(std::string_view s);
/// The first word of `s`; `s` keeps the rest, trimmed.
std::string NextWord(std::string_view& s);
/// Every word of `s`, in order.
std::vector<std::string> Words(std::string_view s);
/// What follows the first `words` words of `line` and the one blank after them, as typed:
/// its own blanks kept (a carriage return ending the line aside).
std::string_view TextAfterWords(std::string_view line, int words);

}  // namespace hop::app
