// A command-line option of the launcher, as a line of a table: the
// launcher's own table (app/options.cpp) and each front-end's for its own
// options (frontends/NAME/NAME_options.h) are made of these.
#pragma once

#include <charconv>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "frontends/common/quoted.h"

namespace perudan::frontends {

// Its name ("--name"), whether it takes a value ("--name=value", never
// empty) and what it does with the value, returning the error line or "".
template <class Target>
struct OptionLine {
  std::string_view name;
  bool takes_value;
  std::string (*apply)(std::string_view name, std::string_view value, Target& target);
};

// Applies the line of `name` among `lines` to *target with *error its
// result; false when no line is named so.
template <class Target, std::size_t N>
bool apply_option_line(const OptionLine<Target> (&lines)[N], std::string_view name, bool has_value,
                       std::string_view value, Target& target, std::string* error) {
  for (const OptionLine<Target>& line : lines) {
    if (line.name != name) continue;
    if (!line.takes_value && has_value)
      *error = "option " + frontends::quoted(name) + " takes no value";
    else if (line.takes_value && value.empty())
      *error = "option " + frontends::quoted(name) + " needs a value, as in " +
               frontends::quoted(std::string(name) + "=...");
    else
      *error = line.apply(name, value, target);
    return true;
  }
  return false;
}

template <typename Choice>
struct Named {
  std::string_view name;
  Choice choice;
};

// Sets *out to the choice named `value`, or returns the error line that
// lists the names.
template <typename Table, typename Choice>
std::string pick(const Table& choices, std::string_view name, std::string_view value, Choice* out) {
  const std::size_t N = std::size(choices);
  std::string names;
  for (std::size_t i = 0; i < N; ++i) {
    if (value == choices[i].name) {
      *out = choices[i].choice;
      return "";
    }
    names += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(choices[i].name);
  }
  return "invalid value " + frontends::quoted(value) + " for " + frontends::quoted(name) + " (" + names + ")";
}

// A whole number from 0 to max, in decimal digits alone.
inline bool parse_count(std::string_view text, int max, int* value) {
  int parsed = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, parsed);
  if (text.empty() || ec != std::errc() || stop != end || parsed < 0 || parsed > max) return false;
  *value = parsed;
  return true;
}

}  // namespace perudan::frontends
