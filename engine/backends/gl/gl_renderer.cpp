#include "engine/backends/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include "engine/backends/gl/gl_api.h"

#include "engine/backends/gl/fx_geometry.h"
#include "engine/backends/gl/gl_buffers.h"
#include "engine/backends/gl/gl_flare_occlusion.h"
#include "engine/backends/gl/gl_mesh_pass.h"
#include "engine/backends/gl/gl_pass_timer.h"
#include "engine/backends/gl/gl_program.h"
#include "engine/backends/gl/gl_scene_target.h"
#include "engine/backends/gl/gl_shaders.h"
#include "engine/backends/gl/ui_geometry.h"
#include "engine/core/log.h"

namespace engine::gl {

namespace {

constexpr GLint kAtlasUnit = 0;
constexpr GLint kImageUnit = 1;
constexpr int kSkyColumns = 8;  // the sky's grid, per-vertex colour
constexpr int kSkyRows = 24;

void attrib(GLuint index, GLint size, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

/// Half the vertical field of view's tangent, as the projection clamps it.
float tanHalfFov(const CameraDesc& camera) {
    return std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f)) * 0.5f);
}

/// One of every kind of thing the frame draws, in every state it draws it with, in front of a camera at
/// the origin: each model near (drawn full) and far (coarse), opaque and see-through.
FrameDesc warmUpFrame(uint64_t flareKeys) {
    FrameDesc f;
    f.drawSky = true;
    const Vec3 ahead(0, 0, 5);
    for (int kind = 0; kind < kMeshKindCount; ++kind)
        for (float distance : {5.f, 80.f})
            for (float alpha : {1.f, 0.5f}) {
                MeshInstance& m = f.meshes.emplace_back();
                m.mesh = MeshKind(kind);
                m.model[3] = Vec4(0, 0, distance, 1.f);
                m.color.a = alpha;
            }
    for (BlendMode blend : {BlendMode::Alpha, BlendMode::Additive})
        for (bool depthTest : {true, false})
            for (QuadShape shape : {QuadShape::Soft, QuadShape::Solid}) {
                SpriteDesc& s = f.sprites.emplace_back();
                s.position = ahead;
                s.blend = blend;
                s.depthTest = depthTest;
                s.shape = shape;
            }
    // as many flares as a frame has room for, so that their fading keeps room for as many
    for (size_t i = 0; i < FrameRoom::kFlares; ++i) {
        FlareDesc& flare = f.flares.emplace_back();
        flare.key = flareKeys + i;
        flare.position = ahead;
    }
    const UiRect rect{4.f, 4.f, 24.f, 24.f};
    f.ui.push_back(UiElement::makeShape(rect, Vec4(1.f), UiShape::Rect));
    f.ui.push_back(UiElement::makeShape(rect, Vec4(1.f), UiShape::Ring));
    f.ui.push_back(UiElement::makeText(rect, "0", TextStyle{}));
    return f;
}

