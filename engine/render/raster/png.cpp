/*
 * Moves pictures between image files and Image by way of short-lived SDL surfaces, with
 * straight-alpha RGBA bytes as the common form. Loading and saving both start SDL_image first, and
 * each way they can fail logs one error naming the path.
 */
#include "engine/render/raster/png.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"

namespace engine::raster {

static void InitImageOnce() {
  // The static initialiser runs once, and the comma makes it true whatever IMG_Init returns, so a
  // failed start shows up at the load or save itself.
  static bool done = (IMG_Init(IMG_INIT_PNG), true);
  (void)done;
}

std::optional<Image> LoadPng(const std::string& path) {
  InitImageOnce();
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    Log::Error("Cannot load image \"" + path + "\": " + IMG_GetError());
    return std::nullopt;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    Log::Error("Cannot convert image \"" + path + "\": " + SDL_GetError());
    return std::nullopt;
  }
  SDL_LockSurface(rgba);
  Image out = Image::FromStraightRgba(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h,
                                      rgba->pitch);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

bool SavePng(const Image& image, const std::string& path) {
  InitImageOnce();
  if (image.Empty()) {
    Log::Error("Cannot save image \"" + path + "\": the image is empty");
    return false;
  }
  // The surface made from these bytes borrows them without a copy, so the vector has to outlive
  // it.
  std::vector<uint8_t> bytes = image.ToStraightRgba();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      bytes.data(), image.Width(), image.Height(), 32, image.Width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error("Cannot save image \"" + path + "\": " + SDL_GetError());
    return false;
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    Log::Error("Cannot save image \"" + path + "\": " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine::raster
