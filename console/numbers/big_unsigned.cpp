/*
 * Does exact arithmetic on whole numbers held as 32-bit limbs, with 64-bit intermediates that pass
 * each carry or borrow to the next limb. Zero is the empty vector, and comparison and bit length
 * rely on a nonzero top limb, so operations that can clear it trim afterwards. Division and
 * conversion build on these: both start from the leading 64 bits, then use the exact limbs to
 * correct the quotient or to decide the rounding.
 */
#include "console/numbers/big_unsigned.hpp"

#include <algorithm>

namespace console {

BigUnsigned::BigUnsigned(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

void BigUnsigned::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

// The loops run on raw limb pointers: they carry all the weight of a conversion.
void BigUnsigned::multiply_small(std::uint32_t factor) {
  std::uint64_t carry = 0;
  std::uint32_t* limb = limbs_.data();
  for (std::uint32_t* end = limb + limbs_.size(); limb != end; ++limb) {
    // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 stays below 2^64.
    std::uint64_t product = static_cast<std::uint64_t>(*limb) * factor + carry;
    *limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  // Only a factor of 0 leaves zero limbs on top; trimming turns them into the empty zero.
  trim();
}

void BigUnsigned::multiply_by_power(std::uint32_t base, unsigned exponent) {
  // Multiply by the largest power of the base that fits one limb, as often as possible.
  std::uint32_t chunk = 1;
  unsigned chunk_exponent = 0;
  // The base must be at least 2, or the product never outgrows a limb and the loop does not end.
  // Base 5 stops at 5^13, so exponent 30 takes two chunk steps and four single ones.
  while (static_cast<std::uint64_t>(chunk) * base <= UINT32_MAX) {
    chunk *= base;
    ++chunk_exponent;
  }
  for (; exponent >= chunk_exponent; exponent -= chunk_exponent) multiply_small(chunk);
  for (; exponent > 0; --exponent) multiply_small(base);
}

void BigUnsigned::shift_left(unsigned bits) {
  if (limbs_.empty()) return;
  unsigned whole = bits / 32;
  unsigned part = bits % 32;
  // Shifting a 32-bit limb by 32 is undefined, so a shift by whole limbs skips this pass and only
  // inserts zero limbs below.
  if (part != 0) {
    std::uint32_t carry = 0;
    std::uint32_t* limb = limbs_.data();
    for (std::uint32_t* end = limb + limbs_.size(); limb != end; ++limb) {
      std::uint32_t next = *limb >> (32 - part);
      *limb = (*limb << part) | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  limbs_.insert(limbs_.begin(), whole, 0);
}

void BigUnsigned::add(const BigUnsigned& other) {
  if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
  std::uint64_t carry = 0;
  std::uint32_t* limb = limbs_.data();
  const std::uint32_t* addend = other.limbs_.data();
  std::size_t addend_size = other.limbs_.size();
  for (std::size_t i = 0, size = limbs_.size(); i < size; ++i) {
    std::uint64_t sum = carry + limb[i] + (i < addend_size ? addend[i] : 0);
    limb[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
}

void BigUnsigned::subtract(const BigUnsigned& smaller) {
  std::uint64_t borrow = 0;
  std::uint32_t* limb = limbs_.data();
  const std::uint32_t* subtrahend = smaller.limbs_.data();
  std::size_t subtrahend_size = smaller.limbs_.size();
  for (std::size_t i = 0, size = limbs_.size(); i < size; ++i) {
    std::uint64_t taken = borrow + (i < subtrahend_size ? subtrahend[i] : 0);
    borrow = limb[i] < taken ? 1 : 0;
    // A limb that is too small is lent 2^32: 0 minus 1 leaves 0xFFFFFFFF and takes 1 from the next
    // limb.
    limb[i] = static_cast<std::uint32_t>((borrow << 32) + limb[i] - taken);
  }
  trim();
}

BigUnsigned BigUnsigned::times(std::uint64_t factor) const {
  BigUnsigned high = *this;
  // For a factor below 2^32 this half becomes the empty zero, which the shift leaves empty.
  high.multiply_small(static_cast<std::uint32_t>(factor >> 32));
  high.shift_left(32);
  BigUnsigned low = *this;
  low.multiply_small(static_cast<std::uint32_t>(factor));
  high.add(low);
  high.trim();
  return high;
}

unsigned BigUnsigned::bit_length() const {
  if (limbs_.empty()) return 0;
  // The nonzero top limb ends the scan before top can reach 0.
  unsigned top = 32;
  while ((limbs_.back() >> (top - 1)) == 0) --top;
  return static_cast<unsigned>(limbs_.size() - 1) * 32 + top;
}

bool BigUnsigned::bit(unsigned index) const {
  std::size_t limb = index / 32;
  return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
}

bool BigUnsigned::any_bit_below(unsigned index) const {
  std::size_t whole = std::min<std::size_t>(index / 32, limbs_.size());
  for (std::size_t i = 0; i < whole; ++i)
    if (limbs_[i] != 0) return true;
  if (whole == limbs_.size() || index % 32 == 0) return false;
  return (limbs_[whole] & ((std::uint32_t{1} << (index % 32)) - 1)) != 0;
}

std::uint64_t BigUnsigned::leading_bits() const {
  unsigned length = bit_length();
  std::uint64_t bits = 0;
  // The value 5 (binary 101) sets bits 63 and 61.
  for (unsigned i = 0; i < 64 && i < length; ++i)
    if (bit(length - 1 - i)) bits |= std::uint64_t{1} << (63 - i);
  return bits;
}

int compare(const BigUnsigned& a, const BigUnsigned& b) {
  // With no zero limb on top, more limbs means a larger value.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  const std::uint32_t* left = a.limbs_.data();
  const std::uint32_t* right = b.limbs_.data();
  for (std::size_t i = a.limbs_.size(); i-- > 0;)
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  return 0;
}

BigDivision divide_small_quotient(const BigUnsigned& numerator, const BigUnsigned& denominator) {
  // The leading 64 bits of both give the quotient within a unit or two; exact
  // multiplication then corrects it.
  int scale = static_cast<int>(numerator.bit_length()) - static_cast<int>(denominator.bit_length());
  Working ratio = static_cast<Working>(numerator.leading_bits()) / static_cast<Working>(denominator.leading_bits());
  // For 100 / 7 the lengths 7 and 3 give scale 4: about 0.893 * 16 = 14.29, so the quotient starts
  // at 14 and the remainder is 2.
  ratio = scale_by_two(ratio, scale);
  std::uint64_t quotient = ratio < 1 ? 0 : static_cast<std::uint64_t>(ratio);
  BigUnsigned product = denominator.times(quotient);
  // An estimate that is too high must come down first, because the subtraction below needs product
  // <= numerator.
  while (compare(product, numerator) > 0) {
    product.subtract(denominator);
    --quotient;
  }
  BigUnsigned remainder = numerator;
  remainder.subtract(product);
  while (compare(remainder, denominator) >= 0) {
    remainder.subtract(denominator);
    ++quotient;
  }
  return {quotient, remainder};
}

Working nearest_working(const BigUnsigned& value) {
  unsigned length = value.bit_length();
  if (length == 0) return 0;
  if (length <= 64) return static_cast<Working>(value.leading_bits() >> (64 - length));
  std::uint64_t significand = value.leading_bits();
  unsigned dropped = length - 64;
  bool half = value.bit(dropped - 1);
  bool beyond_half = value.any_bit_below(dropped - 1);
  // An exact half rounds up only from an odd significand: 2^64 + 1 goes down to 2^64, 2^64 + 3 up
  // to 2^64 + 4.
  bool round_up = half && (beyond_half || (significand & 1) != 0);
  Working result = static_cast<Working>(significand);
  if (round_up) result += 1;  // exact, or a carry to the next power of two
  return scale_by_two(result, static_cast<int>(dropped));
}

}  // namespace console
