/*
 * Turns a pair of GLSL sources into a linked program and sets its uniforms by name. build compiles
 * both stages and links them, logging the driver's message on failure and leaving id_ at 0.
 * uniform looks a location up once and then serves it from uniforms_, a cache that lasts as long
 * as the program does.
 */
#include "engine/backends/gl/gl_program.h"

#include <glm/gtc/type_ptr.hpp>
#include <string_view>

#include "engine/core/log.h"

namespace engine::gl {

namespace {

GLuint compile(const char* name, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
#ifdef __EMSCRIPTEN__
    const std::string_view desktop = kDesktopVersionLine;
    if (std::string_view(source).starts_with(desktop)) {
        // GLSL wants its version line first, so the desktop line is skipped and the ES prelude
        // takes its place. GL joins the two strings.
        const char* parts[2] = {kGlesPrelude, source + desktop.size()};
        glShaderSource(shader, 2, parts, nullptr);
    } else
#endif
        glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char message[2048] = {};
        glGetShaderInfoLog(shader, sizeof(message), nullptr, message);
        log::error(std::string("gl: ") + name + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                   " shader does not compile: " + message);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    destroy();
}

void GlProgram::destroy() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
    uniforms_.clear();
}

bool GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource) {
    // Locations belong to one linked program, so the old cache goes along with the old program,
    // even if this build then fails.
    destroy();
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Checked after both compiles, so errors in both stages are logged in one go.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // An attached shader is only marked for deletion here and goes when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char message[2048] = {};
        glGetProgramInfoLog(id_, sizeof(message), nullptr, message);
        log::error(std::string("gl: ") + name + " program does not link: " + message);
        destroy();
        return false;
    }
    return true;
}

GLint GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint location = glGetUniformLocation(id_, name);
    // A location of -1, for a name the program does not use, is cached as well; GL ignores values
    // set to it.
    uniforms_.emplace(name, location);
    return location;
}

void GlProgram::set(const char* name, const Mat4& m) {
    // Writes to the program currently in use, so this one must be bound first. glm stores columns
    // first as GL expects, hence no transpose.
    glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace engine::gl
