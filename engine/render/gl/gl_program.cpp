/*
 * Compiles a vertex and a fragment shader, links them into one GL program and turns any failure
 * into readable text. Build runs the stages in order, and the helpers above it hand back a shader
 * name or 0, with the driver's log as the reason. All of it needs a current GL context, the
 * destructor included.
 */
#include "engine/render/gl/gl_program.h"

#include <vector>

namespace engine {

namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL's length counts the closing zero, so an empty log may report 0; the one zeroed char then
    // still yields an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1));
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

GLuint Compile(GLenum stage, const char* source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    std::string why;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, why);
    // Skipped once the vertex stage has failed, so `why` keeps that stage's log.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, why) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        error = name;
        error += ": " + why;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = name;
        error += ": link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    // The old program goes only after a successful link, so a failed rebuild leaves the earlier
    // one usable.
    if (id_) glDeleteProgram(id_);
    id_ = program;
    return true;
}

}  // namespace engine
