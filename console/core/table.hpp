#pragma once
#include <cstddef>
#include <new>
#include <source_location>
#include <vector>

#include "console/numbers/run_error.hpp"
#include "console/numbers/stores.hpp"
#include "console/numbers/working.hpp"

namespace console {

// A one-dimensional array with lower bound 0 and 4-byte elements, all 0 at creation.
// Bounds and indices go through 16-bit stores; the array owns its storage, so every
// way out of the code that made it releases it.
template <typename Element>
class Table {
  static_assert(sizeof(Element) == 4, "arrays hold 4-byte elements");

 public:
  static constexpr long max_bytes = 65535;
  static constexpr int max_offset = 8191;  // elements past this lie beyond the 32 KiB offset

  explicit Table(Working upper_bound, std::source_location where = std::source_location::current()) {
    long upper = store_int16(upper_bound, where);
    long count = upper + 1;
    if (count < 0 || count * static_cast<long>(sizeof(Element)) > max_bytes) error_stop(out_of_memory, where);
    try {
      elements_.assign(static_cast<std::size_t>(count), Element{});
    } catch (const std::bad_alloc&) {
      error_stop(out_of_memory, where);
    }
  }

  Element& at(Working index, std::source_location where = std::source_location::current()) {
    return elements_[checked(index, where)];
  }
  const Element& at(Working index, std::source_location where = std::source_location::current()) const {
    return elements_[checked(index, where)];
  }

  int upper_bound() const { return static_cast<int>(elements_.size()) - 1; }

 private:
  std::size_t checked(Working index, std::source_location where) const {
    int i = store_int16(index, where);
    if (i < 0 || i > upper_bound()) error_stop(subscript_out_of_range, where);
    if (i > max_offset) error_stop(overflow, where);
    return static_cast<std::size_t>(i);
  }

  std::vector<Element> elements_;
};

}  // namespace console
