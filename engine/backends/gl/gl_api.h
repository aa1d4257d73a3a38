#pragma once
// The one place where the GL flavours differ: GL 3.3 core through libepoxy on the desktop, GLES 3.0
// (WebGL2) in the browser build. The shaders are written in GLSL 3.30 and given the ES prelude here.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <cstdio>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

#ifdef __EMSCRIPTEN__
inline constexpr bool kGles = true;
/// the oldest context version the renderer works with, as major * 10 + minor
inline constexpr int kMinContextVersion = 30;
/// the shaders' first line, and what stands in its place on GLES
inline constexpr const char* kDesktopVersionLine = "#version 330 core\n";
inline constexpr const char* kGlesPrelude = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
/// an ES occlusion query answers only whether any sample passed
inline constexpr GLenum kSamplesQuery = GL_ANY_SAMPLES_PASSED_CONSERVATIVE;
inline constexpr bool kQueryCountsSamples = false;

inline int contextVersion() {
    // "OpenGL ES 3.0 (WebGL 2.0 ...)"
    const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!text || std::sscanf(text, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
}
inline bool contextIsExpectedKind() {
    return true;
}
#else
inline constexpr bool kGles = false;
inline constexpr int kMinContextVersion = 33;
inline constexpr GLenum kSamplesQuery = GL_SAMPLES_PASSED;
inline constexpr bool kQueryCountsSamples = true;

inline int contextVersion() {
    return epoxy_gl_version();
}
inline bool contextIsExpectedKind() {
    return epoxy_is_desktop_gl();
}
#endif

}  // namespace engine::gl
