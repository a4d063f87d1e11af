// SDL2_ttf plumbing shared by font.cpp and emoji.cpp (internal).
#pragma once
#include <SDL.h>

#include "engine/render/raster/image.h"

namespace engine::raster::detail {

bool EnsureTtf();                         // TTF_Init once; false (and one error) if it fails
Image FromSurface(SDL_Surface* surface);  // any format -> premultiplied Image; frees nothing
void DecodeUtf8(std::string_view s, size_t& i,
                char32_t& cp);  // one code point from s[i], advances i

}  // namespace engine::raster::detail
