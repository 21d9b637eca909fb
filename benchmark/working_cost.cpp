// What the software working value costs against the hardware's, on the heaviest
// sessions of arith, run in-process: the whole session without the renderer (the
// program's own work, where the working value counts), and the slowest key with
// every frame rendered (from a key's delivery to the next wait for a key).
//
//   working_cost          this build's working value, and the software copy's, in one table,
//                         the ratio beside its target (5 times as long at most); a figure
//                         never makes the exit status non-zero
//   working_cost --raw    one line per session: median session and slowest-key times in ns
//
// The software copy is a second executable built from this file on the software
// type; where the build's own type is already the software one, only it is shown.
// The two take turns, a short batch each, so that a change in the machine's load
// meets both alike.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arith/arith_program.hpp"
#include "console/render/renderer.hpp"
#include "console/core/scripted_host.hpp"
#include "console/core/session.hpp"
#include "tests/support/session_keys.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
  std::string name;
  std::string keys;
};

constexpr int rounds = 7;               // turns of each type
constexpr double target_ratio = 5.0;    // software time against hardware time, at most

// Tool 1, then the arith session files that play "bench", each ended by the menu's key
// after its last answer wherever it has not ended already.
std::vector<Case> cases() {
  std::vector<Case> all = {{"tool 1, prime divisors of 16777213", "116777213\r x"}};
  for (const bench::Tagged& file : bench::sessions_playing("bench")) {
    if (file.program == "arith") all.push_back({file.name, file.keys + " x"});
  }
  return all;
}

// Times the answer to each key; renders every frame, as a terminal host does, if asked.
class TimedHost : public console::ScriptedHost {
 public:
  explicit TimedHost(bool render) : render_(render) {}
  void present(const console::Screen& screen) override {
    if (render_) bytes_ += renderer_.frame(screen).size();
    ScriptedHost::present(screen);
  }
  console::HostEvent wait_key() override {
    Clock::time_point now = Clock::now();
    if (keyed_) slowest_ = std::max(slowest_, now - delivered_);
    console::HostEvent event = ScriptedHost::wait_key();
    keyed_ = event.kind == console::HostEvent::Kind::key;
    delivered_ = Clock::now();
    return event;
  }
  Clock::duration slowest() const { return slowest_; }
  std::size_t bytes() const { return bytes_; }

 private:
  bool render_;
  console::Renderer renderer_;
  std::size_t bytes_ = 0;
  bool keyed_ = false;
  Clock::time_point delivered_;
  Clock::duration slowest_{};
};

struct Timing {
  long long session_ns;
  long long slowest_key_ns;
};

long long median(std::vector<long long> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Sessions alternate between the two ways until both have enough runs.
Timing measure(const Case& c) {
  std::vector<long long> sessions, keys;
  Clock::time_point until = Clock::now() + std::chrono::milliseconds(70);
  std::size_t sink = 0;
  while (sessions.size() < 15 || (Clock::now() < until && sessions.size() < 5000)) {
    TimedHost bare(false);
    bare.type(c.keys);
    Clock::time_point start = Clock::now();
    console::run_session(bare, arith::run_arith);
    sessions.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
    TimedHost rendered(true);
    rendered.type(c.keys);
    console::run_session(rendered, arith::run_arith);
    keys.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(rendered.slowest()).count());
    sink += rendered.bytes();
  }
  if (sink == 0) std::fprintf(stderr, "working_cost: no frame was rendered\n");
  return {median(sessions), median(keys)};
}

std::vector<Timing> measure_all() {
  std::vector<Timing> out;
  for (const Case& c : cases()) out.push_back(measure(c));
  return out;
}

#ifdef SOFT_COST_PROGRAM
// One batch of the software copy's figures, from its --raw lines.
bool soft_figures(std::vector<Timing>& out) {
  std::FILE* pipe = popen(SOFT_COST_PROGRAM " --raw", "r");
  if (pipe == nullptr) return false;
  Timing t{};
  while (std::fscanf(pipe, "%lld %lld", &t.session_ns, &t.slowest_key_ns) == 2) out.push_back(t);
  return pclose(pipe) == 0 && out.size() == cases().size();
}

// Each case's median over the rounds.
std::vector<Timing> median_of(const std::vector<std::vector<Timing>>& batches) {
  std::vector<Timing> out;
  for (std::size_t i = 0; i < cases().size(); ++i) {
    std::vector<long long> sessions, keys;
    for (const std::vector<Timing>& batch : batches) {
      sessions.push_back(batch[i].session_ns);
      keys.push_back(batch[i].slowest_key_ns);
    }
    out.push_back({median(sessions), median(keys)});
  }
  return out;
}
#endif

double micro(long long ns) { return static_cast<double>(ns) / 1000.0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--raw") == 0) {
    for (const Timing& t : measure_all()) std::printf("%lld %lld\n", t.session_ns, t.slowest_key_ns);
    return 0;
  }
  std::vector<Case> list = cases();
#ifdef SOFT_COST_PROGRAM
  std::vector<std::vector<Timing>> own_batches, soft_batches;
  for (int round = 0; round < rounds; ++round) {
    own_batches.push_back(measure_all());
    soft_batches.emplace_back();
    if (!soft_figures(soft_batches.back())) {
      std::fprintf(stderr, "working_cost: the software copy gave no figures\n");
      return 1;
    }
  }
  std::vector<Timing> own = median_of(own_batches);
  std::vector<Timing> soft = median_of(soft_batches);
  std::printf("Working value, software against hardware: median session without rendering; slowest key with it\n");
  std::printf("%-42s %12s %12s %7s %22s\n", "session", "hardware", "software", "ratio", "slowest key hw / sw");
  double worst_ratio = 0;
  long long worst_key = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    double ratio = static_cast<double>(soft[i].session_ns) / static_cast<double>(own[i].session_ns);
    worst_ratio = std::max(worst_ratio, ratio);
    worst_key = std::max(worst_key, soft[i].slowest_key_ns);
    std::printf("%-42s %9.1f us %9.1f us %6.2fx %10.1f / %.1f us\n", list[i].name.c_str(), micro(own[i].session_ns),
                micro(soft[i].session_ns), ratio, micro(own[i].slowest_key_ns), micro(soft[i].slowest_key_ns));
  }
  // A figure, not a verdict: the run succeeds whatever the ratio.
  std::printf("software: at most %.2fx the hardware's time (target: within %gx: %s); slowest key %.1f us with rendering\n",
              worst_ratio, target_ratio, worst_ratio <= target_ratio ? "met" : "not met", micro(worst_key));
  return 0;
#else
  std::vector<Timing> own = measure_all();
  std::printf("Working value: software (this build has no hardware extended type to compare)\n");
  for (std::size_t i = 0; i < list.size(); ++i)
    std::printf("%-42s %9.1f us, slowest key %.1f us\n", list[i].name.c_str(), micro(own[i].session_ns),
                micro(own[i].slowest_key_ns));
  return 0;
#endif
}
