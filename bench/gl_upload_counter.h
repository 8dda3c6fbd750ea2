#pragma once
#include <cstdint>

namespace hop::bench {

/// Bytes handed to the GL so far by this process: texture pixels and buffer contents. The
/// renderer counts its texture uploads but not their size, so the benchmark binary counts
/// the bytes at the GL entry points the renderer calls (gl_upload_counter.cpp).
struct GlUploadBytes {
    std::int64_t texture = 0;  ///< glTexImage2D and glTexSubImage2D pixels
    std::int64_t buffer = 0;   ///< glBufferData and glBufferSubData contents
};

GlUploadBytes GlUploadBytesSoFar();

}  // namespace hop::bench
