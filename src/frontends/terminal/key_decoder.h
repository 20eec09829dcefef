// Turns the bytes a terminal sends for keys into the key bytes the console
// services expect. Pure: fed bytes and "no byte came for a while" events,
// so it is tested without a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frontends/common/host_keys.h"

namespace perudan::frontends {

class KeyDecoder {
 public:
  // How long a lone ESC waits for the rest of a sequence before it counts
  // as the ESC key; arrow keys arrive far faster, even over SSH.
  static constexpr int kEscapeTimeoutMs = 40;
  // How long bytes wait while the terminal's answers to its queries may
  // still come: an answer can arrive in pieces further apart than a key's.
  static constexpr int kReplyTimeoutMs = 1000;
  // How long the rest of an answer cut short by a time-out is still
  // recognised by its form (and dropped) rather than typed.
  static constexpr int kAnswerRestMs = 3000;

  // Appends the key bytes that `byte` completes to *keys.
  void feed(std::uint8_t byte, std::string* keys);

  // No byte arrived within timeout_ms() of the last one: a pending ESC
  // becomes the ESC key, an unfinished sequence is dropped, an unfinished
  // UTF-8 character becomes the substitute mark. A sequence cut short
  // after some of its parameters (or string) is a terminal's answer split
  // in transit, or one that came after its time: for kAnswerRestMs more,
  // bytes of its form are held, and dropped with the byte that ends it;
  // any other byte, or the time running out, types what was held.
  void timeout(std::string* keys);

  // The terminal was asked and has not answered yet: until its device
  // attributes (ESC [ ? ... c, the last answer) arrive, held bytes wait
  // kReplyTimeoutMs, so that an answer split in transit is consumed whole
  // rather than taken for the ESC key and typed. A time-out ends the wait.
  void expect_reply() { reply_expected_ = true; }
  int timeout_ms() const {
    if (state_ == State::kCsiRest || state_ == State::kStringRest || state_ == State::kStringRestEscape)
      return kAnswerRestMs;
    return reply_expected_ ? kReplyTimeoutMs : kEscapeTimeoutMs;
  }

  // True while bytes are held back waiting for what follows them.
  bool waiting() const { return state_ != State::kGround; }

  // The host keys decoded since the last call, in order: F7 step, F8
  // pause, F9 fast-forward and F12 screenshot (ESC [ 18, 19, 20 and 24 ~,
  // with any modifier).
  // They never reach the keys.
  std::vector<HostKey> take_host_keys() { return std::exchange(host_keys_, {}); }

 private:
  // kString: APC, DCS or OSC, up to ST (ESC backslash) or BEL; the Rest
  // states: what may be the rest of an answer cut short.
  enum class State {
    kGround, kEscape, kCsi, kCsiLinux, kSs3, kString, kStringEscape, kUtf8, kCsiRest, kStringRest, kStringRestEscape
  };

  void ground(std::uint8_t byte, std::string* keys);
  void csi(std::uint8_t byte, std::string* keys);
  void ss3(std::uint8_t byte, std::string* keys);
  void utf8(std::uint8_t byte, std::string* keys);
  void abort_utf8(std::string* keys);
  void string(std::uint8_t byte, std::string* keys);
  void rest(std::uint8_t byte, std::string* keys);
  // The held bytes were keys after all.
  void release(std::string* keys);

  State state_ = State::kGround;
  // CSI parameter bytes, enough to tell Delete ("3" or "3;m") from the rest.
  std::string parameters_;
  bool csi_started_ = false;
  bool string_started_ = false;  // a string has bytes in it
  std::string held_;             // what may be the rest of an answer
  // A UTF-8 character so far and how many bytes it needs in all.
  std::string utf8_;
  std::size_t utf8_length_ = 0;
  bool after_return_ = false;
  bool reply_expected_ = false;
  std::vector<HostKey> host_keys_;
};

}  // namespace perudan::frontends
