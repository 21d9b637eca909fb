# The working value: the hardware's long double where it is the x86 extended format,
# else an exact software copy of it. The check names the format it finds.
set(ARITH_LONG_DOUBLE_FORMAT "unknown")
foreach(format_test "x87 extended:LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))"
                    "binary64:LDBL_MANT_DIG == 53" "binary128:LDBL_MANT_DIG == 113"
                    "double-double:LDBL_MANT_DIG == 106")
  string(REPLACE ":" ";" format_test "${format_test}")
  list(GET format_test 0 format_name)
  list(GET format_test 1 format_condition)
  string(MAKE_C_IDENTIFIER "ARITH_LONG_DOUBLE_IS_${format_name}" format_variable)
  check_cxx_source_compiles("#include <cfloat>
#if !(${format_condition})
#error not this format
#endif
int main() {}" ${format_variable})
  if(${format_variable})
    set(ARITH_LONG_DOUBLE_FORMAT "${format_name}")
    break()
  endif()
endforeach()
if(ARITH_LONG_DOUBLE_FORMAT STREQUAL "x87 extended")
  set(ARITH_LONG_DOUBLE_IS_X86_EXTENDED ON)
  # i386 computes float in x87 registers too (FLT_EVAL_METHOD 2), and gcc's C++ keeps
  # the excess precision where it likes (no -fexcess-precision=standard before gcc 13):
  # a float variable must round when it is set, once, straight from the working value.
  check_cxx_source_compiles("#if __FLT_EVAL_METHOD__ != 2 || !defined(__GNUC__) || defined(__clang__)
#error float is not evaluated in excess precision by gcc
#endif
int main() {}" ARITH_GCC_EXCESS_PRECISION)
  if(ARITH_GCC_EXCESS_PRECISION)
    target_compile_options(console_numbers PUBLIC -ffloat-store)
  endif()
else()
  set(ARITH_LONG_DOUBLE_IS_X86_EXTENDED OFF)
endif()
if(ARITH_LONG_DOUBLE_IS_X86_EXTENDED)
  option(ARITH_SOFT_WORKING "Compute in the software extended type instead of long double" OFF)
else()
  option(ARITH_SOFT_WORKING "Compute in the software extended type instead of long double" ON)
endif()
if(NOT ARITH_SOFT_WORKING AND NOT ARITH_LONG_DOUBLE_IS_X86_EXTENDED)
  message(FATAL_ERROR "long double is not the x86 extended format here: keep ARITH_SOFT_WORKING=ON")
endif()
if(ARITH_SOFT_WORKING)
  target_compile_definitions(console_numbers PUBLIC ARITH_SOFT_WORKING=1)
  message(STATUS "Working value: software x86 extended (long double here: ${ARITH_LONG_DOUBLE_FORMAT})")
else()
  target_compile_definitions(console_numbers PUBLIC ARITH_SOFT_WORKING=0)
  message(STATUS "Working value: hardware long double (long double here: ${ARITH_LONG_DOUBLE_FORMAT})")
endif()
