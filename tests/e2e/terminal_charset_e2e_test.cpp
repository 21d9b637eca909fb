// A terminal that is not UTF-8: a Latin-1 locale made for the test with localedef.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

#include "tests/e2e/job_terminal.hpp"
#include "tests/e2e/pane_text.hpp"
#include "tests/e2e/tmux_session.hpp"
#include "tests/e2e/unique_name.hpp"
#include "tests/support/vt_emulator.hpp"

using e2e::JobOptions;
using e2e::JobTerminal;

namespace {

using pane_text::joined;
using pane_text::menu_prompt;

// A folder holding pt_BR.ISO-8859-1, for LOCPATH; empty when localedef cannot make it.
std::string make_latin1_locale_folder() {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / e2e::unique_name("arith-latin1-");
  std::filesystem::create_directories(folder);
  std::string command = "localedef -i pt_BR -f ISO-8859-1 '" + (folder / "pt_BR.ISO-8859-1").string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) {
    std::filesystem::remove_all(folder);
    return {};
  }
  return folder.string();
}

// Made once a test program.
std::string latin1_locale_folder() {
  static const std::string folder = make_latin1_locale_folder();
  return folder;
}

std::size_t c1_bytes(std::string_view bytes) {
  std::size_t count = 0;
  for (char c : bytes) count += static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F;
  return count;
}

TEST(Latin1TerminalE2E, NoC1ByteAndTheFrameIsWholeInLineDrawing) {
  std::string folder = latin1_locale_folder();
  if (folder.empty()) GTEST_SKIP() << "localedef cannot make pt_BR.ISO-8859-1 here (Debian package locales)";
  JobOptions options;
  options.limits = "export LOCPATH=" + folder + " LC_ALL=pt_BR.ISO-8859-1 TERM=xterm";
  {
    JobTerminal job(e2e::binary("arith"), options);
    ASSERT_TRUE(job.wait_for(menu_prompt)) << joined(job.rows());
    job.type("x");
    ASSERT_TRUE(job.wait_exit().has_value());
    std::string bytes = job.output();
    EXPECT_EQ(c1_bytes(bytes), 0u);
    std::size_t start = bytes.find("\x1b[r");  // the program's first frame
    ASSERT_NE(start, std::string::npos);
    VtEmulator terminal(25, U' ');
    terminal.take_latin1();
    terminal.feed(std::string_view(bytes).substr(start));
    std::u32string top, bottom;
    for (int column = 10; column <= 70; ++column) {
      top += terminal.at(7, column);
      bottom += terminal.at(19, column);
    }
    EXPECT_EQ(top, U"\u250C" + std::u32string(24, U'\u2500') + U" ARITMETICA " + std::u32string(23, U'\u2500') + U"\u2510");
    EXPECT_EQ(bottom.substr(0, 15), U"\u2514" + std::u32string(14, U'\u2500'));
    EXPECT_EQ(bottom.back(), U'\u2518');
    for (int row = 8; row <= 18; ++row) {
      EXPECT_EQ(terminal.at(row, 10), U'\u2502') << row;
      EXPECT_EQ(terminal.at(row, 70), U'\u2502') << row;
    }
    EXPECT_EQ(terminal.at(16, 50), U'=') << "the congruence sign";
  }
  std::filesystem::remove_all(folder);
}

// C, POSIX and UTF-8 locales keep UTF-8, frames and all.
TEST(Latin1TerminalE2E, Utf8LocaleKeepsUtf8) {
  JobOptions options;
  options.limits = "export LC_ALL=C.UTF-8 TERM=xterm";
  JobTerminal job(e2e::binary("arith"), options);
  ASSERT_TRUE(job.wait_for(menu_prompt)) << joined(job.rows());
  EXPECT_TRUE(job.wait_for("\u2554\u2550\u2550"));
  EXPECT_EQ(job.output().find("\x1b(0"), std::string::npos);
  job.type("x");
  job.wait_exit();
}

// What the terminal shows once the shell writes after the program: its bytes through a
// Latin-1 terminal from the program's first frame on, then text of the shell's own.
bool shell_text_shows_as_text(const std::string& bytes, std::string& why) {
  std::size_t start = bytes.find("\x1b[r");
  if (start == std::string::npos) {
    why = "no frame";
    return false;
  }
  VtEmulator terminal(25, U' ');
  terminal.take_latin1();
  terminal.feed(std::string_view(bytes).substr(start));
  int row = terminal.cursor_row();
  int column = std::min(terminal.cursor_column(), 79);
  terminal.feed("qx");
  if (terminal.at(row, column) == U'q' && terminal.at(row, column + 1) == U'x') return true;
  why = "the shell's \"qx\" shows as U+" + std::to_string(static_cast<unsigned>(terminal.at(row, column)));
  return false;
}

