# The fuzz build (clang only): our code carries libFuzzer's coverage and the address and
# undefined-behaviour sanitizers; the targets in tests/fuzz add libFuzzer's main.
option(LORVANE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(LORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LORVANE_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)

  # clang 16 announces concepts as 201907 although it compiles what <expected> uses, and
  # the standard library then hides std::expected (clang 14 cannot compile it at all).
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-std=c++2b")
  check_cxx_source_compiles(
    "#include <expected>\n#include <string>\nint main() { std::expected<std::string, int> e; return int(e->size()); }"
                            LORVANE_HAS_EXPECTED)
  if(NOT LORVANE_HAS_EXPECTED)
    add_compile_options(-Wno-macro-redefined -D__cpp_concepts=202002L)
  endif()
  unset(CMAKE_REQUIRED_FLAGS)
endif()
