#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// Helpers for reading captured tmux pane rows.
namespace pane_text {

// Rows as one text, for failure messages.
inline std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// A pane row as its cells, one UTF-8 glyph each, padded to the pane's width.
inline std::vector<std::string> cells(const std::string& row, std::size_t width = 80) {
  std::vector<std::string> out;
  for (char c : row) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 || out.empty()) out.emplace_back();
    out.back() += c;
  }
  if (out.size() < width) out.resize(width, " ");
  return out;
}

// The cells as a text without its trailing blanks.
inline std::string trimmed(const std::vector<std::string>& row_cells) {
  std::string text;
  for (const std::string& cell : row_cells) text += cell;
  return text.erase(text.find_last_not_of(' ') + 1);
}

// The pane's first 25 rows, blank ones added when it has fewer.
inline std::vector<std::string> first_25(const std::vector<std::string>& rows) {
  std::vector<std::string> top(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(25, rows.size())));
  top.resize(25);
  return top;
}

// `count` copies of one glyph.
inline std::string repeated(const std::string& glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

// The prompt on the arith menu's bottom rule.
inline constexpr const char* menu_prompt = "pressione a tecla da sua opcao";

}  // namespace pane_text
