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
/// effect vertices the upload buffer has room for from the start (a busy frame has about 2000)
constexpr size_t kFxUploadRoom = 8192;

void attrib(GLuint index, GLint size, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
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
    std::vector<FxVertex> fxUpload;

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
        quadIndices.bindFor(1);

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
    d.fxUpload.reserve(kFxUploadRoom);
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
    if (!fonts_.loaded()) prepareFonts();
    if (!fonts_.loaded()) log::warning("gl: no font, text is not drawn");
    d.uploadAtlas(fonts_);
    const uint8_t white[4] = {255, 255, 255, 255};
    d.whiteTexture = createTexture(1, 1, white);
    d.uiImage.use();
    d.uiImage.set("uImage", kImageUnit);
    d.uiText.use();
    d.uiText.set("uAtlas", kAtlasUnit);
    glUseProgram(0);
    ready_ = glGetError() == GL_NO_ERROR;
    if (!ready_) log::error("gl: the renderer's resources could not be created");
    return ready_;
}

void GlRenderer::shutdown() {
    impl_.reset();
    renderScale_ = 1.0f;
    ready_ = false;
}

glm::mat4 GlRenderer::viewMatrix(const CameraDesc& camera) {
    const glm::vec3 forward = camera.rotation * glm::vec3(0, 0, 1);
    const glm::vec3 up = camera.rotation * glm::vec3(0, 1, 0);
    return glm::lookAtLH(camera.position, camera.position + forward, up);
}

glm::mat4 GlRenderer::projectionMatrix(const CameraDesc& camera, float aspect) {
    const float fov =
        std::isfinite(camera.fieldOfView) ? std::clamp(camera.fieldOfView, 1.0f, 179.0f) : 60.0f;
    const float nearClip = camera.nearClip > 1e-4f ? camera.nearClip : 0.01f;
    const float farClip = camera.farClip > nearClip * 1.001f ? camera.farClip : nearClip * 1000.0f;
    return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0.0f ? aspect : 1.0f, nearClip, farClip);
}

