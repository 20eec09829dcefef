// Text console and keyboard services of the old machine, acting on the
// bound machine model. Texts are Shift-JIS bytes; one column per byte.
// These are the console's own functions, never the C library's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/sjis.h"

namespace perudan::console {

// Moves the cursor; row and column count from 1 and are clamped to 25 / 80
// (values below 1 count as 1). Inline: the readout moves it six times a
// ball, to constant places, where the clamps fold away.
inline void _settextposition(std::int16_t row, std::int16_t column) {
  machine::Machine& m = machine::bound_machine();
  m.cursor_row = std::clamp<int>(row, 1, machine::kTextRows) - 1;
  m.cursor_column = std::clamp<int>(column, 1, machine::kTextColumns) - 1;
}

// One argument of printf: "%f" takes a double (a float arrives promoted,
// as through C varargs), "%s" a byte string.
struct PrintArg {
  PrintArg(double v) : is_string(false), number(v) {}
  PrintArg(float v) : is_string(false), number(v) {}
  PrintArg(const char* s) : is_string(true), text(s) {}
  PrintArg(std::string_view s) : is_string(true), text(s) {}
  PrintArg(const std::string& s) : is_string(true), text(s) {}
  bool is_string;
  double number = 0;
  std::string_view text;
};

// A fixed format stays where it is, unchanged, while the program runs.
void print_formatted(std::string_view format, std::span<const PrintArg> args, bool fixed_format = false);

// The same, piece by piece, without the lines print_formatted keeps to
// rewrite only their numbers: it must leave exactly what this leaves (the
// printf fuzz target checks it).
void print_formatted_by_pieces(std::string_view format, std::span<const PrintArg> args);

// print_formatted of a fixed format with one argument, a number: the live
// readout's lines, printed for every ball without gathering arguments.
void print_fixed_number(std::string_view format, double value);

template <class... Args>
void printf(std::string_view format, Args&&... args) {
  const PrintArg list[] = {PrintArg(args)..., PrintArg(0.0)};
  print_formatted(format, std::span<const PrintArg>(list, sizeof...(Args)));
}

// A converted literal as the format: printf knows it by its address.
template <class... Args>
void printf(machine::literals::SjisLiteral format, Args&&... args) {
  const PrintArg list[] = {PrintArg(args)..., PrintArg(0.0)};
  print_formatted(format.text(), std::span<const PrintArg>(list, sizeof...(Args)), true);
}

// With one number: the readout's way.
template <class Number>
  requires std::is_same_v<std::remove_cvref_t<Number>, float> || std::is_same_v<std::remove_cvref_t<Number>, double>
void printf(machine::literals::SjisLiteral format, Number&& value) {
  print_fixed_number(format.text(), static_cast<double>(value));
}

// Only the "%f" format: reads a number from the line buffer into *value.
// Returns 1 when stored, 0 when no number was there.
int scanf(std::string_view format, float* value);

// For settings chosen before the run, as if typed at a value prompt:
// whether `text` is exactly one number as scanf "%f" reads it, whose store
// into a float raises no fault (a finite value beyond the float range
// would; one beyond the double range is an infinity and stores as such).
bool is_storable_number(std::string_view text);
// Stores such a text into *value as scanf "%f" stores what it reads.
void store_number(std::string_view text, float* value);

// Drops what is left of the typed line in scanf's buffer, up to and
// including its line end, so the next scanf waits for a new line.
void discard_typed_line();

// The next key byte, waiting if none; no echo.
int getch();

// Nonzero while a key is pending; does not take it.
int kbhit();

}  // namespace perudan::console
