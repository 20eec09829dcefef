/*
 * Drives the headless front-end through real pipes: bytes sent to one become queued keys, and the
 * final screen is read back from the other. A run ends by a thrown RunEnd, whose status a helper
 * turns into a number: 0 for the end of input or a reached ball, 1 for a failed read or write.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <string>

#include "frontends/headless/headless_frontend.h"
#include "platform/machine/machine.h"
#include "platform/machine/run_end.h"

namespace perudan::frontends {
namespace {

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    close_write();
    ::close(fds_[0]);
  }
  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  // Sends from the same thread that later reads, so the text must fit in the pipe's buffer or the
  // write would block.
  void send(std::string_view bytes) {
    EXPECT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void close_write() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    // The -1 makes a second call harmless: drain() closes this end early and the destructor calls
    // here again.
    fds_[1] = -1;
  }
  std::string drain() {
    // Without closing the write end first, read() would wait for more instead of returning 0 at
    // the end.
    close_write();
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
  }

 private:
  int fds_[2] = {-1, -1};
};

// The status of the RunEnd that call throws, or -1 when it returns.
template <class F>
int run_end_status(F call) {
  try {
    call();
  } catch (const machine::RunEnd& end) {
    return end.status;
  }
  return -1;
}

class HeadlessTest : public ::testing::Test {
 protected:
  // The pipes are declared before the front-end so that they are open when it is made and outlive
  // it.
  Pipe input, output;
  std::unique_ptr<Frontend> frontend = make_headless_frontend(input.read_end(), output.write_end());
  machine::Machine machine;
};

TEST_F(HeadlessTest, EveryByteIsOneKeyUnchanged) {
  // The length 7 is given because the text holds a zero byte, which would otherwise end it.
  input.send(std::string("\r\x1b\x03\b\xff\0+", 7));
  frontend->wait_for_key(machine);
  EXPECT_EQ(machine.keys, (std::deque<std::uint8_t>{13, 27, 3, 8, 255, 0, '+'}));
}

TEST_F(HeadlessTest, EndOfInputEndsTheRunOnlyWhenNoKeyIsQueued) {
  input.send("a");
  input.close_write();
  // kbhit's poll waits for a byte: one has arrived.
  EXPECT_EQ(run_end_status([&] { frontend->poll_keys(machine); }), -1);
  EXPECT_EQ(machine.keys, (std::deque<std::uint8_t>{'a'}));
  // Keys already queued are the program's to read; no read happens.
  EXPECT_EQ(run_end_status([&] { frontend->wait_for_key(machine); }), -1);
  machine.keys.clear();
  EXPECT_EQ(run_end_status([&] { frontend->poll_keys(machine); }), 0);
  EXPECT_EQ(run_end_status([&] { frontend->wait_for_key(machine); }), 0);
}

// A read error is no end of input (standard input a folder: `perudan < /`).
TEST_F(HeadlessTest, AReadErrorEndsTheRunWithStatusOne) {
  auto broken = make_headless_frontend(-1, output.write_end());
  EXPECT_EQ(run_end_status([&] { broken->wait_for_key(machine); }), 1);
}

TEST_F(HeadlessTest, StopAtBallEndsTheRunAtThatBallOnly) {
  auto stopping = make_headless_frontend(input.read_end(), output.write_end(), 3);
  EXPECT_EQ(run_end_status([&] { stopping->frame_done(machine); }), -1);
  EXPECT_EQ(run_end_status([&] { stopping->frame_done(machine); }), -1);
  EXPECT_EQ(run_end_status([&] { stopping->frame_done(machine); }), 0);
  // Without the option no ball ends the run.
  for (int ball = 0; ball < 5; ++ball) EXPECT_EQ(run_end_status([&] { frontend->frame_done(machine); }), -1);
}

TEST_F(HeadlessTest, FinishDumpsTwentyFiveRowsOfUtf8) {
  // ペ in Shift-JIS at row 1, columns 2-3; "x" at the last cell.
  machine.set_cell(0, 1, {0x83, machine::TextAttribute::kNormal, machine::CellKind::kLead});
  machine.set_cell(0, 2, {0x79, machine::TextAttribute::kHighlight, machine::CellKind::kTrail});
  machine.set_cell(24, 79, {'x', machine::TextAttribute::kNormal, machine::CellKind::kSingle});
  frontend->frame_done(machine);
  frontend->finish(machine);
  // Blanks at the end of a row are dropped: row 1 is a blank and the kana, rows 2 to 24 are bare
  // newlines, and row 25 keeps 79 blanks before its x.
  std::string expected = " ペ\n" + std::string(23, '\n') + std::string(79, ' ') + "x\n";
  EXPECT_EQ(output.drain(), expected);
}

TEST_F(HeadlessTest, AnUnwritableOutputEndsTheRunWithStatusOne) {
  auto broken = make_headless_frontend(input.read_end(), -1);
  EXPECT_EQ(run_end_status([&] { broken->finish(machine); }), 1);
}

}  // namespace
}  // namespace perudan::frontends
