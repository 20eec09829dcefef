// The keyboard as the console sees it: the key bytes that have a meaning
// of their own, and the one rule for a break (Ctrl-C), which ends the run
// with status 130 rather than being read as a key.
#pragma once

#include <cstdint>
#include <string_view>

namespace perudan::machine {

struct Machine;

inline constexpr std::uint8_t kBreak = 3;       // Ctrl-C
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kReturn = 13;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kSpace = 32;
inline constexpr std::uint8_t kPlus = '+';
inline constexpr std::uint8_t kMinus = '-';
inline constexpr std::uint8_t kDelete = 127;   // edits a typed line as Backspace does

// Ends the run if `key` is a break.
void end_run_on_break(std::uint8_t key);

// Keys typed at a keyboard, in typing order, into the queue. A break among
// them ends the run at once, ahead of the keys still queued, as Ctrl-C
// interrupts whatever runs; keys read from a file or pipe are queued as
// they are instead, and a break there ends the run when it is read.
void type_keys(Machine& machine, std::string_view bytes);

}  // namespace perudan::machine