void setBlend(BlendMode mode) {
    glEnable(GL_BLEND);
    if (mode == BlendMode::Additive)
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

struct GlRenderer::Impl {
    GlProgram lit, sky, fx, fxSoft, uiShape, uiPlainShape, uiImage, uiText;
    GlMeshPass meshes;
    StreamBuffer fxVertices, uiVertices;
    QuadIndices quadIndices;
    GLuint fxVao = 0, uiVao = 0, skyVao = 0;
    GLuint atlasTexture = 0, whiteTexture = 0;
    FxBuilder fxBuilder;
    GlFlareOcclusion flares;
    GlPassTimer passTimer;
    GlSceneTarget sceneTarget;
    UiBuilder uiBuilder;
    std::vector<FxVertex> fxUpload;  // the effects' vertices, then the flare tests'

    ~Impl() {
        for (GLuint* vao : {&fxVao, &uiVao, &skyVao})
            if (*vao) glDeleteVertexArrays(1, vao);
        for (GLuint* tex : {&atlasTexture, &whiteTexture})
            if (*tex) glDeleteTextures(1, tex);
    }

    void createVertexArrays() {
        fxVertices.create();
        uiVertices.create();
        glGenVertexArrays(1, &skyVao);

        glGenVertexArrays(1, &fxVao);
        glBindVertexArray(fxVao);
        fxVertices.upload(nullptr, 0);
        const GLsizei fs = sizeof(FxVertex);
        attrib(0, 3, fs, offsetof(FxVertex, position));
        attrib(1, 2, fs, offsetof(FxVertex, uv));
        attrib(2, 4, fs, offsetof(FxVertex, color));
        attrib(3, 1, fs, offsetof(FxVertex, shape));
        quadIndices.bindFor(FxBuilder::kQuadRoom + FrameRoom::kFlares);  // the room of a busy frame

        glGenVertexArrays(1, &uiVao);
        glBindVertexArray(uiVao);
        uiVertices.upload(nullptr, 0);
        const GLsizei us = sizeof(UiVertex);
        attrib(0, 2, us, offsetof(UiVertex, position));
        attrib(1, 2, us, offsetof(UiVertex, uv));
        attrib(2, 4, us, offsetof(UiVertex, color));
        attrib(3, 4, us, offsetof(UiVertex, color2));
        attrib(4, 4, us, offsetof(UiVertex, local));
        attrib(5, 4, us, offsetof(UiVertex, params));
        attrib(6, 4, us, offsetof(UiVertex, fill));
        quadIndices.bindFor(1);
        glBindVertexArray(0);
    }

    void uploadAtlas(const FontAtlas& fonts) {
        glGenTextures(1, &atlasTexture);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const uint8_t empty = 0;
        const bool have = fonts.loaded();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, have ? fonts.width() : 1, have ? fonts.height() : 1, 0, GL_RED,
                     GL_UNSIGNED_BYTE, have ? fonts.pixels().data() : &empty);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    /// What the passes of one frame share.
    struct View {
        GLint output = 0;  // the framebuffer bound on entry, which the frame ends in
        bool scaled = false;
        int width = 0, height = 0;  /// pixels, the screen's
        Mat4 viewProj{1.f};
        Vec3 toLight{0, 1, 0};
    };

    /// Binds the 3D view's target (its own when it draws at a lower resolution; the overlay never does),
    /// clears it and sets the camera's uniforms.
    View beginFrame(const FrameDesc& frame, int width, int height, float renderScale, RenderStats& stats) {
        View v;
        v.width = width;
        v.height = height;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &v.output);
        const int viewWidth = std::max(1, int(std::lround(float(width) * renderScale)));
        const int viewHeight = std::max(1, int(std::lround(float(height) * renderScale)));
        v.scaled = (viewWidth < width || viewHeight < height) && sceneTarget.bind(viewWidth, viewHeight);
        if (!v.scaled) glBindFramebuffer(GL_FRAMEBUFFER, GLuint(v.output));
        stats.viewWidth = v.scaled ? viewWidth : width;
        stats.viewHeight = v.scaled ? viewHeight : height;
        stats.viewScale = v.scaled ? renderScale : 1.f;

        const EnvironmentDesc& env = frame.environment;
        passTimer.beginFrame();
        passTimer.begin(RenderPass::Opaque);  // with the clear
        glViewport(0, 0, stats.viewWidth, stats.viewHeight);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        const Vec3 clear = frame.drawSky ? env.skyHorizon : frame.clearColor;
        glClearColor(clear.r, clear.g, clear.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        v.viewProj = projectionMatrix(frame.camera, float(width) / float(height)) * viewMatrix(frame.camera);
        const Vec3 toLight = -env.lightDirection;
        if (glm::dot(toLight, toLight) > 1e-12f) v.toLight = glm::normalize(toLight);
        for (GlProgram* p : {&lit, &fx, &fxSoft}) {
            p->use();
            p->set("uViewProj", v.viewProj);
            p->set("uCameraPos", frame.camera.position);
            p->set("uCameraForward", frame.camera.rotation * Vec3(0, 0, 1));
            p->set("uFogColor", env.skyHorizon);
            p->set("uFogRange", Vec2(env.fogStart, env.fogEnd));
        }
        return v;
    }

    void drawOpaque(const FrameDesc& frame, const View& v, RenderStats& stats) {
        const EnvironmentDesc& env = frame.environment;
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        lit.use();
        lit.set("uToLight", v.toLight);
        lit.set("uLightColor", env.lightColor);
        lit.set("uAmbientSky", env.ambientSky);
        lit.set("uAmbientGround", env.ambientGround);
        meshes.setProjectionTan(tanHalfFov(frame.camera));
        meshes.drawOpaque(frame.meshes, v.viewProj, frame.camera.position, stats);
    }

    /// At the far plane, where the depth buffer is still clear.
    void drawSky(const FrameDesc& frame, const View& v, RenderStats& stats) {
        if (!frame.drawSky) return;
        const EnvironmentDesc& env = frame.environment;
        const float tanY = tanHalfFov(frame.camera);
        const float aspect = float(v.width) / float(v.height);
        passTimer.begin(RenderPass::Sky);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        sky.use();
        sky.set("uRayRight", frame.camera.rotation * Vec3(tanY * aspect, 0, 0));
        sky.set("uRayUp", frame.camera.rotation * Vec3(0, tanY, 0));
        sky.set("uRayForward", frame.camera.rotation * Vec3(0, 0, 1));
        sky.set("uHorizon", env.skyHorizon);
        sky.set("uZenith", env.skyZenith);
        sky.set("uToLight", v.toLight);
        sky.set("uLightColor", env.lightColor);
        glUniform2i(sky.uniform("uGrid"), kSkyColumns, kSkyRows);
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
        stats.drawCalls++;
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
    }

    /// Meshes with see-through materials, after everything opaque.
    void drawBlended(RenderStats& stats) {
        passTimer.begin(RenderPass::Blended);
        lit.use();
        meshes.drawBlended(stats);
    }

    /// World effects: blended quads without depth writes, nudged towards the camera against the surfaces.
    /// The lens flares' occlusion tests go first, into the same vertices, against the opaque depth alone.
    void drawEffects(const FrameDesc& frame, RenderStats& stats) {
        flares.prepare(frame, stats.viewWidth, stats.viewHeight);
        fxBuilder.build(frame, flares.shown());
        if (fxBuilder.groups().empty() && flares.testQuads().empty()) return;
        const size_t firstTest = uploadEffects();
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glPolygonOffset(-1.f, -4.f);
        if (!flares.testQuads().empty()) drawFlareTests(firstTest, stats);
        drawEffectGroups(stats);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
    }

    /// Uploads the effects' quads and then the flare tests' into one buffer; returns the first test's quad.
    size_t uploadEffects() {
        const std::vector<FxVertex>& effects = fxBuilder.vertices();
        const std::vector<FxVertex>& tests = flares.testQuads();
        // past its room the list grows by half again: assign alone would grow it to the exact size, and
        // again in each busier frame after
        const size_t needed = effects.size() + tests.size();
        if (needed > fxUpload.capacity()) fxUpload.reserve(std::max(needed, fxUpload.capacity() * 3 / 2));
        fxUpload.assign(effects.begin(), effects.end());
        fxUpload.insert(fxUpload.end(), tests.begin(), tests.end());
        fx.use();
        glBindVertexArray(fxVao);
        fxVertices.upload(fxUpload.data(), fxUpload.size() * sizeof(FxVertex));
        quadIndices.bindFor(fxUpload.size() / 4);
        return effects.size() / 4;
    }

    void drawFlareTests(size_t firstTest, RenderStats& stats) {
        passTimer.begin(RenderPass::Flares);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        flares.draw(firstTest, stats);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    void drawEffectGroups(RenderStats& stats) {
        passTimer.begin(RenderPass::Effects);
        for (const FxGroup& g : fxBuilder.groups()) {
            setBlend(g.blend);
            if (g.depthTest) {
                glEnable(GL_DEPTH_TEST);
                glEnable(GL_POLYGON_OFFSET_FILL);
            } else {
                glDisable(GL_DEPTH_TEST);
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
            GlProgram& program = g.softOnly ? fxSoft : fx;
            program.use();
            program.set("uAdditive", g.blend == BlendMode::Additive ? 1 : 0);
            glDrawElements(GL_TRIANGLES, GLsizei(g.quadCount() * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(g.firstQuad * 6 * sizeof(uint32_t)));
            stats.drawCalls++;
        }
        stats.fxQuads = int(fxBuilder.quadCount());
    }

    /// Stretches a view drawn below the screen's resolution over the screen.
    void resolve(const View& v) {
        if (!v.scaled) return;
        passTimer.begin(RenderPass::Upscale);
        sceneTarget.resolveTo(GLuint(v.output), v.width, v.height);
        glViewport(0, 0, v.width, v.height);
    }

    /// The overlay, in element order, at the screen's resolution.
    void drawOverlay(const std::vector<UiElement>& ui, const FontAtlas& fonts, int width, int height,
                     RenderStats& stats) {
        uiBuilder.build(ui, &fonts);
        if (uiBuilder.vertices().empty()) return;
        passTimer.begin(RenderPass::Overlay);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        setBlend(BlendMode::Alpha);
        for (GlProgram* p : {&uiShape, &uiPlainShape, &uiImage, &uiText}) {
            p->use();
            p->set("uScreen", Vec2(float(width), float(height)));
        }
        glBindVertexArray(uiVao);
        const auto& verts = uiBuilder.vertices();
        uiVertices.upload(verts.data(), verts.size() * sizeof(UiVertex));
        quadIndices.bindFor(verts.size() / 4);
        glActiveTexture(GL_TEXTURE0 + kAtlasUnit);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        for (const UiBatch& b : uiBuilder.batches()) {
            GlProgram& program = b.pipeline == UiPipeline::Text         ? uiText
                                 : b.pipeline == UiPipeline::Image      ? uiImage
                                 : b.pipeline == UiPipeline::PlainShape ? uiPlainShape
                                                                        : uiShape;
            program.use();
            if (b.pipeline == UiPipeline::Image) {
                glActiveTexture(GL_TEXTURE0 + kImageUnit);
                glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : whiteTexture);
            }
            glDrawElements(GL_TRIANGLES, GLsizei(b.quadCount * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(b.firstQuad * 6 * sizeof(uint32_t)));
            stats.drawCalls++;
        }
        glActiveTexture(GL_TEXTURE0);
        stats.uiQuads = int(uiBuilder.quadCount());
    }

    /// Ends with the depth test on and blending, the vertex array and the program off.
    void endFrame() {
        passTimer.endFrame();
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glBindVertexArray(0);
        glUseProgram(0);
    }
};

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() {
    shutdown();
}

void GlRenderer::prepareFonts() {
    if (!fonts_.loaded()) fonts_.load();
}

bool GlRenderer::init() {
    shutdown();
    const int version = contextVersion();
    if (version < kMinContextVersion || !contextIsExpectedKind()) {
        log::error(std::string("gl: ") + (kGles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                   " is needed, the context offers " + std::to_string(version / 10) + "." +
                   std::to_string(version % 10));
        return false;
    }
    impl_ = std::make_unique<Impl>();
    Impl& d = *impl_;
    d.fxUpload.reserve((FxBuilder::kQuadRoom + FrameRoom::kFlares) * 4);
    if (!d.lit.build("lit", shaders::kLitVertex, shaders::kLitFragment) ||
        !d.sky.build("sky", shaders::kSkyVertex, shaders::kSkyFragment) ||
        !d.fx.build("effects", shaders::kFxVertex, shaders::kFxFragment) ||
        !d.fxSoft.build("soft effects", shaders::kFxVertex, shaders::kFxSoftFragment) ||
        !d.uiShape.build("overlay shapes", shaders::kUiVertex, shaders::kUiShapeFragment) ||
        !d.uiPlainShape.build("overlay plain shapes", shaders::kUiVertex, shaders::kUiPlainShapeFragment) ||
        !d.uiImage.build("overlay images", shaders::kUiVertex, shaders::kUiImageFragment) ||
        !d.uiText.build("overlay text", shaders::kUiVertex, shaders::kUiTextFragment)) {
        impl_.reset();
        return false;
    }
    d.meshes.init();
    d.createVertexArrays();
    if (!fonts_.loaded() || fonts_.pixels().empty()) fonts_.load();  // released by an earlier init
    if (!fonts_.loaded()) log::warning("gl: no font, text is not drawn");
    d.uploadAtlas(fonts_);
    fonts_.releasePixels();
    const uint8_t white[4] = {255, 255, 255, 255};
    d.whiteTexture = createTexture(1, 1, white);
    d.uiImage.use();
    d.uiImage.set("uImage", kImageUnit);
    d.uiText.use();
    d.uiText.set("uAtlas", kAtlasUnit);
    glUseProgram(0);
    ready_ = glGetError() == GL_NO_ERROR;
    if (!ready_) {
        log::error("gl: the renderer's resources could not be created");
        return false;
    }
    return true;
}

void GlRenderer::warmUp() {
    // A driver may build a variant of a program the first time it draws under a new combination of state
    // (llvmpipe does, with LLVM, taking memory from the heap): mid-play that is a stall the first time an
    // effect shows. A frame of everything, drawn straight and through the lower render scale's target,
    // builds them now; the next frame clears what it leaves, before anything is shown.
    // Not a power of two: llvmpipe builds the upscale's sampling apart for such sizes.
    constexpr int kWidth = 90, kHeight = 50;  /// pixels
    // Each pass has flares new to it, so that their occlusion tests draw in both whatever the answers.
    const float scale = renderScale_;
    render(warmUpFrame(~uint64_t(0) - 2 * FrameRoom::kFlares), kWidth, kHeight);
    renderScale_ = 0.5f;
    render(warmUpFrame(~uint64_t(0) - FrameRoom::kFlares), kWidth, kHeight);
    renderScale_ = scale;
    impl_->sceneTarget.destroy();                         // made again at the size it is needed at
    impl_->flares.prepare(FrameDesc{}, kWidth, kHeight);  // forgets the flares, keeps their room
    stats_ = {};
}

void GlRenderer::shutdown() {
    impl_.reset();
    renderScale_ = 1.f;
    ready_ = false;
}

Mat4 GlRenderer::viewMatrix(const CameraDesc& camera) {
    const Vec3 forward = camera.rotation * Vec3(0, 0, 1);
    const Vec3 up = camera.rotation * Vec3(0, 1, 0);
    return glm::lookAtLH(camera.position, camera.position + forward, up);
}

Mat4 GlRenderer::projectionMatrix(const CameraDesc& camera, float aspect) {
    const float fov = std::isfinite(camera.fieldOfView) ? std::clamp(camera.fieldOfView, 1.f, 179.f) : 60.f;
    const float nearClip = camera.nearClip > 1e-4f ? camera.nearClip : 0.01f;
    const float farClip = camera.farClip > nearClip * 1.001f ? camera.farClip : nearClip * 1000.f;
    return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0.f ? aspect : 1.f, nearClip, farClip);
}

void GlRenderer::render(const FrameDesc& frame, int width, int height) {
    stats_ = {};
    if (!ready_ || width <= 0 || height <= 0) return;
    Impl& d = *impl_;
    const Impl::View view = d.beginFrame(frame, width, height, renderScale_, stats_);
    d.drawOpaque(frame, view, stats_);
    d.drawSky(frame, view, stats_);
    d.drawBlended(stats_);
    d.drawEffects(frame, stats_);
    d.resolve(view);
    d.drawOverlay(frame.ui, fonts_, width, height, stats_);
    d.endFrame();
}

void GlRenderer::setRenderScale(float scale) {
    renderScale_ = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, 1.f) : 1.f;
}

void GlRenderer::setPassTiming(bool on) {
    if (impl_) impl_->passTimer.setEnabled(on);
}

PassTimes GlRenderer::passTimes() const {
    return impl_ ? impl_->passTimer.times() : PassTimes{};
}

void GlRenderer::resetPassTimes() {
    if (impl_) impl_->passTimer.reset();
}

}  // namespace engine::gl
