#include "engine/platform/sdl/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/raster/image.h"

namespace engine {
namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texW = 0, texH = 0;
  ~Window() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

// Window pixels (origin top-left) to screen pixels (origin bottom-left).
vec2 ToScreen(int x, int y) { return {float(x), float(Screen::height - 1 - y)}; }

void Present(Window& w, const raster::Image* frame) {
  if (!frame || frame->Empty()) return;
  if (!w.texture || w.texW != frame->Width() || w.texH != frame->Height()) {
    if (w.texture) SDL_DestroyTexture(w.texture);
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  frame->Width(), frame->Height());
    w.texW = frame->Width();
    w.texH = frame->Height();
  }
  SDL_UpdateTexture(w.texture, nullptr, frame->Row(0), frame->Width() * 4);
  SDL_RenderClear(w.renderer);
  SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
}

}  // namespace

bool Desktop::Available(std::string* why) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) {
    if (why) *why = "no display (DISPLAY is not set)";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  return true;
}

int Desktop::Run(const DesktopOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Can't start the window: ") + SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // a first touch moves the mouse too
  Window w;
  w.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                              o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w.window) {
    Log::Error(std::string("Can't open the window: ") + SDL_GetError());
    return 1;
  }
  w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
  if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (!w.renderer) {
    Log::Error(std::string("Can't draw in the window: ") + SDL_GetError());
    return 1;
  }
  int pw = o.width, ph = o.height;
  SDL_GetRendererOutputSize(w.renderer, &pw, &ph);
  Screen::Set(pw, ph, 96 * float(pw) / float(std::max(o.width, 1)));

  bool held = false;
  bool minimised = false;
  Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  double seconds = 0;
  bool running = true;
  while (running && !Application::quitRequested()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) {
            held = e.type == SDL_MOUSEBUTTONDOWN;
            int ww, wh;
            SDL_GetWindowSize(w.window, &ww, &wh);
            Input::SetPointer(ToScreen(e.button.x * Screen::width / std::max(ww, 1),
                                       e.button.y * Screen::height / std::max(wh, 1)),
                              held);
          }
          break;
        case SDL_MOUSEMOTION: {
          int ww, wh;
          SDL_GetWindowSize(w.window, &ww, &wh);
          Input::SetPointer(ToScreen(e.motion.x * Screen::width / std::max(ww, 1),
                                     e.motion.y * Screen::height / std::max(wh, 1)),
                            held);
          break;
        }
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              SDL_GetRendererOutputSize(w.renderer, &pw, &ph);
              Screen::Set(pw, ph, Screen::dpi);
              break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
              Application::isFocused = true;
              Engine::Get().SendFocus(true);
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              Application::isFocused = false;
              Engine::Get().SendFocus(false);
              break;
            case SDL_WINDOWEVENT_MINIMIZED:
              minimised = true;
              Application::isPaused = true;
              Engine::Get().SendPause(true);
              Prefs::Save();
              break;
            case SDL_WINDOWEVENT_RESTORED:
              if (minimised) {
                minimised = false;
                Application::isPaused = false;
                Engine::Get().SendPause(false);
              }
              break;
          }
          break;
      }
    }
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = float(double(now - last) / double(freq));
    last = now;
    if (!minimised) {
      Engine::Get().Tick(dt);
      seconds += dt;
      if (o.drawFrame) Present(w, o.drawFrame(Screen::width, Screen::height));
      if (o.afterFrame && !o.afterFrame(seconds)) running = false;
    }
    // Pace to the target frame rate; a minimised window idles.
    int fps = std::clamp(Application::targetFrameRate > 0 ? Application::targetFrameRate : 60, 10, 240);
    double budget = minimised ? 0.1 : 1.0 / fps;
    double spent = double(SDL_GetPerformanceCounter() - now) / double(freq);
    if (spent < budget) SDL_Delay(Uint32((budget - spent) * 1000));
  }
  Engine::Get().SendQuit();
  Prefs::Save();
  return 0;
}

}  // namespace engine
