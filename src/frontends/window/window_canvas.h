// The picture inside the window: the composed screen kept in a texture at
// the placement's prescale, drawn where window_fit puts it, with the text
// cursor drawn over it while the program waits for a typed line. It is
// drawn in software into the window's own surface, so that where the
// picture stands at a whole factor only what changed goes to the display
// (a ball, a line of text, the cursor's blink); a GPU renderer could only
// present the whole window each time.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/window/window_fit.h"
#include "platform/machine/screen_image.h"

namespace perudan::frontends {

class WindowCanvas {
 public:
  WindowCanvas() = default;
  ~WindowCanvas() { close(); }
  WindowCanvas(const WindowCanvas&) = delete;
  WindowCanvas& operator=(const WindowCanvas&) = delete;

  // False with *error set (one line) when the window cannot be drawn on.
  bool open(SDL_Window* window, PixelAspect aspect, std::string* error);
  void close();
  bool is_open() const { return renderer_ != nullptr; }

  // The window was exposed, resized or changed mode: draw it again, on
  // its surface as it is now (SDL makes it anew when the size changes).
  void invalidate() { stale_ = true; }

  // Takes the machine's changes and draws the window if anything changed
  // there, in the window or in the cursor's blink (`cursor_on`: the
  // underline is shown now, when the machine awaits a line). Ends the run
  // with status 1 and a message when the window cannot be drawn on.
  void present(machine::Machine& machine, bool cursor_on);

  // Where the screen was last drawn, in the window's surface pixels, and
  // that surface's size.
  const ScreenPlacement& placement() const { return placement_; }
  int surface_width() const { return surface_width_; }
  int surface_height() const { return surface_height_; }

 private:
  bool make_renderer();
  bool make_texture(const ScreenPlacement& placement);
  bool draw(machine::Machine& machine, bool cursor_on);
  void upload(const machine::DirtyRect& area);
  void render(const std::vector<SDL_Rect>& parts, bool cursor, const machine::Machine& machine,
              const ScreenPlacement& placement);
  void draw_cursor(const machine::Machine& machine, const ScreenPlacement& placement);

  PixelAspect aspect_ = PixelAspect::kSquare;
  SDL_Window* window_ = nullptr;
  int surface_width_ = 0, surface_height_ = 0;  // of the window's surface the renderer draws into
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int max_texture_ = 0;  // texels along either side; 0 = no limit
  int prescale_x_ = 0, prescale_y_ = 0;  // of texture_
  bool texture_filled_ = false;
  bool stale_ = true;  // the window does not show the texture yet
  bool cursor_shown_ = false;
  SDL_Rect cursor_cell_{};  // in window pixels, where the cursor was last drawn
  ScreenPlacement placement_;
  machine::Image image_;             // the screen as last composed
  std::vector<std::uint32_t> argb_;  // staging for texture uploads
};

}  // namespace perudan::frontends
