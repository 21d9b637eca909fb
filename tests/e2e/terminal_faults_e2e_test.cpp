// Faults of the terminal under the program, each on a pseudo-terminal driven from the
// test, the program a job of a job-control shell: output nobody reads, suspend and
// resume, a start in the background, Ctrl-C just as the program ends, a small stack, a
// resize storm, a terminal that goes away, the rarer signals that end a program, an
// inherited signal mask and a start without a controlling terminal. Each case checks
// the modes after the program (`stty -g`), its exit status, that it waits without using
// the CPU, and the screen it leaves.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/job_terminal.hpp"
#include "tests/e2e/pane_text.hpp"
#include "tests/e2e/tmux_session.hpp"

using e2e::JobOptions;
using e2e::JobTerminal;
using namespace std::chrono_literals;

namespace {

using pane_text::joined;

constexpr const char* menu = "pressione a tecla da sua opcao";
constexpr const char* first_number = "Valor do primeiro inteiro : ";

// CPU time used over half a second of waiting, in clock ticks (10 ms each); the half
// second is the measure, not a wait for something.
long ticks_while_waiting(JobTerminal& job, int pid) {
  long before = job.cpu_ticks(pid);
  std::this_thread::sleep_for(500ms);
  return job.cpu_ticks(pid) - before;
}
constexpr long idle_ticks = 5;

// The rows once no byte has come for `quiet`; none when output keeps coming past the deadline.
std::optional<std::vector<std::string>> settled_rows(JobTerminal& job, std::chrono::milliseconds timeout = e2e::patience) {
  constexpr auto quiet = 150ms;
  auto give_up = std::chrono::steady_clock::now() + timeout;
  std::size_t seen = job.bytes_seen();
  auto since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(10ms);
    if (std::size_t now = job.bytes_seen(); now != seen) {
      seen = now;
      since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - since >= quiet) {
      return job.rows();
    }
  }
  return std::nullopt;
}

// Gone, or a zombie: it ran its last instruction.
bool gone(JobTerminal& job, int pid) {
  char state = job.state(pid);
  return state == '?' || state == 'Z';
}

// ---- Output that nobody reads -------------------------------------------------------

struct Ending {
  const char* name;
  int signal;
  int status;
  bool unopenable = false;  // the terminal cannot be opened afresh
};

// The terminal's own mode 000, and a root without the right to override it: opening it
// afresh fails with EACCES, as for another user on root's terminal.
constexpr const char* without_override = "setpriv --bounding-set -dac_override,-dac_read_search --";

// False when root here cannot give up that right (no setpriv, or a container that
// forbids dropping capabilities).
bool can_make_unopenable() {
  static const bool can =
      getuid() != 0 || std::system((std::string(without_override) + " true >/dev/null 2>&1").c_str()) == 0;
  return can;
}

void make_unopenable(JobOptions& options) {
  options.limits = "chmod 000 \"$(tty)\"";
  if (getuid() == 0) options.launcher = without_override;
}

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

// Tool 3 asked for 8000 numbers: from here every number typed is echoed.
testing::AssertionResult open_long_list(JobTerminal& job) {
  if (!job.wait_for(menu)) return testing::AssertionFailure() << "no menu:\n" << joined(job.rows());
  job.type("3");
  if (!job.wait_for("Quantidade de numeros : ")) return testing::AssertionFailure() << joined(job.rows());
  job.type("8000\r");
  return testing::AssertionSuccess();
}

class BlockedOutput : public testing::TestWithParam<Ending> {};

