// PNG files in and out through SDL2_image; works headless (no video subsystem needed).
//
//   LoadPng(path)         the picture (any format SDL_image reads), or nullopt + one error naming
//   it SavePng(image, path)  writes straight-alpha RGBA PNG; false + one error on failure
#pragma once
#include <optional>
#include <string>

#include "engine/render/raster/image.h"

namespace engine::raster {

std::optional<Image> LoadPng(const std::string& path);
bool SavePng(const Image& image, const std::string& path);

}  // namespace engine::raster
