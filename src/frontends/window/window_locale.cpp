#include "frontends/window/window_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <initializer_list>

namespace perudan::frontends {

namespace {

bool is_utf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace

const char* use_utf8_character_locale() {
  // The user's own first: an input method may depend on it.
  const char* chosen = std::setlocale(LC_CTYPE, "");
  if (chosen && is_utf8()) return chosen;
  for (const char* name : {"C.UTF-8", "en_US.UTF-8"}) {
    chosen = std::setlocale(LC_CTYPE, name);
    if (chosen && is_utf8()) return chosen;
  }
  return nullptr;
}

}  // namespace perudan::frontends
