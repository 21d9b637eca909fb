// The number reader on any byte text, and the round trip of short decimal texts
// through the reader and the number format.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/numbers/number_format.hpp"
#include "console/numbers/number_reader.hpp"
#include "fuzz/decimal_digits.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

void check_any_text(std::string_view text, std::size_t start) {
  console::ParsedNumber read = console::parse_number(text, start);
  FUZZ_CHECK(read.position >= start && read.position <= text.size(), "start %zu, position %zu, size %zu", start,
             read.position, text.size());
  FUZZ_CHECK(console::is_finite(read.value), "value not finite");
  // Reading stops at a character that fits nothing, as the end of the text does,
  // so cutting the text there changes nothing.
  console::ParsedNumber cut = console::parse_number(text.substr(0, read.position), start);
  FUZZ_CHECK(cut.position == read.position && cut.value == read.value,
             "cut text reads %Lg at %zu, whole text %Lg at %zu", static_cast<long double>(cut.value), cut.position,
             static_cast<long double>(read.value), read.position);
}

// Draws bytes from the input, 0 once it runs out.
class Draw {
 public:
  Draw(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned byte() { return at_ < size_ ? data_[at_++] : 0u; }
  int in_range(int low, int high) {
    unsigned wide = byte() << 8 | byte();
    return low + static_cast<int>(wide % static_cast<unsigned>(high - low + 1));
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct DecimalText {
  std::string text;
  DecimalDigits expected;
};

// A decimal text of 1 to 16 significant digits, up to 18 digits written, with a
// point anywhere and a scale the reader accepts (-306..306).
DecimalText make_decimal_text(Draw& draw) {
  DecimalText made;
  int sign = draw.in_range(0, 2);
  int significant = draw.in_range(1, 16);
  int leading_zeros = draw.in_range(0, 18 - significant);
  int trailing_zeros = draw.in_range(0, 18 - significant - leading_zeros);
  std::string digits(static_cast<std::size_t>(leading_zeros), '0');
  std::string core;
  for (int i = 0; i < significant; ++i) {
    int low = (i == 0 || i == significant - 1) ? 1 : 0;  // the ends are significant
    core.push_back(static_cast<char>('0' + draw.in_range(low, 9)));
  }
  digits += core + std::string(static_cast<std::size_t>(trailing_zeros), '0');
  int length = static_cast<int>(digits.size());
  int point = draw.in_range(0, length + 1);  // length + 1: no point at all
  int after_point = point > length ? 0 : length - point;
  int scale = draw.in_range(-306, 306);
  int written_exponent = scale + after_point;
  bool show_exponent = written_exponent != 0 || draw.in_range(0, 1) == 1;

  made.text = sign == 0 ? "" : sign == 1 ? "+" : "-";
  made.text += point > length ? digits : digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  if (show_exponent) {
    static constexpr char letters[] = {'E', 'e', 'D', 'd'};
    made.text.push_back(letters[draw.in_range(0, 3)]);
    int style = draw.in_range(0, 2);
    if (written_exponent < 0) made.text.push_back('-');
    else if (style == 1) made.text.push_back('+');
    made.text += std::to_string(written_exponent < 0 ? -written_exponent : written_exponent);
  }
  made.expected.negative = sign == 2;
  made.expected.digits = core;
  made.expected.exponent = scale + trailing_zeros + significant - 1;
  return made;
}

void check_round_trip(Draw& draw) {
  DecimalText made = make_decimal_text(draw);
  console::ParsedNumber read = console::parse_number(made.text, 0);
  FUZZ_CHECK(read.position == made.text.size(), "'%s' read up to %zu", made.text.c_str(), read.position);
  std::string shown = console::format_number(read.value);
  FUZZ_CHECK(shown.size() >= 3 && shown.back() == ' ', "'%s' shows as '%s'", made.text.c_str(), shown.c_str());
  std::string body = shown.substr(shown[0] == ' ' ? 1 : 0);
  body.pop_back();
  DecimalDigits got;
  FUZZ_CHECK(decimal_digits_of(body, got) && got == made.expected, "'%s' shows as '%s', want digits %s exponent %d",
             made.text.c_str(), shown.c_str(), made.expected.digits.c_str(), made.expected.exponent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Mostly from the start, as the console reads; now and then from inside the text.
  std::size_t start = size > 0 && data[0] % 4 == 0 ? data[0] % (size + 1) : 0;
  check_any_text(text, start);
  Draw draw(data, size);
  check_round_trip(draw);
  return 0;
}
