#pragma once
// The OpenGL 3.3 core renderer: draws a FrameDesc into the current framebuffer. Needs a current context
// (the window module makes one); every call must come from the thread that owns it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

#include "engine/backends/gl/font_atlas.h"
#include "engine/backends/gl/frame_desc.h"
#include "engine/backends/gl/gl_pass_timer.h"
#include "engine/backends/gl/render_stats.h"

namespace engine::gl {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Builds programs, meshes and the glyph atlas. Logs and returns false when the context is too old or a
    /// program does not build; a missing font only disables text.
    bool init();
    /// Bakes the font atlas, which needs no GL context: it may run on another thread while the context is
    /// made, finished before init(). init() bakes it when this was not called.
    void prepareFonts();
    /// Where the baked font atlas is kept between runs (see FontAtlas::setCacheDir); before prepareFonts.
    void setFontCacheDir(std::filesystem::path dir) { fonts_.setCacheDir(std::move(dir)); }
    /// The font atlas made when the program was built (see FontAtlas::setShippedAtlas); before prepareFonts.
    void setShippedFontAtlas(std::filesystem::path file) { fonts_.setShippedAtlas(std::move(file)); }
    void shutdown();
    bool ready() const { return ready_; }

    /// Draws the frame into a viewport of `width` x `height` pixels of the bound framebuffer.
    void render(const FrameDesc& frame, int width, int height);

    /// RGBA bytes of a region of the last frame, rows from the top; alpha is forced opaque.
    std::vector<uint8_t> readPixels(int x, int y, int width, int height) const;

    int drawCallsLastFrame() const { return stats_.drawCalls; }
    const RenderStats& statsLastFrame() const { return stats_; }
    const FontAtlas& fonts() const { return fonts_; }

    /// Share of the screen's resolution the 3D view draws at, stretched to the screen; the overlay always
    /// draws at full resolution. Clamped to [kMinRenderScale, 1].
    void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    static constexpr float kMinRenderScale = 0.25f;

    /// GPU time of each pass, measured by timer queries while turned on (see GlPassTimer).
    void setPassTiming(bool on);
    PassTimes passTimes() const;
    void resetPassTimes();

    /// Projection and view the renderer uses for a camera at the given aspect ratio (left-handed).
    static Mat4 viewMatrix(const CameraDesc& camera);
    static Mat4 projectionMatrix(const CameraDesc& camera, float aspect);

    /// An RGBA image for UiElement::texture; 0 on failure.
    uint32_t createTexture(int width, int height, const uint8_t* rgba);
    void updateTexture(uint32_t texture, int width, int height, const uint8_t* rgba);
    void destroyTexture(uint32_t texture);

    /// Draws a frame of every state the renderer uses into the back buffer, so that the driver builds now
    /// what it would build lazily the first time an effect shows in play; the next frame clears what it
    /// leaves. On a software driver it takes a few hundred milliseconds: call it once the first frame is
    /// shown, not before.
    void warmUp();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FontAtlas fonts_;
    RenderStats stats_;
    bool ready_ = false;
    float renderScale_ = 1.f;
};

}  // namespace engine::gl
