// Draws the screens a user meets as SVG pictures, from in-process runs on fixed
// scripts of keys, so the pictures in the docs always match the code.
// Usage: screen_svg <outdir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "arith/arith_program.hpp"
#include "console/render/cp437.hpp"
#include "console/core/scripted_host.hpp"
#include "console/core/session.hpp"
#include "eisentest/eisen_program.hpp"

namespace {

using console::Screen;

struct Shot {
  const char* file;
  const char* title;
  std::function<void(console::Console&)> program;
  const char* keys;  // the whole script; the picture is the screen when it runs out
};

// Text cells of 10 by 19 units, a margin of 10 around the grid.
constexpr int cell_width = 10;
constexpr int cell_height = 19;
constexpr int margin = 10;
constexpr int baseline = 15;
constexpr const char* grey = "#aaaaaa";

void append_escaped(std::string& out, std::string_view glyph) {
  if (glyph == "&") out += "&amp;";
  else if (glyph == "<") out += "&lt;";
  else if (glyph == ">") out += "&gt;";
  else out += glyph;
}

// Trailing blanks are left out; textLength pins the glyphs to their cells.
std::string row_element(const Screen& screen, int row) {
  int used = Screen::columns;
  while (used > 0 && console::cp437_to_unicode(screen.cell(row, used).code) == U' ') --used;
  std::string out = "<text x=\"" + std::to_string(margin) + "\" y=\"" +
                    std::to_string(margin + (row - 1) * cell_height + baseline) + "\" xml:space=\"preserve\"";
  if (used > 0)
    out += " textLength=\"" + std::to_string(used * cell_width) + "\" lengthAdjust=\"spacingAndGlyphs\"";
  out += ">";
  for (int column = 1; column <= used; ++column) append_escaped(out, console::cp437_to_utf8(screen.cell(row, column).code));
  return out + "</text>\n";
}

// An underline in the cursor cell, as a text-mode cursor looks.
std::string cursor_element(const Screen& screen) {
  int x = margin + (screen.cursor_column() - 1) * cell_width;
  int y = margin + screen.cursor_row() * cell_height - 3;
  return "<rect class=\"cursor\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
         std::to_string(cell_width) + "\" height=\"2\" fill=\"" + grey + "\"/>\n";
}

std::string render_svg(const Screen& screen, std::string_view title) {
  const std::string width = std::to_string(Screen::columns * cell_width + 2 * margin);
  const std::string height = std::to_string(Screen::rows * cell_height + 2 * margin);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height + "\" viewBox=\"0 0 " +
         width + " " + height + "\">\n";
  out += "<title>";
  out += title;
  out += "</title>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n";
  out += "<g font-family=\"'DejaVu Sans Mono', Consolas, 'Liberation Mono', monospace\" font-size=\"16.6\" fill=\"";
  out += grey;
  out += "\">\n";
  for (int row = 1; row <= Screen::rows; ++row) out += row_element(screen, row);
  out += "</g>\n";
  out += cursor_element(screen);
  return out + "</svg>\n";
}

const Shot shots[] = {
    {"arith-menu", "arith: the menu", arith::run_arith, "x"},
    {"arith-prime-divisors", "arith, tool 1: the prime divisors of 12", arith::run_arith, "112\r"},
    {"arith-gcd-lcm-two", "arith, tool 2: mdc and mmc of 1836311903 and 1134903170", arith::run_arith,
     "21836311903\r1134903170\r"},
    {"arith-gcd-lcm-many", "arith, tool 3: mdc and mmc of 12, 18 and 30", arith::run_arith, "33\r12\r18\r30\r"},
    {"arith-congruence", "arith, tool 4: the congruence 3x \u2261 1 (mod 7)", arith::run_arith, "43\r1\r7\r"},
    {"eisentest-title", "eisentest: the title", eisentest::run_eisentest, ""},
    {"eisentest-pass1", "eisentest: x^2 + 2x + 2, the criterion with the prime 2", eisentest::run_eisentest,
     " 3\r1\r2\r2\r1\r2\r0\r"},
    {"eisentest-pass2", "eisentest: 2x^2 + 2x + 1, the criterion on the reversed polynomial", eisentest::run_eisentest,
     " 3\r2\r2\r2\r1\r1\r0\r"},
    {"eisentest-failure", "eisentest: x^2 + 1, the criterion does not apply", eisentest::run_eisentest,
     " 2\r1\r2\r1\r0\r"},
};

// A run that stops on an error or leaves keys unread means the script no longer
// reaches the screen it is named after.
bool draw(const Shot& shot, const std::filesystem::path& outdir) {
  console::ScriptedHost host;
  host.type(shot.keys);
  console::ProgramExit exit = console::run_session(host, shot.program);
  if (exit.reason != console::ExitReason::end || host.keys_left() != 0) {
    std::fprintf(stderr, "screen_svg: %s: the run did not end as scripted\n", shot.file);
    return false;
  }
  std::ofstream file(outdir / (std::string(shot.file) + ".svg"), std::ios::binary);
  file << render_svg(host.last_frame(), shot.title);
  if (!file) std::fprintf(stderr, "screen_svg: %s: cannot write\n", shot.file);
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screen_svg <outdir>\n");
    return 2;
  }
  std::filesystem::path outdir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(outdir, error);
  bool ok = true;
  for (const Shot& shot : shots) ok = draw(shot, outdir) && ok;
  return ok ? 0 : 1;
}
