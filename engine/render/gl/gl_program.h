#pragma once
#include <string>

#include "engine/render/gl/gl_api.h"

namespace engine {

/// A linked shader program; the name's owner deletes it.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false with the driver's log in `error`.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    GLuint Id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

}  // namespace engine
