#include "engine/backends/gl/gl_flare_occlusion.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/gl/gl_renderer.h"

namespace engine::gl {

namespace {

/// The on-screen area of a square centred at `ndc`, `halfPixels` from its centre to a side, inside the
/// viewport.
float visibleArea(Vec2 ndc, float halfPixels, int width, int height) {
    const Vec2 centre = (ndc * 0.5f + 0.5f) * Vec2(float(width), float(height));
    // Only the part inside the viewport can pass samples. At width 800, a centre at x = 2 with
    // halfPixels 5 gives 0 to 7, so 7 pixels are expected, not 10.
    const float x0 = std::max(centre.x - halfPixels, 0.f), x1 = std::min(centre.x + halfPixels, float(width));
    const float y0 = std::max(centre.y - halfPixels, 0.f),
                y1 = std::min(centre.y + halfPixels, float(height));
    // Off screen on both axes, both spans are negative and their product would be a positive area,
    // hence the clamp on each.
    return std::max(x1 - x0, 0.f) * std::max(y1 - y0, 0.f);
}

}  // namespace

void GlFlareOcclusion::destroy() {
    for (Slot& s : slots_)
        if (s.query) glDeleteQueries(1, &s.query);
    slots_.clear();
}

GlFlareOcclusion::GlFlareOcclusion() {
    slots_.reserve(FrameRoom::kFlares);
    tests_.reserve(FrameRoom::kFlares);
    shown_.reserve(FrameRoom::kFlares);
    quads_.reserve(FrameRoom::kFlares * 4);
}

GlFlareOcclusion::Slot& GlFlareOcclusion::slot(uint64_t key) {
    for (Slot& s : slots_)
        if (s.key == key) return s;
    // Growing the vector may move the slots, so a reference from an earlier call must not be kept
    // across this one.
    Slot& s = slots_.emplace_back();
    s.key = key;
    glGenQueries(1, &s.query);
    return s;
}

void GlFlareOcclusion::prepare(const FrameDesc& frame, int width, int height) {
    shown_.clear();
    quads_.clear();
    tests_.clear();
    for (Slot& s : slots_) s.used = false;

    const CameraDesc& camera = frame.camera;
    const ViewBasis view = ViewBasis::fromCamera(camera);
    const Mat4 viewProj =
        GlRenderer::projectionMatrix(camera, float(width) / float(height)) * GlRenderer::viewMatrix(camera);
    const float tanHalfFov = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f)) * 0.5f);
    // Only a query that counts samples needs the target's samples a pixel. In WebGL the question waits
    // for the GPU process's answer (1.7 ms a frame on a phone's page), and its query only says yes or no.
    GLint samples = 0;
    if (kQueryCountsSamples) glGetIntegerv(GL_SAMPLES, &samples);
    const float perPixel = float(std::max(samples, 1));

    for (const FlareDesc& f : frame.flares) {
        if (f.key == 0) {
            shown_.push_back(1.f);
            continue;
        }
        Slot& s = slot(f.key);
        s.used = true;
        if (s.pending) {
            GLuint available = 0;
            glGetQueryObjectuiv(s.query, GL_QUERY_RESULT_AVAILABLE, &available);
            if (available) {
                GLuint passed = 0;
                glGetQueryObjectuiv(s.query, GL_QUERY_RESULT, &passed);
                if (!kQueryCountsSamples)
                    s.seen = passed ? 1.f : 0.f;
                else
                    s.seen = s.expected > 0.f ? std::min(float(passed) / s.expected, 1.f) : 0.f;
                s.pending = false;
            }
        }
        if (!s.pending) {
            // tested nearer the camera by its clearance, so that its own model does not hide it
            const Vec3 toEye = view.position - f.position;
            const float eyeDistance = glm::length(toEye);
            const float pullIn = std::min(f.clearance, eyeDistance - 2.f * camera.nearClip);
            const Vec3 at =
                pullIn > 0.f && eyeDistance > 0.f ? f.position + toEye * (pullIn / eyeDistance) : f.position;
            const Vec4 clip = viewProj * Vec4(at, 1.f);
            const float depth = glm::dot(at - view.position, view.forward);
            float area = 0.f, half = 0.f;
            if (clip.w > 1e-4f && depth > camera.nearClip && std::isfinite(clip.x + clip.y + clip.z)) {
                const float pixelsPerUnit = float(height) * 0.5f / (depth * tanHalfFov);
                half =
                    std::max(f.size * tuning.testShare * 0.5f, tuning.minTestPixels * 0.5f / pixelsPerUnit);
                area = visibleArea(Vec2(clip) / clip.w, half * pixelsPerUnit, width, height);
            }
            if (area < 1.f) {
                s.seen = 0.f;  // behind the camera or off the screen: nothing to test
            } else {
                s.expected = area * perPixel;
                const Vec3 r = view.right * half, u = view.up * half;
                const Vec3 corners[4] = {at - r - u, at + r - u, at + r + u, at - r + u};
                for (const Vec3& c : corners) quads_.push_back({c, Vec2(0.f), Vec4(0.f), 0.f});
                tests_.push_back(f.key);
            }
        }
        shown_.push_back(fade.step(f.key, s.seen, frame.deltaSeconds));
    }
    // Flares gone from the frame take their queries with them, answered or not.
    for (Slot& s : slots_)
        if (!s.used && s.query) glDeleteQueries(1, &s.query), s.query = 0;
    std::erase_if(slots_, [](const Slot& s) { return !s.used; });
    fade.sweep();
}

void GlFlareOcclusion::draw(size_t firstQuad, RenderStats& stats) {
    for (size_t i = 0; i < tests_.size(); ++i) {
        Slot& s = slot(tests_[i]);
        glBeginQuery(kSamplesQuery, s.query);
        // The offset is in bytes: firstQuad 10 and i = 2 start at 12 * 6 * 4 = 288.
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>((firstQuad + i) * 6 * sizeof(uint32_t)));
        glEndQuery(kSamplesQuery);
        s.pending = true;
        stats.drawCalls++;
        stats.flareTests++;
    }
}

}  // namespace engine::gl
