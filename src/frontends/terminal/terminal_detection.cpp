/*
 * Decides which image format a terminal gets and how many pixels one of its cells has, from the
 * environment, the pixel sizes passed in and the terminal's replies to queries. read_answers takes
 * the replies out of the input bytes and records them in a TerminalAnswers. cell_size falls back
 * on those records, and choose_format needs both them and the resulting cell size, so the three
 * build on each other in that order. No function here reads or writes the terminal itself.
 */
#include "frontends/terminal/terminal_detection.h"

#include <chafa.h>

#include <charconv>

namespace perudan::frontends {

namespace {

constexpr char kEscape = '\x1b';

// The check for '=' keeps TERM from matching TERMINFO=... The view points into the entry, so it
// lasts only as long as that string stays unchanged. Unset and set but empty look the same.
std::string_view variable(const std::vector<std::string>& environment, std::string_view name) {
  for (const std::string& entry : environment)
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=')
      return std::string_view(entry).substr(name.size() + 1);
  return {};
}

// The numbers of a parameter string "a;b;c"; a missing one counts as 0.
std::vector<int> parameters(std::string_view text) {
  std::vector<int> numbers;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    int value = 0;
    // from_chars leaves value at 0 when there are no digits or the number overflows. Even empty
    // text yields one number, which lets read_csi call front() unchecked.
    std::from_chars(text.data() + start, text.data() + end, value);
    numbers.push_back(value);
    if (end == text.size()) return numbers;
    start = end + 1;
  }
}

void read_csi(std::string_view body, char final_byte, TerminalAnswers* answers) {
  if (final_byte == 'c' && body.starts_with('?')) {
    const std::vector<int> attributes = parameters(body.substr(1));
    answers->attributes = true;
    // Starts at 1 because the first number is the terminal's class, not a feature: "?62;4;22"
    // reports sixels through its 4.
    for (std::size_t i = 1; i < attributes.size(); ++i)
      if (attributes[i] == 4) answers->sixels = true;
  } else if (final_byte == 'c' && body.starts_with('>')) {
    const int model = parameters(body.substr(1)).front();
    // The model number is a letter's ASCII code: tmux answers 84 ('T'), screen 83 ('S').
    if (model == 'T' || model == 'S') answers->multiplexer = true;
  } else if (final_byte == 't') {
    const std::vector<int> numbers = parameters(body);
    if (numbers.size() == 3 && numbers[0] == 6) {
      // Height comes before width: "6;16;8" means cells 16 pixels high and 8 wide.
      answers->cell_height = numbers[1];
      answers->cell_width = numbers[2];
    } else if (numbers.size() == 3 && numbers[0] == 4) {
      answers->area_height = numbers[1];
      answers->area_width = numbers[2];
    }
  }
}

struct Database {
  bool sixels = false, kitty = false, iterm = false;
};

Database from_database(const std::vector<std::string>& environment) {
  std::vector<gchar*> pointers;
  for (const std::string& entry : environment) pointers.push_back(const_cast<gchar*>(entry.c_str()));
  pointers.push_back(nullptr);
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), pointers.data());
  const Database found{chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS) != FALSE,
                       chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1) != FALSE,
                       chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE) != FALSE};
  chafa_term_info_unref(info);
  return found;
}

}  // namespace

// Appends to *rest whatever is no reply, such as typed keys, in its original order. True means the
// "?...c" attributes reply was among these bytes. A reply cut off at the end goes to *rest unread.
bool read_answers(std::string_view bytes, TerminalAnswers* answers, std::string* rest) {
  bool complete = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != kEscape || i + 1 >= bytes.size()) {
      *rest += bytes[i++];
      continue;
    }
    if (bytes[i + 1] == '[') {
      // CSI: parameters, then one final byte from '@' to '~'.
      std::size_t end = i + 2;
      while (end < bytes.size() && (bytes[end] < '@' || bytes[end] > '~')) ++end;
      if (end >= bytes.size()) {
        *rest += bytes.substr(i);
        break;
      }
      const std::string_view body = bytes.substr(i + 2, end - i - 2);
      if (bytes[end] == 'c' || bytes[end] == 't') {
        read_csi(body, bytes[end], answers);
        if (bytes[end] == 'c' && body.starts_with('?')) complete = true;
      } else {
        *rest += bytes.substr(i, end + 1 - i);
      }
      i = end + 1;
    } else if (bytes[i + 1] == '_') {
      // APC, ended by ST: the kitty graphics answer "Gi=31;OK".
      const std::size_t end = bytes.find("\x1b\\", i + 2);
      if (end == std::string_view::npos) {
        *rest += bytes.substr(i);  // the rest may still come: the key decoder takes it up
        break;
      }
      const std::string_view body = bytes.substr(i + 2, end - i - 2);
      if (body.starts_with("G") && body.find(";OK") != std::string_view::npos) answers->kitty_graphics = true;
      i = end + 2;
    } else {
      *rest += bytes[i++];
    }
  }
  return complete;
}

// TERM is looked at too because it travels over ssh, where TMUX and STY usually do not.
bool in_multiplexer(const std::vector<std::string>& environment) {
  const std::string_view term = variable(environment, "TERM");
  return !variable(environment, "TMUX").empty() || !variable(environment, "STY").empty() ||
         term.starts_with("screen") || term.starts_with("tmux");
}

bool wants_queries(TerminalFormat requested, const std::vector<std::string>& environment) {
  if (requested == TerminalFormat::kSymbols) return false;
  // The Linux console shows no images, and prints the kitty query as text.
  return requested != TerminalFormat::kAuto ||
         !(in_multiplexer(environment) || variable(environment, "TERM") == "linux");
}

CellSize cell_size(int columns, int rows, int ioctl_x_pixels, int ioctl_y_pixels, const TerminalAnswers& answers) {
  if (columns <= 0 || rows <= 0) return {};
  const auto sane = [](CellSize c) {
    return c.width >= 1 && c.height >= 1 && c.width <= kMaxCellPixels && c.height <= kMaxCellPixels;
  };
  // The first plausible candidate wins. An ioctl that reports 0 x 0 pixels gives a 0 x 0 cell,
  // which fails sane, so the terminal's own replies are tried next.
  for (const CellSize candidate : {CellSize{ioctl_x_pixels / columns, ioctl_y_pixels / rows},
                                   CellSize{answers.cell_width, answers.cell_height},
                                   CellSize{answers.area_width / columns, answers.area_height / rows}})
    if (sane(candidate)) return candidate;
  return {};
}

TerminalFormat choose_format(TerminalFormat requested, const std::vector<std::string>& environment,
                             const TerminalAnswers& answers, CellSize cells) {
  // A requested format is returned even where the cell size is unknown; only the automatic choice
  // falls back to symbols then.
  if (requested != TerminalFormat::kAuto) return requested;
  if (!wants_queries(requested, environment) || cells.width == 0) return TerminalFormat::kSymbols;
  const Database database = from_database(environment);
  if (answers.kitty_graphics || database.kitty) return TerminalFormat::kKitty;
  if (database.iterm) return TerminalFormat::kIterm;
  // An attributes reply without a 4 overrules chafa's database, which counts for sixels only when
  // no such reply came.
  if (answers.sixels || (database.sixels && !answers.attributes)) return TerminalFormat::kSixels;
  return TerminalFormat::kSymbols;
}

}  // namespace perudan::frontends
