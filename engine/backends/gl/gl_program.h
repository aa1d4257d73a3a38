#pragma once
// A linked GLSL program and its uniform locations. Needs a current OpenGL context.

#include <string>
#include <unordered_map>

#include "engine/backends/gl/gl_api.h"
#include "engine/core/math.h"

namespace engine::gl {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    /// Compiles and links; logs the driver's message and returns false on failure.
    bool build(const char* name, const char* vertexSource, const char* fragmentSource);
    void destroy();
    void use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }

    /// Location of a uniform, cached; -1 (ignored by GL) when the program has no such uniform.
    GLint uniform(const char* name);
    void set(const char* name, float v) { glUniform1f(uniform(name), v); }
    void set(const char* name, int v) { glUniform1i(uniform(name), v); }
    void set(const char* name, Vec2 v) { glUniform2f(uniform(name), v.x, v.y); }
    void set(const char* name, Vec3 v) { glUniform3f(uniform(name), v.x, v.y, v.z); }
    void set(const char* name, Vec4 v) { glUniform4f(uniform(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const Mat4& m);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine::gl