struct LatinWayOut {
  const char* name;
  int signal;       // sent from outside; 0: typed
  const char* key;  // typed
  int status;       // as the shell reports it
};
void PrintTo(const LatinWayOut& way, std::ostream* out) { *out << way.name; }

// Every way out with a reader that keeps up, with one that stops reading while a storm
// of resizes fills the terminal with repaints (so frames are cut in the middle, the
// line-drawing set on) and comes back 0.1 s after the ending, and with one that reads
// 256 bytes every 5 ms all along: slow, yet it frees the room the reset needs within its
// wait on a loaded machine too.
class Latin1WaysOutE2E : public testing::TestWithParam<LatinWayOut> {
 protected:
  static void SetUpTestSuite() { folder_ = latin1_locale_folder(); }
  static void TearDownTestSuite() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  static std::string folder_;
};
std::string Latin1WaysOutE2E::folder_;

TEST_P(Latin1WaysOutE2E, TheShellsNextBytesShowAsText) {
  if (folder_.empty()) GTEST_SKIP() << "localedef cannot make pt_BR.ISO-8859-1 here (Debian package locales)";
  const LatinWayOut& way = GetParam();
  enum class Reader { fast, stops, slow };
  for (Reader reader : {Reader::fast, Reader::stops, Reader::slow}) {
    SCOPED_TRACE(reader == Reader::fast    ? "a reader that keeps up"
                 : reader == Reader::stops ? "a reader that stops and comes back"
                                           : "a slow reader");
    bool blocked = reader == Reader::stops;
    JobOptions options;
    options.limits = "export LOCPATH=" + folder_ + " LC_ALL=pt_BR.ISO-8859-1 TERM=xterm";
    JobTerminal job(e2e::binary("arith"), options);
    ASSERT_TRUE(job.wait_for(menu_prompt)) << joined(job.rows());
    std::optional<int> pid = job.program_pid();
    ASSERT_TRUE(pid.has_value());
    if (reader != Reader::fast) {
      if (blocked) job.stop_reading();
      if (reader == Reader::slow) job.read_slowly(256, std::chrono::milliseconds(5));
      for (int resize = 0; resize < 80; ++resize) {
        job.resize(resize % 2 == 0 ? 24 : 25);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
      }
    }
    if (way.signal != 0) {
      kill(*pid, way.signal);
    } else {
      job.type(way.key);
    }
    if (blocked) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      job.resume_reading();
    }
    std::optional<int> status = job.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, way.status);
    EXPECT_EQ(job.stty_after(), job.stty_before());
    // Everything the program wrote read to its end: until 0.3 s pass without a byte.
    job.read_slowly(0, std::chrono::milliseconds(0));
    for (std::size_t seen = 0; seen != job.bytes_seen();) {
      seen = job.bytes_seen();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::string why;
    EXPECT_TRUE(shell_text_shows_as_text(job.output(), why)) << why;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachWayOut, Latin1WaysOutE2E,
    testing::Values(LatinWayOut{"EndingKey", 0, "x", 0}, LatinWayOut{"CtrlC", 0, "\x03", 128 + SIGINT},
                    LatinWayOut{"Sigint", SIGINT, "", 128 + SIGINT}, LatinWayOut{"Sigterm", SIGTERM, "", 128 + SIGTERM},
                    LatinWayOut{"Sighup", SIGHUP, "", 128 + SIGHUP}, LatinWayOut{"Sigquit", SIGQUIT, "", 128 + SIGQUIT},
                    LatinWayOut{"Sigsegv", SIGSEGV, "", 128 + SIGSEGV}, LatinWayOut{"Sigabrt", SIGABRT, "", 128 + SIGABRT},
                    LatinWayOut{"Sigbus", SIGBUS, "", 128 + SIGBUS}, LatinWayOut{"Sigfpe", SIGFPE, "", 128 + SIGFPE},
                    LatinWayOut{"Sigill", SIGILL, "", 128 + SIGILL}),
    [](const testing::TestParamInfo<LatinWayOut>& info) { return std::string(info.param.name); });

}  // namespace
