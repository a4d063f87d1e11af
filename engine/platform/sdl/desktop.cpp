/*
 * Opens an SDL window, feeds its events to the engine and shows each finished frame. Run creates
 * the window and renderer, sets the screen size and density, then hands an SdlBackend to GameLoop.
 * PollInput turns SDL events into application events, pointer updates and screen size changes,
 * while Present copies the drawn picture into a texture. NextStep and Wait both measure time from
 * last_. The backend keeps references to the window and options, so both must outlive the loop.
 */
#include "engine/platform/sdl/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/loop.h"
#include "engine/render/raster/image.h"

namespace engine {
namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texW = 0, texH = 0;
  // Destroying a renderer also frees its textures, so the texture must go first. The null checks
  // let Run return early with only some handles made.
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
  // The texture is kept between frames and made again only when the frame size changes, say from
  // 540x960 to 600x960.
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
  // A variable set to an empty string counts as unset; one non-empty variable is enough to go on
  // and try SDL itself.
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

namespace {

// The SDL back end: window events become the pointer, the screen size and application events;
// the clock is SDL's performance counter; frames are paced at the target frame rate.
class SdlBackend : public Backend {
 public:
  SdlBackend(Window& w, const DesktopOptions& o) : w_(w), o_(o) {
    freq_ = SDL_GetPerformanceFrequency();
    // Starting the clock here makes the first NextStep measure from construction rather than from
    // zero.
    last_ = SDL_GetPerformanceCounter();
  }

  void PollInput(std::vector<AppEvent>& events) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          events.push_back(AppEvent::Quit);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) {
            // held_ changes before Pointer runs, so a press or release reaches Input together with
            // its position; motion events reuse it.
            held_ = e.type == SDL_MOUSEBUTTONDOWN;
            Pointer(e.button.x, e.button.y);
          }
          break;
        case SDL_MOUSEMOTION:
          Pointer(e.motion.x, e.motion.y);
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
              int pw = 0, ph = 0;
              // The renderer reports pixels, which can be finer than the window's own units on a
              // high-density display.
              SDL_GetRendererOutputSize(w_.renderer, &pw, &ph);
              Screen::Set(pw, ph, Screen::dpi);
              break;
            }
            case SDL_WINDOWEVENT_FOCUS_GAINED:
              events.push_back(AppEvent::FocusGained);
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              events.push_back(AppEvent::FocusLost);
              break;
            case SDL_WINDOWEVENT_MINIMIZED:
              events.push_back(AppEvent::Paused);
              break;
            case SDL_WINDOWEVENT_RESTORED:
              events.push_back(AppEvent::Resumed);
              break;
          }
          break;
      }
    }
  }

  float NextStep() override {
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = float(double(now - last_) / double(freq_));
    last_ = now;
    return dt;
  }

  void Present() override {
    // The engine:: prefix is needed because this method's name hides the free function inside the
    // class.
    if (o_.drawFrame) engine::Present(w_, o_.drawFrame(Screen::width, Screen::height));
  }

  // Paces to the target frame rate; a minimised window idles.
  void Wait(bool suspended) override {
    // A target of zero or less means 60; others are held to 10..240, so 500 gives 240.
    int fps =
        std::clamp(Application::targetFrameRate > 0 ? Application::targetFrameRate : 60, 10, 240);
    // Suspended, the budget is a tenth of a second. At 60 fps it is 16.7 ms: with 10 ms spent
    // since last_, the delay is 6 ms, the fraction being cut.
    double budget = suspended ? 0.1 : 1.0 / fps;
    double spent = double(SDL_GetPerformanceCounter() - last_) / double(freq_);
    if (spent < budget) SDL_Delay(Uint32((budget - spent) * 1000));
  }

 private:
  // Scales window units to screen pixels, then flips y: in a window 540 wide with a screen of
  // 1080, x = 270 becomes 540. The max calls prevent division by zero.
  void Pointer(int x, int y) {
    int ww, wh;
    SDL_GetWindowSize(w_.window, &ww, &wh);
    Input::SetPointer(
        ToScreen(x * Screen::width / std::max(ww, 1), y * Screen::height / std::max(wh, 1)), held_);
  }

  Window& w_;
  const DesktopOptions& o_;
  Uint64 freq_ = 1, last_ = 0;
  bool held_ = false;
};

}  // namespace

int Desktop::Run(const DesktopOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Can't start the window: ") + SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // a first touch moves the mouse too
  // Frames are drawn by our own rasterizer; the window only shows the finished picture, which
  // SDL's software path does without loading a GL driver (tens of megabytes for one quad).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Window w;
  w.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              o.width, o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w.window) {
    Log::Error(std::string("Can't open the window: ") + SDL_GetError());
    return 1;
  }
  w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
  if (!w.renderer) {
    Log::Error(std::string("Can't draw in the window: ") + SDL_GetError());
    return 1;
  }
  int pw = o.width, ph = o.height;
  SDL_GetRendererOutputSize(w.renderer, &pw, &ph);
  // Density grows with the pixels per requested window unit: 1080 pixels for a width of 540 gives
  // 192.
  Screen::Set(pw, ph, 96 * float(pw) / float(std::max(o.width, 1)));

  SdlBackend backend(w, o);
  GameLoop loop(backend);
  loop.Run({.afterFrame = o.afterFrame});
  return 0;
}

}  // namespace engine
