// Short video files made at test time with GStreamer: a VP8 WebM clip, or what
// any pipeline that ends in a file sink makes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

// Encodes `frames` frames (15 a second, 64 x 48) of the test pattern, or of one
// colour (0xRRGGBB) when given, into `path`. False when it could not.
bool writeTestClip(const std::string& path, int frames, std::optional<std::uint32_t> colour = std::nullopt);
// Runs the pipeline to its end (at most a minute); false when it cannot be made
// or ends in an error.
bool runPipelineToEnd(const std::string& description);

}  // namespace testsupport
