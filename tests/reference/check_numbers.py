#!/usr/bin/env python3
"""Checks number_probe against exact references computed here with Python integers.

Usage: check_numbers.py [EMULATOR...] PATH_OF_NUMBER_PROBE

Every value is decoded from its 80-bit pattern into an exact rational m / 2^k, and
every answer (format, reader, int32 and single stores) is derived from that exact
value. Deterministic: a fixed seed.
"""
import random
import struct
import subprocess
import sys

SEED = 20240611
SIGNIFICAND_BITS = 64
EXTENDED_LOWEST_BIT = -16445  # weight of the lowest bit of the smallest subnormal
EXTENDED_TOP_FIELD = 0x7FFF
FLOAT_LOWEST_BIT = -149
FLOAT_MAX_EXPONENT = 127  # largest finite float is below 2^128
INT32_MIN, INT32_MAX = -(2**31), 2**31 - 1


# ---- exact rationals -------------------------------------------------------

class Exact:
    """sign, and a non-negative num / den with den > 0."""

    __slots__ = ("negative", "num", "den")

    def __init__(self, negative, num, den=1):
        self.negative, self.num, self.den = negative, num, den


def floor_log2(num, den):
    """Largest b with 2^b <= num/den, num/den > 0."""
    b = num.bit_length() - den.bit_length()
    if (num << -b if b < 0 else num) < (den << b if b > 0 else den):
        b -= 1
    return b


def round_half_even(num, den):
    q, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and q % 2 == 1):
        q += 1
    return q


def round_binary(num, den, precision, lowest_bit):
    """num/den > 0 rounded to `precision` bits, ties to even, with gradual underflow
    at `lowest_bit`. Returns (m, e) with the value m * 2^e and m < 2^precision."""
    e = max(floor_log2(num, den) - (precision - 1), lowest_bit)
    m = round_half_even(num << -e, den) if e < 0 else round_half_even(num, den << e)
    if m == 1 << precision:
        m, e = m >> 1, e + 1
    return m, e


# ---- 80-bit and 32-bit patterns ---------------------------------------------

def decode_extended(hex_text):
    """Returns an Exact, or the string 'inf' / 'nan'."""
    bits = int(hex_text, 16)
    negative = bool(bits >> 79)
    field = (bits >> 64) & 0x7FFF
    significand = bits & ((1 << 64) - 1)
    if field == EXTENDED_TOP_FIELD:
        return "inf" if significand == 1 << 63 else "nan"
    e = EXTENDED_LOWEST_BIT if field == 0 else field - 16383 - 63
    if e >= 0:
        return Exact(negative, significand << e)
    return Exact(negative, significand, 1 << -e)


def encode_extended(negative, m, e):
    if m == 0:
        field, significand = 0, 0
    elif m < 1 << 63:
        assert e == EXTENDED_LOWEST_BIT
        field, significand = 0, m
    else:
        field, significand = e + 63 + 16383, m
        assert 0 < field < EXTENDED_TOP_FIELD
    return "%04X%016X" % ((int(negative) << 15) | field, significand)


def nearest_extended(negative, num, den):
    """None when the value rounds past the largest finite extended value."""
    if num == 0:
        return encode_extended(negative, 0, 0)
    m, e = round_binary(num, den, SIGNIFICAND_BITS, EXTENDED_LOWEST_BIT)
    if e + 63 + 16383 >= EXTENDED_TOP_FIELD:
        return None
    return encode_extended(negative, m, e)


def extended_from_ordinal(negative, ordinal):
    """Positive finite extended values in order: ordinal 0 is zero, +1 is the next value up."""
    field, fraction = ordinal >> 63, ordinal & ((1 << 63) - 1)
    significand = fraction if field == 0 else fraction | (1 << 63)
    return "%04X%016X" % ((int(negative) << 15) | field, significand)


def ordinal_of_extended(hex_text):
    bits = int(hex_text, 16)
    field = (bits >> 64) & 0x7FFF
    return (field << 63) | (bits & ((1 << 63) - 1))


def as_fraction(value):
    n, d = value.num, value.den
    return (-n if value.negative else n), d


# ---- the format ---------------------------------------------------------------

def decimal_exponent(num, den):
    """Largest p with 10^p <= num/den."""
    p = int(floor_log2(num, den) * 0.30102999566398120) - 1
    def at_least(q):
        return num * 10**-q >= den if q < 0 else num >= den * 10**q
    while not at_least(p):
        p -= 1
    while at_least(p + 1):
        p += 1
    return p


