/*
 * Supplies the GLSL text that GlRenderer::init builds into eight programs. Adjacent string
 * literals join at compile time, so a stage is its version line, then a shared block where it
 * needs one, then its own body. The vertex stages do the fog, lighting and placement, and pass on
 * values whose names and types must match in the fragment stages that read them: two share the
 * effects' vertex stage, four the overlay's. Attribute locations must agree with the vertex arrays
 * that feed them. Uniforms are looked up by name, so one renamed only here is silently ignored.
 */
#include "engine/backends/gl/gl_shaders.h"

namespace engine::gl::shaders {

// The one version line of every stage.
#define DEADLANE_GLSL_VERSION "#version 330 core\n"

// Fog grows with view depth (not radial distance), which interpolates exactly across a triangle, so the
// fragment stages only blend. The software rasteriser is fill-bound: fragment work is kept to a minimum.
#define DEADLANE_FOG                                                                          \
    "uniform vec3 uCameraPos;\n"                                                              \
    "uniform vec3 uCameraForward;\n"                                                          \
    "uniform vec2 uFogRange;\n"                                                               \
    "float fogFactor(vec3 world) {\n"                                                         \
    "    float d = dot(world - uCameraPos, uCameraForward);\n"                                \
    "    return clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);\n" \
    "}\n"

// Lighting per vertex: the models are low-poly and mostly flat-faced, so per pixel would look the same.
const char* const kLitVertex = DEADLANE_GLSL_VERSION DEADLANE_FOG R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iEmissive;
uniform mat4 uViewProj;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // Inverse-transpose for rotation times scale, without a per-vertex inverse.
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal / max(s2, vec3(1e-8))));
    float diffuse = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 lit = iColor.rgb * (ambient + uLightColor * diffuse);
    // Fogged here too: across a flat face the colour is constant and the fog linear, so this is exact.
    vColor = vec4(mix(mix(lit, iColor.rgb, iEmissive), uFogColor, fogFactor(world.xyz)), iColor.a);
    gl_Position = uViewProj * world;
}
)";

