// Short video files made at test time with GStreamer: a VP8 WebM clip.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

// Encodes `frames` frames (15 a second, 64 x 48) of the test pattern, or of one
// colour (0xRRGGBB) when given, into `path`. False when it could not.
bool writeTestClip(const std::string& path, int frames, std::optional<std::uint32_t> colour = std::nullopt);

}  // namespace testsupport