// Tool 3 echoes every number typed; with the terminal not read, its writes block.
TEST_P(BlockedOutput, ASignalEndsTheProgramWithinItsDeadline) {
  JobOptions options;
  if (GetParam().unopenable) {
    if (!can_make_unopenable()) GTEST_SKIP() << "cannot drop CAP_DAC_OVERRIDE here";
    make_unopenable(options);
  }
  JobTerminal job(e2e::binary("arith"), options);
  std::optional<int> pid = job.program_pid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_TRUE(open_long_list(job));
  ASSERT_TRUE(job.wait_for("Forneca cada um dos numeros")) << joined(job.rows());

  job.stop_reading();
  std::string numbers;
  for (int i = 0; i < 40000; ++i) numbers += "123456\r";
  std::size_t typed = 0;
  bool blocked = false;
  for (auto give_up = std::chrono::steady_clock::now() + 60s; !blocked && std::chrono::steady_clock::now() < give_up;) {
    std::size_t now = job.type_what_fits(std::string_view(numbers).substr(typed));
    typed += now;
    blocked = now == 0 && job.state(*pid) == 'S' && job.type_what_fits("1") == 0;
    if (!blocked) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(blocked) << "the program's output never filled; typed " << typed;
  EXPECT_LE(ticks_while_waiting(job, *pid), idle_ticks) << "busy while its output is blocked";

  auto start = std::chrono::steady_clock::now();
  kill(*pid, GetParam().signal);
  bool ended = e2e::until([&] { return gone(job, *pid); });  // still nobody reads
  auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(ended) << "still running with its output blocked";
  EXPECT_LT(took, 2s);
  RecordProperty("signal_to_exit_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  job.resume_reading();  // the shell may want to report the signal
  std::optional<int> status = job.wait_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, GetParam().status);
  EXPECT_EQ(job.stty_after(), job.stty_before());
  EXPECT_TRUE(job.wait_for("123456")) << joined(job.rows());
}

INSTANTIATE_TEST_SUITE_P(EachEnding, BlockedOutput,
                         testing::Values(Ending{"Sigterm", SIGTERM, 128 + SIGTERM}, Ending{"Sighup", SIGHUP, 128 + SIGHUP},
                                         Ending{"Sigquit", SIGQUIT, 128 + SIGQUIT}, Ending{"Sigint", SIGINT, 128 + SIGINT},
                                         Ending{"NotReopened_Sigterm", SIGTERM, 128 + SIGTERM, true},
                                         Ending{"NotReopened_Sighup", SIGHUP, 128 + SIGHUP, true},
                                         Ending{"NotReopened_Sigint", SIGINT, 128 + SIGINT, true}),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// ---- The rarer signals that end a program ----------------------------------------------

class RarerEndingSignal : public testing::TestWithParam<Ending> {};

// Each ends the program by its own default action, as if never caught, but only once
// the terminal has its modes and cursor back and the screen stays.
TEST_P(RarerEndingSignal, RestoresTheTerminalThenEndsByIt) {
  JobTerminal job(e2e::binary("arith"));
  std::optional<int> pid = job.program_pid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_TRUE(job.wait_for(menu)) << joined(job.rows());
  job.type("2");
  ASSERT_TRUE(job.wait_for(first_number)) << joined(job.rows());
  job.type("12");
  ASSERT_TRUE(job.wait_for(std::string(first_number) + "12")) << joined(job.rows());
  kill(*pid, GetParam().signal);
  std::optional<int> status = job.wait_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, GetParam().status);
  EXPECT_EQ(job.stty_after(), job.stty_before());
  EXPECT_TRUE(job.cursor_visible());
  EXPECT_TRUE(job.wait_for(std::string(first_number) + "12", 0ms)) << joined(job.rows());
}

INSTANTIATE_TEST_SUITE_P(Signals, RarerEndingSignal,
                         testing::Values(Ending{"Sigusr1", SIGUSR1, 128 + SIGUSR1}, Ending{"Sigalrm", SIGALRM, 128 + SIGALRM},
                                         Ending{"Sigxcpu", SIGXCPU, 128 + SIGXCPU},
                                         Ending{"Sigrtmin", SIGRTMIN, 128 + SIGRTMIN}),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// ---- An inherited signal mask -------------------------------------------------------------

// Started with the break and resizes blocked, as a careless parent may leave them.
TEST(InheritedMask, BreakAndResizeStillWork) {
  JobOptions options;
  options.launcher = "perl -MPOSIX -e \"sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGINT, " + std::to_string(SIGWINCH) +
                     ")); exec @ARGV\" --";
  JobTerminal job(e2e::binary("arith"), options);
  ASSERT_TRUE(job.wait_for(menu)) << joined(job.rows());
  job.resize(15);
  EXPECT_TRUE(job.wait_for("arith needs 80 x 24; this terminal is 80 x 15")) << joined(job.rows());
  job.resize(25);
  EXPECT_TRUE(job.wait_for(menu)) << joined(job.rows());
  job.type("\x03");
  std::optional<int> status = job.wait_exit();
  ASSERT_TRUE(status.has_value()) << "Ctrl-C did not end it";
  EXPECT_EQ(*status, 128 + SIGINT);
  EXPECT_EQ(job.stty_after(), job.stty_before());
}

// ---- Suspend and resume ---------------------------------------------------------------

struct Stop {
  const char* name;
  int signal;
  bool ours;  // SIGTSTP: the program hands the terminal back before it stops
};

void PrintTo(const Stop& stop, std::ostream* out) { *out << stop.name; }

class StopAndContinue : public testing::TestWithParam<Stop> {};

TEST_P(StopAndContinue, RepaintsInRawModeAndKeysStillWork) {
  JobOptions options;
  options.interactive_shell = true;
  JobTerminal job(e2e::binary("arith"), options);
  std::optional<int> pid = job.program_pid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_TRUE(job.wait_for(menu)) << joined(job.rows());
  job.type("2");
  ASSERT_TRUE(job.wait_for(first_number)) << joined(job.rows());
  job.type("12");
  ASSERT_TRUE(job.wait_for(std::string(first_number) + "12")) << joined(job.rows());
  std::optional<std::vector<std::string>> settled = settled_rows(job);
  ASSERT_TRUE(settled.has_value());
  std::vector<std::string> screen = *settled;
  int cursor_row = job.cursor_row();
  std::string raw = job.stty_now();

  kill(*pid, GetParam().signal);
  ASSERT_TRUE(job.wait_stopped()) << "the shell never saw it stop";
  EXPECT_EQ(job.state(*pid), 'T');
  if (GetParam().ours) {
    EXPECT_EQ(job.stty_stopped(), job.stty_before()) << "stopped with the terminal still raw";
    // What the program and the shell wrote before the stop can reach the terminal after it.
    EXPECT_TRUE(e2e::until([&] { return job.cursor_visible() && job.cursor_row() > cursor_row; }));
    EXPECT_TRUE(job.cursor_visible());
    // The screen stays, and the shell's report of the stop goes below it.
    std::vector<std::string> stopped = job.rows();
    EXPECT_EQ(joined({stopped.begin(), stopped.begin() + cursor_row}), joined({screen.begin(), screen.begin() + cursor_row}));
    EXPECT_GT(job.cursor_row(), cursor_row);
  }

  job.forget_screen();  // the shell may write over it while the job is stopped
  job.go();
  EXPECT_TRUE(e2e::until([&] { return job.rows() == screen; })) << "not repainted after the resume:\n" << joined(job.rows());
  EXPECT_EQ(job.stty_now(), raw) << "the resumed program is not in raw mode";
  EXPECT_LE(ticks_while_waiting(job, *pid), idle_ticks);
  job.type("\r");
  EXPECT_TRUE(job.wait_for("Valor do segundo inteiro : ")) << joined(job.rows());
  // Ended at the menu, not by Ctrl-C: an interactive shell takes a job's death by SIGINT
  // as its own interrupt and drops the rest of the loop that records the status.
  job.type("18\r");
  EXPECT_TRUE(job.wait_for("mmc( 18 , 12 ) = 36")) << joined(job.rows());
  job.type(" ");
  EXPECT_TRUE(job.wait_for(menu)) << joined(job.rows());
  job.type("x");
  std::optional<int> status = job.wait_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(job.stty_after(), job.stty_before());
  EXPECT_TRUE(job.cursor_visible());
}

INSTANTIATE_TEST_SUITE_P(FromOutside, StopAndContinue,
                         testing::Values(Stop{"Sigtstp", SIGTSTP, true}, Stop{"Sigstop", SIGSTOP, false}),
                         [](const testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });

// Started with `&`, the program stops before its first change of the modes, untouched and
// idle, and runs once brought to the foreground; with SIGTTOU ignored too, when nothing
// would stop the change.
class BackgroundStart : public testing::TestWithParam<const char*> {};

TEST_P(BackgroundStart, WaitsStoppedUntilForegroundThenRuns) {
  JobOptions options;
  options.background = true;
  options.limits = GetParam();
  JobTerminal job(e2e::binary("arith"), options);
  std::optional<int> pid = job.program_pid();
  ASSERT_TRUE(pid.has_value());
  e2e::until([&] { return job.state(*pid) == 'T'; });
  ASSERT_EQ(job.state(*pid), 'T') << "a background start should stop, not spin or run";
  EXPECT_LE(ticks_while_waiting(job, *pid), idle_ticks);
  EXPECT_EQ(job.stty_now(), job.stty_before()) << "the modes were half set from the background";
  EXPECT_EQ(job.bytes_seen(), 0u);

  job.go();
  ASSERT_TRUE(job.wait_for(menu)) << joined(job.rows());
  std::vector<std::string> screen = job.rows();
  job.type("x");
  std::optional<int> status = job.wait_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(job.stty_after(), job.stty_before());
  EXPECT_EQ(joined(job.rows()), joined(screen));
}

INSTANTIATE_TEST_SUITE_P(Shell, BackgroundStart, testing::Values("", "trap \"\" TTOU"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param == 0 ? "Plain" : "TtouIgnored");
                         });

// ---- Ctrl-C just as the program ends -------------------------------------------------

// The ending key at the menu and Ctrl-C 0 to 3 ms later, many times over: the Ctrl-C
// comes while the program hands the terminal back, and must not end it by SIGINT before
// the terminal is back. Either ending may win (status 0, or 130 when the break is seen
// first), and each leaves the modes restored.
TEST(ExitRace, CtrlCJustAfterTheEndingKeyEndsOneWayOrTheOtherWithTheModesBack) {
  constexpr int runs = 300;
  constexpr int at_once = 4;
  std::atomic<int> broken{0};  // runs that saw the break first
  auto one_run = [&broken](int run) -> std::string {
    JobTerminal job(e2e::binary("arith"));
    if (!job.wait_for(menu)) return "no menu";
    job.type("x");
    std::this_thread::sleep_for(std::chrono::microseconds(500 * (run % 7)));
    job.type("\x03");
    std::optional<int> status = job.wait_exit();
    if (!status) return "did not end";
    if (*status != 0 && *status != 128 + SIGINT) return "status " + std::to_string(*status);
    if (*status != 0) ++broken;
    if (job.stty_after() != job.stty_before()) return "modes not restored";
    return "";
  };
  std::vector<std::string> failures;
  for (int first = 0; first < runs; first += at_once) {
    std::vector<std::future<std::string>> batch;
    for (int run = first; run < first + at_once && run < runs; ++run) batch.push_back(std::async(std::launch::async, one_run, run));
    for (std::size_t i = 0; i < batch.size(); ++i) {
      std::string failure = batch[i].get();
      if (!failure.empty()) failures.push_back("run " + std::to_string(first + static_cast<int>(i)) + ": " + failure);
    }
  }
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << runs << " runs failed, first: " << failures.front();
  RecordProperty("runs", runs);
  RecordProperty("ended_by_the_break", broken.load());
}

// ---- Start-up refusals: a small stack, a dumb terminal ------------------------------

struct Refusal {
  const char* name;
  const char* program;
  const char* limits;
  const char* line;  // after "program: "
  const char* launcher = "";
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class StartUpRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(StartUpRefusal, IsOneLineWithoutAnEscapeSequenceAndStatusOne) {
  JobOptions options;
  options.limits = GetParam().limits;
  options.launcher = GetParam().launcher;
  JobTerminal job(e2e::binary(GetParam().program), options);
  std::optional<int> status = job.wait_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 1);
  EXPECT_EQ(job.stty_after(), job.stty_before());
  EXPECT_TRUE(job.wait_for(GetParam().line)) << joined(job.rows());
  std::vector<std::string> rows = job.rows();
  EXPECT_EQ(rows[0], std::string(GetParam().program) + ": " + GetParam().line) << joined(rows);
  EXPECT_EQ(rows[1], "");
  EXPECT_FALSE(job.sent_escape());
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, StartUpRefusal,
    testing::Values(
        Refusal{"arith_SmallStack", "arith", "ulimit -s 48", "Program too big to fit in memory: needs 256 KiB of stack, has 48 KiB"},
        Refusal{"eisentest_SmallStack", "eisentest", "ulimit -s 48",
                "Program too big to fit in memory: needs 256 KiB of stack, has 48 KiB"},
        Refusal{"arith_DumbTerminal", "arith", "export TERM=dumb", "needs a terminal that can move the cursor; TERM is dumb"},
        Refusal{"eisentest_DumbTerminal", "eisentest", "export TERM=dumb",
                "needs a terminal that can move the cursor; TERM is dumb"},
        // In a session of its own neither Ctrl-C nor a resize would reach it.
        Refusal{"arith_NoControllingTerminal", "arith", "",
                "needs its controlling terminal on standard input; this one is not",
                "setsid -w"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Without TERM the program still runs, and it draws in UTF-8 whatever the locale says.
TEST(StartUp, WithoutTermOrInTheCLocaleRunsAndDrawsInUtf8) {
  for (const char* limits : {"unset TERM", "export LC_ALL=C LANG=C"}) {
    JobOptions options;
    options.limits = limits;
    JobTerminal job(e2e::binary("arith"), options);
    ASSERT_TRUE(job.wait_for(menu)) << limits << "\n" << joined(job.rows());
    EXPECT_TRUE(job.wait_for("\u2554\u2550\u2550")) << limits;  // the frame's corner and rule
    job.type("x");
    std::optional<int> status = job.wait_exit();
    ASSERT_TRUE(status.has_value()) << limits;
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(job.stty_after(), job.stty_before());
  }
}

// At exactly the stated need every tool runs.
TEST(SmallStack, TheStatedNeedIsEnoughForEveryTool) {
  JobOptions options;
  options.limits = "ulimit -s 256";
  JobTerminal arith(e2e::binary("arith"), options);
  ASSERT_TRUE(arith.wait_for(menu)) << joined(arith.rows());
  struct Step {
    const char* keys;
    const char* then;
  } steps[] = {
      {"1", "Valor de N :"}, {"360\r", "Divisores primos de"},   {" ", menu},
      {"2", first_number},     {"1836311903\r1134903170\r", "mmc("}, {" ", menu},
      {"3", "Quantidade de numeros : "}, {"4\r12\r18\r-30\r42\r", "Minimo multiplo comum ="}, {" ", menu},
      {"4", "Forneca o valor de a :"}, {"14\r30\r100\r", "Solucao geral :"}, {" ", menu},
  };
  for (const Step& step : steps) {
    arith.type(step.keys);
    ASSERT_TRUE(arith.wait_for(step.then)) << step.keys << "\n" << joined(arith.rows());
  }
  arith.type("x");
  std::optional<int> status = arith.wait_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(arith.stty_after(), arith.stty_before());

  JobTerminal eisentest(e2e::binary("eisentest"), options);
  ASSERT_TRUE(eisentest.wait_for("CRITERIO DE EISENSTEIN")) << joined(eisentest.rows());
  eisentest.type(" 3\r2\r3\r4\r2\r6\r0\r");
  status = eisentest.wait_exit();
  ASSERT_TRUE(status.has_value()) << joined(eisentest.rows());
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(eisentest.stty_after(), eisentest.stty_before());
}

// ---- A small stack and a resize storm while typing --------------------------------------------------------

// The same keys with and without a storm of resizes between them end on the same screen.
TEST(ResizeStorm, WhileTypingEndsOnTheScreenOfTheSameKeysWithoutIt) {
  JobOptions options;
  options.rows = 40;
  auto session = [&](bool storm) {
    auto job = std::make_unique<JobTerminal>(e2e::binary("arith"), options);
    EXPECT_TRUE(job->wait_for(menu)) << joined(job->rows());
    job->type("2");
    EXPECT_TRUE(job->wait_for(first_number)) << joined(job->rows());
    for (char digit : std::string("123456789")) {
      for (int i = 0; storm && i < 20; ++i) job->resize(25 + (i * 7 + digit) % 16);
      job->type(std::string(1, digit));
    }
    job->resize(40);
    EXPECT_TRUE(job->wait_for(std::string(first_number) + "123456789")) << joined(job->rows());
    EXPECT_TRUE(settled_rows(*job).has_value());
    return job;
  };
  std::unique_ptr<JobTerminal> reference = session(false);
  std::unique_ptr<JobTerminal> stormed = session(true);
  EXPECT_TRUE(e2e::until([&] { return stormed->rows() == reference->rows(); })) << joined(stormed->rows());
  std::optional<int> pid = stormed->program_pid();
  ASSERT_TRUE(pid.has_value());
  EXPECT_LE(ticks_while_waiting(*stormed, *pid), idle_ticks);
  stormed->type("\r");
  EXPECT_TRUE(stormed->wait_for("Valor do segundo inteiro : ")) << joined(stormed->rows());
  stormed->type("\x03");
  std::optional<int> status = stormed->wait_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 128 + SIGINT);
  EXPECT_EQ(stormed->stty_after(), stormed->stty_before());
}

// ---- The terminal closes mid-flood ------------------------------------------------------

// With the terminal gone there are no modes left to check; the program must end at
// once instead of spinning on a dead terminal.
TEST(TerminalCloses, MidFloodTheProgramEndsAtOnce) {
  JobTerminal job(e2e::binary("arith"));
  std::optional<int> pid = job.program_pid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_TRUE(open_long_list(job));
  std::string flood;
  for (int i = 0; i < 20000; ++i) flood += "987\r";
  job.type_what_fits(flood);
  EXPECT_NE(job.state(*pid), 'T');
  job.hang_up();
  EXPECT_TRUE(e2e::until([&] { return gone(job, *pid); })) << "outlived its terminal, state " << job.state(*pid);
}

}  // namespace