// Light, emission and fog are already in the colour, so nothing is left to compute per pixel.
// Alpha is the instance's own, untouched by fog, and has no effect on colour in the opaque pass,
// where drawOpaque turns blending off.
const char* const kLitFragment = DEADLANE_GLSL_VERSION R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// A grid over the screen, coloured per vertex along the view ray: the gradient and the sun's glow are
// smooth enough for that, and the fragments (drawn only where nothing else is) just copy the colour.
const char* const kSkyVertex = DEADLANE_GLSL_VERSION R"(
uniform vec3 uRayRight;    // camera right times the tangent of half the horizontal field of view
uniform vec3 uRayUp;       // camera up times the tangent of half the vertical field of view
uniform vec3 uRayForward;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform ivec2 uGrid;  // columns, rows
out vec3 vColor;
const ivec2 corners[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
void main() {
    int cell = gl_VertexID / 6;
    ivec2 c = ivec2(cell % uGrid.x, cell / uGrid.x) + corners[gl_VertexID % 6];
    vec2 p = vec2(c) / vec2(uGrid) * 2.0 - 1.0;
    vec3 dir = normalize(uRayForward + uRayRight * p.x + uRayUp * p.y);
    float up = clamp(dir.y, 0.0, 1.0);
    // the violet reaches most of the way down within the view: an orange band at the horizon only
    vec3 sky = mix(uHorizon, uZenith, pow(min(up / 0.3, 1.0), 0.7));
    float s = max(dot(dir, uToLight), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    vColor = sky + uLightColor * (s16 * s8 * 0.4) * (1.0 - up);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The vertex stage sets z equal to w, which lands at depth 1, the value the clear wrote. That is
// why drawSky switches to GL_LEQUAL: under GL_LESS the whole grid would be rejected. Blending is
// still off from the opaque pass, so this colour replaces the clear colour outright.
const char* const kSkyFragment = DEADLANE_GLSL_VERSION R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// Positions arrive in world space, so there is no model matrix. The shape number travels as a
// float because the attribute is set up as GL_FLOAT; adding 0.5 before truncating rounds it, so
// 2.999 still gives 3. It is flat, taken from one vertex of each triangle, so a quad's four
// vertices must carry the same number. With a fog range of 20 to 100, a vertex 60 ahead of the
// camera gets fog 0.5.
const char* const kFxVertex = DEADLANE_GLSL_VERSION DEADLANE_FOG R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aShape;
uniform mat4 uViewProj;
out float vFog;
out vec2 vUv;
out vec4 vColor;
flat out int vShape;
void main() {
    vFog = fogFactor(aPosition);
    vUv = aUv;
    vColor = aColor;
    vShape = int(aShape + 0.5);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kFxFragment = DEADLANE_GLSL_VERSION R"(
uniform int uAdditive;
uniform vec3 uFogColor;
in float vFog;
in vec2 vUv;
in vec4 vColor;
flat in int vShape;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a = 1.0;
    if (vShape == 1) {
        a = clamp(1.0 - r, 0.0, 1.0);
        a *= a;
    } else if (vShape == 2) {
        float w = max(fwidth(r), 1e-4);
        a = 1.0 - smoothstep(1.0 - w, 1.0, r);
    } else if (vShape == 3) {
        float arms = clamp(1.0 - abs(vUv.x * vUv.y) * 14.0 - r * 0.35, 0.0, 1.0);
        float core = clamp(1.0 - r * 2.2, 0.0, 1.0);
        a = max(arms * (1.0 - r), core);
    } else if (vShape == 4) {
        float w = max(fwidth(r), 1e-4) + 0.06;
        a = 1.0 - smoothstep(0.0, w, abs(r - 0.85));
    } else if (vShape == 5) {
        float v = abs(vUv.y);
        a = clamp(1.0 - v * v, 0.0, 1.0);
    }
    float fog = vFog;
    if (uAdditive != 0) {
        float k = vColor.a * a * (1.0 - fog);
        fragColor = vec4(vColor.rgb * k, k);
    } else {
        fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a * a);
    }
}
)";

// Soft glows alone: the general formula's other shapes cost every pixel of them too.
const char* const kFxSoftFragment = DEADLANE_GLSL_VERSION R"(
uniform int uAdditive;
uniform vec3 uFogColor;
in float vFog;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float a = clamp(1.0 - length(vUv), 0.0, 1.0);
    a *= a;
    if (uAdditive != 0) {
        float k = vColor.a * a * (1.0 - vFog);
        fragColor = vec4(vColor.rgb * k, k);
    } else {
        fragColor = vec4(mix(vColor.rgb, uFogColor, vFog), vColor.a * a);
    }
}
)";

// Turns pixels into clip space: on a 90 by 50 screen, (45, 0) becomes (0, -1), the middle of the
// bottom edge, so y grows upwards. uScreen belongs to each program separately, hence drawOverlay
// sets it on all four. Colours are interpolated and may form gradients, while vParams and vFill
// are flat and must be equal across a quad. What vParams holds depends on the fragment stage:
// corner radius, ring width and glow switch for shapes, scale and outline for text.
const char* const kUiVertex = DEADLANE_GLSL_VERSION R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aColor2;
layout(location = 4) in vec4 aLocal;
layout(location = 5) in vec4 aParams;
layout(location = 6) in vec4 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vColor2;
out vec4 vLocal;
flat out vec4 vParams;
flat out vec4 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vColor2 = aColor2;
    vLocal = aLocal;
    vParams = aParams;
    vFill = aFill;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Overlay shapes, one branch-free formula for all of them (the software rasteriser runs every branch):
