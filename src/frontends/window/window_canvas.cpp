#include "frontends/window/window_canvas.h"

#include <algorithm>

#include "platform/machine/changed_area.h"
#include "platform/machine/run_end.h"

namespace perudan::frontends {

namespace {

using machine::DirtyRect;
using machine::kCellHeight;
using machine::kCellWidth;
using machine::kScreenHeight;
using machine::kScreenWidth;
using machine::kTextColumns;
using machine::kTextRows;
using machine::Machine;

// The underline: the two lowest pixel rows of the cursor's cell.
constexpr int kCursorHeight = 2;

std::uint32_t argb(machine::Rgb c) { return 0xFF000000u | c.r << 16 | c.g << 8 | c.b; }

}  // namespace

bool WindowCanvas::open(SDL_Window* window, PixelAspect aspect, std::string* error) {
  aspect_ = aspect;
  window_ = window;
  if (!make_renderer()) {
    *error = std::string("perudan: cannot open a window: ") + SDL_GetError();
    return false;
  }
  return true;
}

void WindowCanvas::close() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
}

// A renderer on the window's surface as it is now, its texture to be made
// and filled afresh: SDL makes the surface anew when the window's size
// changes, and the old one must not be drawn on then.
bool WindowCanvas::make_renderer() {
  close();
  prescale_x_ = prescale_y_ = 0;
  stale_ = true;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  surface_width_ = surface->w;
  surface_height_ = surface->h;
  renderer_ = SDL_CreateSoftwareRenderer(surface);
  if (!renderer_) return false;
  max_texture_ = 0;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    const int limit = std::min(info.max_texture_width, info.max_texture_height);
    max_texture_ = limit > 0 ? limit : std::max(info.max_texture_width, info.max_texture_height);
  }
  return true;
}

// The texture at the placement's prescale, filled afresh on first use.
bool WindowCanvas::make_texture(const ScreenPlacement& placement) {
  if (texture_ && placement.prescale_x == prescale_x_ && placement.prescale_y == prescale_y_) {
    SDL_SetTextureScaleMode(texture_, placement.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return true;
  }
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth * placement.prescale_x, kScreenHeight * placement.prescale_y);
  if (!texture_) return false;
  SDL_SetTextureScaleMode(texture_, placement.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  prescale_x_ = placement.prescale_x;
  prescale_y_ = placement.prescale_y;
  texture_filled_ = false;
  return true;
}

void WindowCanvas::present(Machine& machine, bool cursor_on) {
  // A failure may be a surface that went with a change of size the
  // window's events have not told yet: once more, wholly on the new one.
  if (draw(machine, cursor_on)) return;
  stale_ = true;
  if (!draw(machine, cursor_on)) machine::end_run(1, std::string("perudan: cannot draw the window: ") + SDL_GetError());
}

bool WindowCanvas::draw(Machine& machine, bool cursor_on) {
  if (stale_ && !make_renderer()) return false;
  ScreenPlacement placement = place_screen(surface_width_, surface_height_, aspect_, max_texture_);
  if (!make_texture(placement)) {
    // Too big for the renderer after all: from now on the unscaled screen,
    // scaled smoothly.
    max_texture_ = 1;
    placement = place_screen(surface_width_, surface_height_, aspect_, max_texture_);
    if (!make_texture(placement)) return false;
  }
  placement_ = placement;

  DirtyRect area = machine::changed_area(machine);
  if (!texture_filled_) {
    area.add_all();
    stale_ = true;
  }
  std::vector<SDL_Rect> parts;  // of the window to send, where only they changed
  const int x_scale = placement.width / kScreenWidth, y_scale = placement.height / kScreenHeight;
  if (!area.empty()) {
    const DirtyRect drawn = machine::compose_into(machine, image_, area);
    upload(drawn);
    machine.clear_dirty();
    texture_filled_ = true;
    parts.push_back(SDL_Rect{placement.x + drawn.x0 * x_scale, placement.y + drawn.y0 * y_scale,
                             (drawn.x1 - drawn.x0 + 1) * x_scale, (drawn.y1 - drawn.y0 + 1) * y_scale});
  }
  const bool cursor = cursor_on && machine.awaiting_line;
  const int column = std::clamp(machine.cursor_column, 0, kTextColumns - 1);
  const int row = std::clamp(machine.cursor_row, 0, kTextRows - 1);
  // The cursor's cell, as a whole factor puts it (only sent alone there).
  const SDL_Rect cell{placement.x + column * kCellWidth * x_scale, placement.y + row * kCellHeight * y_scale,
                      kCellWidth * x_scale, kCellHeight * y_scale};
  if (cursor != cursor_shown_ || (cursor && !SDL_RectEquals(&cell, &cursor_cell_))) {
    if (cursor_shown_) parts.push_back(cursor_cell_);
    if (cursor) parts.push_back(cell);
  }
  if (parts.empty() && !stale_) return true;
  // Smoothly scaled, a change reaches beyond its own pixels: all goes.
  if (stale_ || placement.smooth) parts.clear();
  render(parts, cursor, machine, placement);
  if ((parts.empty() ? SDL_UpdateWindowSurface(window_)
                     : SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size()))) != 0)
    return false;
  cursor_shown_ = cursor;
  cursor_cell_ = cell;
  stale_ = false;
  return true;
}

// The picture (and the cursor over it) within `parts` of the window, or the
// whole window with its black bars when there are none.
void WindowCanvas::render(const std::vector<SDL_Rect>& parts, bool cursor, const Machine& machine,
                          const ScreenPlacement& placement) {
  const SDL_Rect target{placement.x, placement.y, placement.width, placement.height};
  if (parts.empty()) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    if (cursor) draw_cursor(machine, placement);
  }
  for (const SDL_Rect& part : parts) {
    SDL_RenderSetClipRect(renderer_, &part);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    if (cursor) draw_cursor(machine, placement);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderPresent(renderer_);  // into the surface; the window shows what is sent of it
}

// Each machine pixel of the area as a prescale_x_ x prescale_y_ block.
void WindowCanvas::upload(const DirtyRect& area) {
  const int width = (area.x1 - area.x0 + 1) * prescale_x_, height = (area.y1 - area.y0 + 1) * prescale_y_;
  argb_.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      argb_[static_cast<std::size_t>(y) * width + x] =
          argb(image_.pixels[(area.y0 + y / prescale_y_) * kScreenWidth + area.x0 + x / prescale_x_]);
  const SDL_Rect rect{area.x0 * prescale_x_, area.y0 * prescale_y_, width, height};
  SDL_UpdateTexture(texture_, &rect, argb_.data(), width * static_cast<int>(sizeof(std::uint32_t)));
}

void WindowCanvas::draw_cursor(const Machine& machine, const ScreenPlacement& placement) {
  const float x_scale = static_cast<float>(placement.width) / kScreenWidth;
  const float y_scale = static_cast<float>(placement.height) / kScreenHeight;
  const int column = std::clamp(machine.cursor_column, 0, kTextColumns - 1);
  const int row = std::clamp(machine.cursor_row, 0, kTextRows - 1);
  const SDL_FRect underline{placement.x + column * kCellWidth * x_scale,
                            placement.y + ((row + 1) * kCellHeight - kCursorHeight) * y_scale, kCellWidth * x_scale,
                            kCursorHeight * y_scale};
  SDL_SetRenderDrawColor(renderer_, 0xFF, 0xFF, 0xFF, 0xFF);
  SDL_RenderFillRectF(renderer_, &underline);
}

}  // namespace perudan::frontends
