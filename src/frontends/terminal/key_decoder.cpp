#include "frontends/terminal/key_decoder.h"

#include <string_view>

#include "platform/machine/keyboard.h"
#include "platform/machine/sjis.h"
#include "platform/machine/utf8.h"

namespace perudan::frontends {

namespace {

using machine::kBackspace;
using machine::kDelete;
using machine::kEsc;
using machine::kReturn;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kBell = 7;

constexpr bool is_parameter(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
constexpr bool is_intermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
constexpr bool is_final(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// The keypad in application mode sends ESC O and one of these; the rest of
// the SS3 keys (F1-F4, arrows, Home, End) are not keys of this program.
int keypad_key(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'M': return kReturn;
    case 'k': return machine::kPlus;
    case 'm': return machine::kMinus;
    case 'j': return '*';
    case 'o': return '/';
    case 'n': return '.';
    case 'X': return '=';
    default: break;
  }
  if (final_byte >= 'p' && final_byte <= 'y') return '0' + (final_byte - 'p');
  return -1;
}

// ESC [ number ~ or ESC [ number ; modifier ~.
bool is_numbered_key(const std::string& parameters, std::string_view number) {
  return parameters.starts_with(number) && (parameters.size() == number.size() || parameters[number.size()] == ';');
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte, std::string* keys) {
  if (state_ != State::kGround) after_return_ = false;
  switch (state_) {
    case State::kGround:
      ground(byte, keys);
      return;
    case State::kUtf8:
      utf8(byte, keys);
      return;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        parameters_.clear();
        csi_started_ = false;
      } else if (byte == 'O') {
        state_ = State::kSs3;
      } else if (byte == '_' || byte == 'P' || byte == ']') {
        state_ = State::kString;  // a terminal's answer (kitty graphics, DCS, OSC), up to its end
        string_started_ = false;
      } else if (byte == kEsc) {
        keys->push_back(static_cast<char>(kEsc));  // two ESC presses in quick succession
      } else if (byte < 0x20) {
        keys->push_back(static_cast<char>(kEsc));
        state_ = State::kGround;
        ground(byte, keys);
      } else if (byte <= kDelete) {
        state_ = State::kGround;  // Alt with a key: not a key of this program
      } else {
        state_ = State::kGround;  // Alt with a non-ASCII key: the key itself
        ground(byte, keys);
      }
      return;
    case State::kCsi:
      csi(byte, keys);
      return;
    case State::kCsiLinux:
      state_ = State::kGround;
      if (!is_final(byte)) ground(byte, keys);
      return;
    case State::kSs3:
      ss3(byte, keys);
      return;
    case State::kString:
    case State::kStringEscape:
      string(byte, keys);
      return;
    case State::kCsiRest:
    case State::kStringRest:
    case State::kStringRestEscape:
      rest(byte, keys);
      return;
  }
}

void KeyDecoder::string(std::uint8_t byte, std::string* keys) {
  if (state_ == State::kStringEscape && byte == '\\') {
    state_ = State::kGround;
  } else if (byte == kEsc) {
    state_ = State::kStringEscape;
  } else if (byte == kBell) {
    state_ = State::kGround;  // an OSC's other end
  } else if (byte < 0x20) {
    state_ = State::kGround;  // broken off, as a CSI sequence: Ctrl-C still counts
    ground(byte, keys);
  } else {
    state_ = State::kString;
    string_started_ = true;
  }
}

void KeyDecoder::rest(std::uint8_t byte, std::string* keys) {
  if (state_ == State::kCsiRest) {
    if (is_parameter(byte) || is_intermediate(byte)) {
      held_ += static_cast<char>(byte);
    } else if (is_final(byte)) {
      held_.clear();  // the answer's end: dropped with it
      state_ = State::kGround;
    } else {
      release(keys);
      feed(byte, keys);
    }
    return;
  }
  if (state_ == State::kStringRestEscape) {
    if (byte == '\\') {
      held_.clear();
      state_ = State::kGround;
      return;
    }
    release(keys);
    feed(kEsc, keys);
    feed(byte, keys);
    return;
  }
  if (byte == kEsc) {
    state_ = State::kStringRestEscape;
  } else if (byte == kBell) {
    held_.clear();
    state_ = State::kGround;
  } else if (byte < 0x20) {
    release(keys);
    feed(byte, keys);
  } else {
    held_ += static_cast<char>(byte);
  }
}

void KeyDecoder::release(std::string* keys) {
  const std::string held = std::exchange(held_, {});
  state_ = State::kGround;
  for (const char byte : held) feed(static_cast<std::uint8_t>(byte), keys);
}

void KeyDecoder::timeout(std::string* keys) {
  const State was = state_;
  if (was == State::kEscape) keys->push_back(static_cast<char>(kEsc));
  if (was == State::kUtf8) abort_utf8(keys);
  state_ = State::kGround;
  reply_expected_ = false;
  if (was == State::kCsiRest || was == State::kStringRest || was == State::kStringRestEscape) {
    release(keys);  // no answer came to an end: those were keys
    if (was == State::kStringRestEscape) keys->push_back(static_cast<char>(kEsc));
  } else if (was == State::kCsi && !parameters_.empty()) {
    state_ = State::kCsiRest;
  } else if ((was == State::kString || was == State::kStringEscape) && string_started_) {
    state_ = was == State::kString ? State::kStringRest : State::kStringRestEscape;
  }
}

void KeyDecoder::ground(std::uint8_t byte, std::string* keys) {
  const bool after_return = after_return_;
  after_return_ = byte == kReturn;
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == kLineFeed) {
    if (!after_return) keys->push_back(static_cast<char>(kReturn));  // CR LF is one Return
  } else if (byte == kDelete || byte == kBackspace) {
    keys->push_back(static_cast<char>(kBackspace));
  } else if (byte < 0x80) {
    keys->push_back(static_cast<char>(byte));
  } else if (const std::size_t length = machine::utf8_sequence_length(byte)) {
    utf8_.assign(1, static_cast<char>(byte));
    utf8_length_ = length;
    state_ = State::kUtf8;
  } else {
    *keys += machine::utf8_to_sjis(std::string(1, static_cast<char>(byte)));
  }
}

// ESC [ parameters intermediates final: Delete (ESC [ 3 ~, also with a
// modifier, ESC [ 3 ; m ~) is the only key of this program among them;
// F7, F8, F9 and F12 are host keys.
void KeyDecoder::csi(std::uint8_t byte, std::string* keys) {
  const bool first = !csi_started_;
  csi_started_ = true;
  if (first && byte == '[') {
    state_ = State::kCsiLinux;  // the Linux console's F1-F5: ESC [ [ A..E
  } else if (is_parameter(byte)) {
    if (parameters_.size() < 8) parameters_ += static_cast<char>(byte);
  } else if (is_intermediate(byte)) {
    parameters_ += ' ';  // no key of ours has one
  } else if (is_final(byte)) {
    state_ = State::kGround;
    if (byte == 'c' && parameters_.starts_with('?')) reply_expected_ = false;  // the device attributes
    if (byte != '~') return;
    if (is_numbered_key(parameters_, "3")) keys->push_back(static_cast<char>(kBackspace));
    if (is_numbered_key(parameters_, "18")) host_keys_.push_back(HostKey::kStep);
    if (is_numbered_key(parameters_, "19")) host_keys_.push_back(HostKey::kPause);
    if (is_numbered_key(parameters_, "20")) host_keys_.push_back(HostKey::kFastForward);
    if (is_numbered_key(parameters_, "24")) host_keys_.push_back(HostKey::kScreenshot);
  } else {
    state_ = State::kGround;  // broken off by a control or non-ASCII byte, which counts on its own
    ground(byte, keys);
  }
}

// ESC O, optional modifier digits, one final byte.
void KeyDecoder::ss3(std::uint8_t byte, std::string* keys) {
  if (is_parameter(byte)) return;
  state_ = State::kGround;
  if (!is_final(byte)) {
    ground(byte, keys);
    return;
  }
  if (const int key = keypad_key(byte); key >= 0) keys->push_back(static_cast<char>(key));
}

void KeyDecoder::utf8(std::uint8_t byte, std::string* keys) {
  if (!machine::is_utf8_continuation(byte)) {
    abort_utf8(keys);
    state_ = State::kGround;
    ground(byte, keys);
    return;
  }
  utf8_ += static_cast<char>(byte);
  if (utf8_.size() < utf8_length_) return;
  *keys += machine::utf8_to_sjis(utf8_);
  state_ = State::kGround;
}

// A character cut short still shows as typed: the substitute mark.
void KeyDecoder::abort_utf8(std::string* keys) { *keys += machine::utf8_to_sjis(utf8_); }

}  // namespace perudan::frontends
