#pragma once
// Screenshots: RGBA rows (top first) to a PNG file through stb_image_write.

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

/// Logs and returns false when the size does not match the pixels or the file cannot be written (each write
/// checked: a failure leaves what the file held before, see atomic_file::writeOutput).
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine::gl
