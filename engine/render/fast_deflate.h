#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// A zlib stream of `data` made in one pass: literals and runs (a byte repeating the one
/// before it) with the fixed Huffman codes. Runs are what filtered screen pixels are mostly
/// made of, so a frame compresses well in a couple of milliseconds, where a general
/// matcher stalls on long runs.
std::vector<std::uint8_t> ZlibCompressRuns(const std::uint8_t* data, std::size_t size);

}  // namespace engine
