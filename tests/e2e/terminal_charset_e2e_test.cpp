// A terminal that is not UTF-8: a Latin-1 locale made for the test with localedef.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tests/e2e/job_terminal.hpp"
#include "tests/e2e/pane_text.hpp"
#include "tests/e2e/tmux_session.hpp"
#include "tests/support/vt_emulator.hpp"

using e2e::JobOptions;
using e2e::JobTerminal;

namespace {

using pane_text::joined;
using pane_text::menu_prompt;

// A folder holding pt_BR.ISO-8859-1, for LOCPATH; empty when localedef cannot make it.
std::string latin1_locale_folder() {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("arith-latin1-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string command = "localedef -i pt_BR -f ISO-8859-1 '" + (folder / "pt_BR.ISO-8859-1").string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) {
    std::filesystem::remove_all(folder);
    return {};
  }
  return folder.string();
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

}  // namespace
