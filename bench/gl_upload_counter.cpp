// The GL upload entry points, defined in the benchmark binary itself so that the renderer's
// calls land here first: each counts its bytes, then calls the driver's own function, found
// once with dlsym(RTLD_NEXT). Only the benchmark binary has them; the game calls the driver
// directly.
#include "bench/gl_upload_counter.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/render/gl/gl_api.h"

namespace {

std::atomic<std::int64_t> textureBytes{0};
std::atomic<std::int64_t> bufferBytes{0};

/// The driver's function of this name; without one the benchmark cannot draw at all.
template <class Function>
Function Driver(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        std::fprintf(stderr, "gl_upload_counter: the GL driver has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(f);
}

std::int64_t BytesPerPixel(GLenum format, GLenum type) {
    int channels = 4;
    switch (format) {
        case GL_RED: case GL_ALPHA: case GL_LUMINANCE: case GL_DEPTH_COMPONENT: channels = 1; break;
        case GL_RG: case GL_LUMINANCE_ALPHA: channels = 2; break;
        case GL_RGB: channels = 3; break;
        default: break;
    }
    switch (type) {
        case GL_UNSIGNED_SHORT_5_6_5: case GL_UNSIGNED_SHORT_4_4_4_4: case GL_UNSIGNED_SHORT_5_5_5_1: return 2;
        case GL_UNSIGNED_SHORT: case GL_SHORT: case GL_HALF_FLOAT: return 2 * channels;
        case GL_UNSIGNED_INT: case GL_INT: case GL_FLOAT: return 4 * channels;
        default: return channels;
    }
}

void CountPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
    if (!pixels || width <= 0 || height <= 0) return;  // storage only, nothing sent
    textureBytes.fetch_add(std::int64_t{width} * height * BytesPerPixel(format, type), std::memory_order_relaxed);
}

}  // namespace

namespace hop::bench {
GlUploadBytes GlUploadBytesSoFar() {
    return {textureBytes.load(std::memory_order_relaxed), bufferBytes.load(std::memory_order_relaxed)};
}
}  // namespace hop::bench

extern "C" {

GL_APICALL void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                                         GLsizei height, GLint border, GLenum format, GLenum type,
                                         const void* pixels) {
    static const auto driver = Driver<PFNGLTEXIMAGE2DPROC>("glTexImage2D");
    CountPixels(width, height, format, type, pixels);
    driver(target, level, internalformat, width, height, border, format, type, pixels);
}

GL_APICALL void GL_APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                            GLsizei height, GLenum format, GLenum type, const void* pixels) {
    static const auto driver = Driver<PFNGLTEXSUBIMAGE2DPROC>("glTexSubImage2D");
    CountPixels(width, height, format, type, pixels);
    driver(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

GL_APICALL void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    static const auto driver = Driver<PFNGLBUFFERDATAPROC>("glBufferData");
    if (data && size > 0) bufferBytes.fetch_add(size, std::memory_order_relaxed);
    driver(target, size, data, usage);
}

GL_APICALL void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    static const auto driver = Driver<PFNGLBUFFERSUBDATAPROC>("glBufferSubData");
    if (data && size > 0) bufferBytes.fetch_add(size, std::memory_order_relaxed);
    driver(target, offset, size, data);
}

}  // extern "C"
