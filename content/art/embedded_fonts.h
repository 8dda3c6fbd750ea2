#pragma once
#include <cstddef>

// The typefaces, carried inside the program: the build turns Debian's DejaVu files into
// these arrays (cmake/embed_file.cmake), so nothing is read from disk at run time.
namespace hop::content::art {
extern const unsigned char kDejaVuSans[];
extern const std::size_t kDejaVuSansSize;
extern const unsigned char kDejaVuSansBold[];
extern const std::size_t kDejaVuSansBoldSize;
}  // namespace hop::content::art