void GlRenderer::render(const FrameDesc& frame, int width, int height) {
    stats_ = {};
    if (!ready_ || width <= 0 || height <= 0) return;
    Impl& d = *impl_;
    const EnvironmentDesc& env = frame.environment;

    // The 3D view may draw at a lower resolution into a target of its own; the overlay never does.
    GLint output = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &output);
    const int viewWidth = std::max(1, int(std::lround(float(width) * renderScale_)));
    const int viewHeight = std::max(1, int(std::lround(float(height) * renderScale_)));
    const bool scaled =
        (viewWidth < width || viewHeight < height) && d.sceneTarget.bind(viewWidth, viewHeight);
    if (!scaled) glBindFramebuffer(GL_FRAMEBUFFER, GLuint(output));
    stats_.viewWidth = scaled ? viewWidth : width;
    stats_.viewHeight = scaled ? viewHeight : height;
    stats_.viewScale = scaled ? renderScale_ : 1.0f;

    d.passTimer.beginFrame();
    d.passTimer.begin(RenderPass::Opaque);  // with the clear
    glViewport(0, 0, stats_.viewWidth, stats_.viewHeight);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const glm::vec3 clear = frame.drawSky ? env.skyHorizon : frame.clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::mat4 view = viewMatrix(frame.camera);
    const glm::mat4 viewProj = projectionMatrix(frame.camera, float(width) / float(height)) * view;
    glm::vec3 toLight = -env.lightDirection;
    toLight = glm::dot(toLight, toLight) > 1e-12f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    for (GlProgram* p : {&d.lit, &d.fx, &d.fxSoft}) {
        p->use();
        p->set("uViewProj", viewProj);
        p->set("uCameraPos", frame.camera.position);
        p->set("uCameraForward", frame.camera.rotation * glm::vec3(0, 0, 1));
        p->set("uFogColor", env.skyHorizon);
        p->set("uFogRange", glm::vec2(env.fogStart, env.fogEnd));
    }
    d.lit.use();
    d.lit.set("uToLight", toLight);
    d.lit.set("uLightColor", env.lightColor);
    d.lit.set("uAmbientSky", env.ambientSky);
    d.lit.set("uAmbientGround", env.ambientGround);
    d.meshes.setProjectionTan(
        std::tan(glm::radians(std::clamp(frame.camera.fieldOfView, 1.0f, 179.0f)) * 0.5f));
    d.meshes.drawOpaque(frame.meshes, viewProj, frame.camera.position, stats_);

    if (frame.drawSky) {
        // At the far plane, where the depth buffer is still clear.
        const float tanY = std::tan(glm::radians(std::clamp(frame.camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
        const float aspect = float(width) / float(height);
        d.passTimer.begin(RenderPass::Sky);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        d.sky.use();
        d.sky.set("uRayRight", frame.camera.rotation * glm::vec3(tanY * aspect, 0, 0));
        d.sky.set("uRayUp", frame.camera.rotation * glm::vec3(0, tanY, 0));
        d.sky.set("uRayForward", frame.camera.rotation * glm::vec3(0, 0, 1));
        d.sky.set("uHorizon", env.skyHorizon);
        d.sky.set("uZenith", env.skyZenith);
        d.sky.set("uToLight", toLight);
        d.sky.set("uLightColor", env.lightColor);
        glUniform2i(d.sky.uniform("uGrid"), kSkyColumns, kSkyRows);
        glBindVertexArray(d.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
        stats_.drawCalls++;
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
    }

    d.passTimer.begin(RenderPass::Blended);
    d.lit.use();
    d.meshes.drawBlended(stats_);

    // World effects: blended quads without depth writes, nudged towards the camera against the surfaces.
    // The lens flares' occlusion tests go first, into the same vertices, against the opaque depth alone.
    d.flares.prepare(frame, stats_.viewWidth, stats_.viewHeight);
    d.fxBuilder.build(frame, d.flares.shown());
    const std::vector<FxVertex>& flareTests = d.flares.testQuads();
    if (!d.fxBuilder.groups().empty() || !flareTests.empty()) {
        d.fxUpload.clear();
        for (const FxGroup& g : d.fxBuilder.groups())
            d.fxUpload.insert(d.fxUpload.end(), g.vertices.begin(), g.vertices.end());
        const size_t firstTest = d.fxUpload.size() / 4;
        d.fxUpload.insert(d.fxUpload.end(), flareTests.begin(), flareTests.end());
        d.fx.use();
        glBindVertexArray(d.fxVao);
        d.fxVertices.upload(d.fxUpload.data(), d.fxUpload.size() * sizeof(FxVertex));
        d.quadIndices.bindFor(d.fxUpload.size() / 4);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glPolygonOffset(-1.0f, -4.0f);
        if (!flareTests.empty()) {
            d.passTimer.begin(RenderPass::Flares);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            d.flares.draw(firstTest, stats_);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
        d.passTimer.begin(RenderPass::Effects);
        size_t firstQuad = 0;
        for (const FxGroup& g : d.fxBuilder.groups()) {
            setBlend(g.blend);
            if (g.depthTest) {
                glEnable(GL_DEPTH_TEST);
                glEnable(GL_POLYGON_OFFSET_FILL);
            } else {
                glDisable(GL_DEPTH_TEST);
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
            GlProgram& program = g.softOnly ? d.fxSoft : d.fx;
            program.use();
            program.set("uAdditive", g.blend == BlendMode::Additive ? 1 : 0);
            glDrawElements(GL_TRIANGLES, GLsizei(g.quadCount() * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(firstQuad * 6 * sizeof(uint32_t)));
            stats_.drawCalls++;
            firstQuad += g.quadCount();
        }
        stats_.fxQuads = int(firstQuad);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
    }

    if (scaled) {
        d.passTimer.begin(RenderPass::Upscale);
        d.sceneTarget.resolveTo(GLuint(output), width, height);
        glViewport(0, 0, width, height);
    }

    // Overlay, in element order.
    d.uiBuilder.build(frame.ui, &fonts_);
    if (!d.uiBuilder.vertices().empty()) {
        d.passTimer.begin(RenderPass::Overlay);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        setBlend(BlendMode::Alpha);
        for (GlProgram* p : {&d.uiShape, &d.uiPlainShape, &d.uiImage, &d.uiText}) {
            p->use();
            p->set("uScreen", glm::vec2(float(width), float(height)));
        }
        glBindVertexArray(d.uiVao);
        const auto& verts = d.uiBuilder.vertices();
        d.uiVertices.upload(verts.data(), verts.size() * sizeof(UiVertex));
        d.quadIndices.bindFor(verts.size() / 4);
        glActiveTexture(GL_TEXTURE0 + kAtlasUnit);
        glBindTexture(GL_TEXTURE_2D, d.atlasTexture);
        for (const UiBatch& b : d.uiBuilder.batches()) {
            GlProgram& program = b.pipeline == UiPipeline::Text         ? d.uiText
                                 : b.pipeline == UiPipeline::Image      ? d.uiImage
                                 : b.pipeline == UiPipeline::PlainShape ? d.uiPlainShape
                                                                        : d.uiShape;
            program.use();
            if (b.pipeline == UiPipeline::Image) {
                glActiveTexture(GL_TEXTURE0 + kImageUnit);
                glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : d.whiteTexture);
            }
            glDrawElements(GL_TRIANGLES, GLsizei(b.quadCount * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(b.firstQuad * 6 * sizeof(uint32_t)));
            stats_.drawCalls++;
        }
        glActiveTexture(GL_TEXTURE0);
        stats_.uiQuads = int(d.uiBuilder.quadCount());
    }
    d.passTimer.endFrame();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

void GlRenderer::setRenderScale(float scale) {
    renderScale_ = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, 1.0f) : 1.0f;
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