// a rounded box in pre-scaled local space gives rects, rounded rects and ellipses; a ring folds the
// distance; a glow reads it as a falloff; the fill clips by position or by angle.
#define DEADLANE_UI_SHAPE                                                                        \
    "in vec4 vColor;\n"                                                                          \
    "in vec2 vUv;\n"                                                                             \
    "in vec4 vLocal;\n"                                                                          \
    "flat in vec4 vParams;\n"                                                                    \
    "flat in vec4 vFill;\n"                                                                      \
    "out vec4 fragColor;\n"                                                                      \
    "float coverage() {\n"                                                                       \
    "    vec2 p = vLocal.xy, h = vLocal.zw;\n"                                                   \
    "    float r = min(vParams.x, min(h.x, h.y));\n"                                             \
    "    vec2 q = abs(p) - h + r;\n"                                                             \
    "    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;\n"                         \
    "    float w = vParams.y;\n"                                                                 \
    "    d = w > 0.0 ? abs(d + w * 0.5) - w * 0.5 : d;\n"                                        \
    "    float glow = clamp(-d / max(min(h.x, h.y), 1e-3), 0.0, 1.0);\n"                         \
    "    float c = vParams.z > 0.5 ? glow * glow : clamp(0.5 - d, 0.0, 1.0);\n"                  \
    "    vec2 n = p / max(h, vec2(1e-3));\n"                                                     \
    "    float t = vFill.x < 1.5 ? n.x : n.y;\n"                                                 \
    "    t = vFill.z > 0.5 ? 0.5 - 0.5 * t : 0.5 + 0.5 * t;\n"                                   \
    "    vec2 a = vec2(vFill.w > 0.5 ? n.x : -n.x, n.y);\n"                                      \
    "    float turn = atan(a.x, a.y) * 0.15915494 - vFill.z * (vFill.w > 0.5 ? 0.25 : -0.25);\n" \
    "    t = vFill.x > 2.5 ? fract(turn) : t;\n"                                                 \
    "    float keep = vFill.x < 0.5 || vFill.y >= 1.0 ? 1.0 : step(t, vFill.y);\n"               \
    "    return c * keep;\n"                                                                     \
    "}\n"

// coverage measures d, the distance to the box's edge, negative inside; the edge fades over one
// local unit, so d = 0 gives 0.5. A ring of width 4 keeps d from -4 to 0. vFill.x selects no clip
// (0), x (1), y (2) or angle (3), and vFill.y is the share kept: with x, 0.25 and vFill.z at 0,
// the left quarter stays. For angles vFill.z moves the start in quarter turns, and vFill.w picks
// the direction. Discarding at zero alpha changes no colour, as blending would keep the
// destination anyway.
const char* const kUiShapeFragment = DEADLANE_GLSL_VERSION DEADLANE_UI_SHAPE R"(
void main() {
    float a = vColor.a * coverage();
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// Rects, rounded rects and ellipses, whole: the rounded box alone, a fraction of the general formula's
// cost per pixel (most of the overlay is these).
const char* const kUiPlainShapeFragment = DEADLANE_GLSL_VERSION R"(
in vec4 vColor;
in vec4 vLocal;
flat in vec4 vParams;
out vec4 fragColor;
void main() {
    vec2 h = vLocal.zw;
    float r = min(vParams.x, min(h.x, h.y));
    vec2 q = abs(vLocal.xy) - h + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    fragColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d, 0.0, 1.0));
}
)";

// The vertex colour tints the texel, and coverage cuts the image to the same shapes, rings and
// fills as above. Alphas multiply: a texel at 0.5 under a tint at 0.5 comes out at 0.25 where
// coverage is full. A batch without a texture gets the renderer's 1 by 1 white one, which leaves
// the plain tint. The result is not premultiplied, as the overlay's blend function scales by
// source alpha itself.
const char* const kUiImageFragment = DEADLANE_GLSL_VERSION DEADLANE_UI_SHAPE R"(
uniform sampler2D uImage;
void main() {
    vec4 color = vColor * texture(uImage, vUv);
    color.a *= coverage();
    if (color.a <= 0.0) discard;
    fragColor = color;
}
)";

// Signed-distance glyphs: vParams.x turns atlas values into screen pixels, vParams.y is the outline width.
const char* const kUiTextFragment = DEADLANE_GLSL_VERSION R"(
uniform sampler2D uAtlas;
in vec4 vColor;
in vec4 vColor2;
in vec2 vUv;
flat in vec4 vParams;
out vec4 fragColor;
void main() {
    float d = (texture(uAtlas, vUv).r - 0.50196) * vParams.x;
    float fill = clamp(d + 0.5, 0.0, 1.0);
    float outline = clamp(d + vParams.y + 0.5, 0.0, 1.0);
    float fa = fill * vColor.a;
    float oa = outline * vColor2.a * (1.0 - fa);
    float a = fa + oa;
    if (a <= 0.0) discard;
    fragColor = vec4((vColor.rgb * fa + vColor2.rgb * oa) / a, a);
}
)";

#undef DEADLANE_UI_SHAPE
#undef DEADLANE_FOG
#undef DEADLANE_GLSL_VERSION

}  // namespace engine::gl::shaders
