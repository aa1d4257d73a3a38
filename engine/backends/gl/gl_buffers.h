#pragma once
// Vertex storage the renderer refills every frame, and the shared index pattern for quads.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/backends/gl/gl_api.h"

namespace engine::gl {

/// An array buffer re-specified each frame (the driver may hand back fresh storage instead of waiting).
class StreamBuffer {
public:
    StreamBuffer() = default;
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;
    ~StreamBuffer() { destroy(); }

    void create() {
        if (!id_) glGenBuffers(1, &id_);
    }
    void destroy() {
        if (id_) glDeleteBuffers(1, &id_);
        id_ = 0;
    }
    /// Leaves the buffer bound to GL_ARRAY_BUFFER.
    void upload(const void* data, size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, id_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STREAM_DRAW);
    }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

/// Indices 0,1,2, 0,2,3 for every four vertices, grown on demand. Binds into the current vertex array.
class QuadIndices {
public:
    QuadIndices() = default;
    QuadIndices(const QuadIndices&) = delete;
    QuadIndices& operator=(const QuadIndices&) = delete;
    ~QuadIndices() { destroy(); }

    void destroy() {
        if (id_) glDeleteBuffers(1, &id_);
        id_ = 0;
        quads_ = 0;
    }
    void bindFor(size_t quads) {
        if (!id_) glGenBuffers(1, &id_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id_);
        if (quads <= quads_) return;
        size_t grown = quads_ ? quads_ : 1024;
        while (grown < quads) grown *= 2;
        std::vector<uint32_t> indices;
        indices.reserve(grown * 6);
        for (uint32_t q = 0; q < grown; ++q)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        quads_ = grown;
    }

private:
    GLuint id_ = 0;
    size_t quads_ = 0;
};

}  // namespace engine::gl