def strip_fraction_zeros(body):
    body = body.rstrip("0") if "." in body else body
    return body[:-1] if body.endswith(".") else body


def format_reference(value):
    if value in ("inf", "nan"):
        return "E6"
    num, den = value.num, value.den
    if num == 0:
        return '" 0 "'
    sign = "-" if value.negative else " "
    if num % den == 0 and num // den < 10**16:
        return '"%s%d "' % (sign, num // den)
    p = decimal_exponent(num, den)
    shift = 15 - p
    digits = str(round_half_even(num * 10**shift, den) if shift >= 0 else round_half_even(num, den * 10**-shift))
    carried = len(digits) == 17
    assert len(digits) == 16 or digits == "1" + "0" * 16
    if 0 <= p <= 15:
        lead = p + 1 + carried
        body = strip_fraction_zeros(digits[:lead] + "." + digits[lead:])
    elif p == -1:
        body = strip_fraction_zeros("1." + digits[1:] if carried else "." + digits)
    else:
        shown = p + carried
        body = strip_fraction_zeros(digits[0] + "." + digits[1:])
        body += "E" + ("-" if shown < 0 else "+") + "%03d" % abs(shown)
    return '"%s%s "' % (sign, body)


# ---- the reader ---------------------------------------------------------------

RADIX_BASES = {"H": 16, "O": 8, "Q": 8, "B": 2}


def digit_of(ch):
    if "0" <= ch <= "9":
        return ord(ch) - 48
    if "A" <= ch.upper() <= "Z" and ch.isascii():
        return ord(ch.upper()) - 55
    return 99


def parse_radix(text):
    pos = 1
    base = 8
    if pos < len(text) and text[pos].upper() in RADIX_BASES:
        base = RADIX_BASES[text[pos].upper()]
        pos += 1
    start = pos
    while pos < len(text) and digit_of(text[pos]) < base:
        pos += 1
    if pos == start:
        return 0, pos
    value = int(text[start:pos], base)
    if value > 65535:
        return 0, pos
    return (value - 65536 if value >= 32768 else value), pos


def parse_reference(text):
    """Returns (hex of the value, new position)."""
    zero = encode_extended(False, 0, 0)
    if text.startswith("&"):
        value, pos = parse_radix(text)
        return nearest_extended(value < 0, abs(value), 1), pos
    pos = 0
    negative = False
    if pos < len(text) and text[pos] in "+-":
        negative = text[pos] == "-"
        pos += 1
    whole_start = pos
    while pos < len(text) and text[pos].isdigit() and text[pos].isascii():
        pos += 1
    whole = text[whole_start:pos]
    fraction = ""
    if pos < len(text) and text[pos] == ".":
        pos += 1
        fraction_start = pos
        while pos < len(text) and text[pos] in "0123456789":
            pos += 1
        fraction = text[fraction_start:pos]
    digits = whole + fraction
    if not digits:
        return zero, pos
    exponent, exponent_ok = 0, True
    if pos < len(text) and text[pos] in "EeDd":
        pos += 1
        exponent_negative = False
        if pos < len(text) and text[pos] in "+-":
            exponent_negative = text[pos] == "-"
            pos += 1
        exponent_start = pos
        while pos < len(text) and text[pos] in "0123456789":
            pos += 1
        exponent_digits = text[exponent_start:pos]
        exponent_ok = bool(exponent_digits) and int(exponent_digits) <= 324
        if exponent_ok:
            exponent = -int(exponent_digits) if exponent_negative else int(exponent_digits)
    if len(digits) > 18 or not exponent_ok:
        return zero, pos
    k = exponent - len(fraction)
    if not -306 <= k <= 306:
        return zero, pos
    mantissa = int(digits)
    # One extended operation with the extended value nearest 10^|k| (exact up to 10^27).
    pm, pe = round_binary(10 ** abs(k), 1, SIGNIFICAND_BITS, EXTENDED_LOWEST_BIT)
    power_num, power_den = (pm << pe, 1) if pe >= 0 else (pm, 1 << -pe)
    if k >= 0:
        num, den = mantissa * power_num, power_den
    else:
        num, den = mantissa * power_den, power_num
    return nearest_extended(negative, num, den), pos


def parse_answer(text):
    value, pos = parse_reference(text)
    return "%s %d" % (value, pos)


# ---- stores -------------------------------------------------------------------

def int32_reference(value):
    if value in ("inf", "nan"):
        return "E6"
    rounded = round_half_even(value.num, value.den)
    rounded = -rounded if value.negative else rounded
    return str(rounded) if INT32_MIN <= rounded <= INT32_MAX else "E6"


def single_reference(value):
    if value in ("inf", "nan"):
        return "E6"
    sign = 0x80000000 if value.negative else 0
    if value.num == 0:
        return "%08X" % sign
    m, e = round_binary(value.num, value.den, 24, FLOAT_LOWEST_BIT)
    if m == 0:
        return "%08X" % sign
    if m >= 1 << 23:
        field = e + 23 + 127
        if field >= 255:
            return "E6"
        return "%08X" % (sign | (field << 23) | (m - (1 << 23)))
    return "%08X" % (sign | m)


def single_bits(number):
    return struct.unpack("<I", struct.pack("<f", number))[0]


def extended_from_single(bits):
    negative = bool(bits >> 31)
    field, fraction = (bits >> 23) & 0xFF, bits & 0x7FFFFF
    if field == 0:
        return nearest_extended(negative, fraction, 1 << 149)
    m, e = fraction | (1 << 23), field - 127 - 23
    return nearest_extended(negative, *((m << e, 1) if e >= 0 else (m, 1 << -e)))


# ---- cases ----------------------------------------------------------------------

def random_extended(rng, low_field=0, high_field=EXTENDED_TOP_FIELD - 1):
    field = rng.randint(low_field, high_field)
    significand = rng.getrandbits(63) | ((1 << 63) if field else 0)
    return "%04X%016X" % ((rng.getrandbits(1) << 15) | field, significand)


def neighbours(hex_text, reach):
    if hex_text is None:
        return []
    negative = bool(int(hex_text, 16) >> 79)
    centre = ordinal_of_extended(hex_text)
    top = EXTENDED_TOP_FIELD << 63
    return [extended_from_ordinal(negative, centre + d) for d in range(-reach, reach + 1) if 0 <= centre + d < top]


def nearest_to_decimal(negative, digits, exponent):
    """Extended value nearest digits * 10^exponent."""
    if exponent >= 0:
        return nearest_extended(negative, digits * 10**exponent, 1)
    return nearest_extended(negative, digits, 10**-exponent)


def format_cases(rng):
    cases = [random_extended(rng) for _ in range(5000)]
    centre = 16383
    cases += [random_extended(rng, centre - 80, centre + 80) for _ in range(5000)]
    for length in range(1, 65):
        for _ in range(20):
            n = rng.getrandbits(length) | (1 << (length - 1))
            cases.append(nearest_extended(rng.random() < 0.5, n, 1))
    for n in [9999999999999999, 10**16, 10**16 + 2, 10**16 - 1, 2**53, 2**64 - 1]:
        cases += neighbours(nearest_extended(False, n, 1), 4)
    # Rounding boundaries at and around every notation change, and across the range.
    exponents = list(range(-40, 41)) + list(range(-4951, -4900)) + list(range(4880, 4933))
    exponents += [rng.randint(-4950, 4931) for _ in range(200)]
    for p in exponents:
        negative = rng.random() < 0.5
        boundaries = [(2 * 10**16 - 1, p - 16),  # the carry boundary below 10^(p+1)
                      (1, p),  # 10^p itself
                      (2 * rng.randint(10**15, 10**16 - 1) + 1, p - 16)]  # some D + 1/2
        for digits, exponent in boundaries:
            cases += neighbours(nearest_to_decimal(negative, digits, exponent), 2)
    # Exact ties: D + 1/2 scaled by a power of ten that binary holds exactly.
    for shift in range(0, 4):
        for _ in range(30):
            digits = 2 * rng.randint(10**15, 10**16 - 1) + 1
            num, den = digits * 10**shift, 2
            cases.append(nearest_extended(False, num, den))
    cases += [extended_from_single(rng.getrandbits(32) & 0xFF7FFFFF) for _ in range(1500)]
    cases += [extended_from_single(single_bits(x)) for x in (0.1, 12.3, 123456789.0, 3.4028234663852886e38)]
    cases += [extended_from_single(1)]
    cases += ["00000000000000000000", "80000000000000000000", "7FFEFFFFFFFFFFFFFFFF", "FFFEFFFFFFFFFFFFFFFF",
              "00000000000000000001", "80000000000000000001", "00007FFFFFFFFFFFFFFF", "00018000000000000000",
              "7FFF8000000000000000", "FFFF8000000000000000", "7FFFC000000000000000", "7FFFC000000000000001"]
    return cases


def random_digits(rng, count):
    return "".join(rng.choice("0123456789") for _ in range(count))


def random_decimal_text(rng):
    sign = rng.choice(["", "", "+", "-", "-"])
    digit_total = rng.choice([0, 1, 2, 5, 9, 15, 16, 17, 18, 18, 18, 19, 20, rng.randint(1, 18)])
    before = rng.randint(0, digit_total)
    whole = random_digits(rng, before)
    if whole and rng.random() < 0.2:
        whole = "0" * min(len(whole), rng.randint(1, 5)) + whole[min(len(whole), 5):]
    point = rng.random() < 0.6 or digit_total == 0
    fraction = random_digits(rng, digit_total - before) if point else ""
    text = sign + whole + ("." if point else "") + fraction
    if rng.random() < 0.7:
        # Aim k = exponent - fraction digits at its limits, and the exponent at its own.
        scale = rng.choice([0, 1, 20, 300, 305, 306, 307, 310, 324, 325, rng.randint(0, 400)])
        scale = scale if rng.random() < 0.5 else -scale
        exponent_value = scale + len(fraction) if rng.random() < 0.7 else scale
        exponent = str(abs(exponent_value))
        if rng.random() < 0.2:
            exponent = "0" * rng.randint(1, 4) + exponent
        if rng.random() < 0.05:
            exponent = ""
        exponent_sign = "-" if exponent_value < 0 else rng.choice(["", "+"])
        text += rng.choice("EeDd") + exponent_sign + exponent
    if rng.random() < 0.4:
        text += rng.choice(["abc", " 5", ",3", ".", "e", "E5", "+", "&H1", "9", "x"])
    return text


def random_radix_text(rng):
    marker = rng.choice(["H", "h", "O", "o", "Q", "q", "B", "b", "", "X", "8", "9", "z", " "])
    base = {"h": 16, "o": 8, "q": 8, "b": 2}.get(marker.lower(), 8)
    alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefxyz"
    if rng.random() < 0.5:
        digits = "%x" % rng.randint(0, 70000) if base == 16 else ("%o" % rng.randint(0, 70000) if base == 8
                                                                   else bin(rng.randint(0, 70000))[2:])
        if rng.random() < 0.3:
            digits = "0" * rng.randint(1, 6) + digits
    else:
        digits = "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 8)))
    return "&" + marker + digits + rng.choice(["", "", " ", "G", "9", "."])


def parse_cases(rng):
    table = ["12", "  -7", "+5", "3.5", ".5", "5.", "1e3", "1D3", "1.5E1", "12abc", "2,3", "abc", "", "- 5",
             "-", "1e", "1e+", "&H1F", "&h1f", "&HFFFF", "&10", "&B101", "&O19", "&H", "&H10000",
             "1234567890123456789", "1e400", "1E-400", "123456789012345678", "000000000000000001",
             "0000000000000000001", "1e306", "1e307", "1e-306", "1e-307", "999999999999999999e288",
             "1.5e-305", "1e324", "1e325", "0e324", "-0", "-0e5", "-.e5", ".", "-.", "&", "&8", "&7777",
             "&177777", "&200000", "&B1111111111111111", "&B10000000000000000", "&HFFFFF", "&h8000",
             "0.1", "0.3", "1.7976931348623157e308", "4.9e-324", "123456789012345678e-306",
             ".000000000000000001e324", "0.000000000000000001e324", "123456789.012345678e315", "1.00000000000000000e323", "1e-0324"]
    cases = list(table)
    cases += [random_decimal_text(rng) for _ in range(7000)]
    cases += [random_radix_text(rng) for _ in range(2000)]
    return cases


def int32_cases(rng):
    cases = [random_extended(rng) for _ in range(500)]
    cases += [random_extended(rng, 16383 - 5, 16383 + 40) for _ in range(1500)]
    for edge in (INT32_MAX, INT32_MIN, 0):
        for quarters in range(-6, 7):
            num = edge * 4 + quarters
            cases.append(nearest_extended(num < 0, abs(num), 4))
        for half in (-1, 1):  # edge +- 1/2, and just inside and outside it
            num = 2 * edge + half
            cases += neighbours(nearest_extended(num < 0, abs(num), 2), 2)
    for _ in range(500):
        n = rng.randint(INT32_MIN, INT32_MAX)
        cases.append(nearest_extended(n < 0, abs(2 * n + 1), 2))  # exact ties
    return cases


def single_cases(rng):
    cases = [random_extended(rng) for _ in range(1000)]
    cases += [random_extended(rng, 16383 - 160, 16383 + 135) for _ in range(2500)]
    limits = [(2**128 - 2**103, 1), (2**128 - 2**104, 1), (1, 2**150), (1, 2**149), (3, 2**151), (1, 2**126),
              (2**24 - 1, 2**150), (1, 2**151)]
    for num, den in limits:
        for negative in (False, True):
            cases += neighbours(nearest_extended(negative, num, den), 3)
    for _ in range(600):  # exact midpoints between neighbouring singles, and just off them
        bits = rng.getrandbits(31) % 0x7F7FFFFF
        low = decode_extended(extended_from_single(bits))
        high = decode_extended(extended_from_single(bits + 1))
        num = low.num * high.den + high.num * low.den
        cases += neighbours(nearest_extended(False, num, 2 * low.den * high.den), 1)
    return cases


# ---- driving the probe ------------------------------------------------------------

def self_check():
    """The reference itself against answers fixed by hand."""
    known = [(Exact(False, 3, 64), '" 4.6875E-002 "'), (Exact(False, 1, 1024), '" 9.765625E-004 "'),
             (Exact(False, 10**20), '" 1E+020 "'), (Exact(True, 1, 8), '"-.125 "'),
             (Exact(False, 4611686014132420609), '" 4.611686014132421E+018 "'),
             (Exact(False, 19999999999999999, 2), '" 10000000000000000 "'),
             (Exact(False, 10**17 - 1, 10**18), '" 1E-001 "'), (Exact(False, 10**16 + 2), '" 1E+016 "')]
    for value, text in known:
        assert format_reference(value) == text, (text, format_reference(value))
    assert parse_answer("&HFFFF") == "BFFF8000000000000000 6"
    assert parse_answer("1.5E1") == "4002F000000000000000 5"
    assert int32_reference(Exact(True, 5, 2)) == "-2" and single_reference(Exact(False, 1, 10)) == "3DCCCCCD"


def main():
    if len(sys.argv) < 2:
        print("usage: check_numbers.py [EMULATOR...] PATH_OF_NUMBER_PROBE", file=sys.stderr)
        return 2
    self_check()
    rng = random.Random(SEED)
    requests = []  # (line sent, expected answer)
    requests += [("F " + h, format_reference(decode_extended(h))) for h in format_cases(rng)]
    requests += [("P " + t, parse_answer(t)) for t in parse_cases(rng)]
    requests += [("I " + h, int32_reference(decode_extended(h))) for h in int32_cases(rng)]
    requests += [("S " + h, single_reference(decode_extended(h))) for h in single_cases(rng)]
    feed = "".join(line + "\n" for line, _ in requests)
    try:
        run = subprocess.run(sys.argv[1:], input=feed, capture_output=True, text=True, timeout=300)
    except subprocess.TimeoutExpired:
        print("number reference: number_probe gave no answer within 300 s")
        return 1
    answers = run.stdout.split("\n")
    mismatches = [(line, expected, answers[i] if i < len(answers) else "<missing>")
                  for i, (line, expected) in enumerate(requests)
                  if i >= len(answers) or answers[i] != expected]
    if run.returncode != 0:
        print("number_probe exited with %d: %s" % (run.returncode, run.stderr[-2000:]))
    counts = {}
    for line, _ in requests:
        counts[line[0]] = counts.get(line[0], 0) + 1
    summary = ", ".join("%s %d" % (kind, counts[kind]) for kind in "FPIS")
    print("number reference: %d checked (%s), %d mismatched" % (len(requests), summary, len(mismatches)))
    for line, expected, got in mismatches[:10]:
        print("  %r: expected %r, got %r" % (line, expected, got))
    return 1 if mismatches or run.returncode != 0 else 0


if __name__ == "__main__":
    sys.exit(main())
