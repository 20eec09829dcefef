// The character-type locale SDL needs for the window's title. Under X11
// SDL converts the UTF-8 title through the C library's LC_CTYPE: in the C
// locale, where a process starts, WM_NAME gets mangled bytes and
// _NET_WM_NAME none at all.
#pragma once

namespace perudan::frontends {

// Sets LC_CTYPE from the environment when that names a UTF-8 locale,
// otherwise to the first UTF-8 locale installed here (C.UTF-8 first).
// Only the character type: numbers are still read and written in the C
// locale. Returns the locale set, or null when none could be.
const char* use_utf8_character_locale();

}  // namespace perudan::frontends
