# One interface target carries the compile settings every target of ours shares.
add_library(lorvane_settings INTERFACE)
target_compile_features(lorvane_settings INTERFACE cxx_std_23)
target_compile_options(lorvane_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor
  $<$<BOOL:${LORVANE_WERROR}>:-Werror>)
target_compile_definitions(lorvane_settings INTERFACE
  QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER)

# Adds a test executable built from one source file that links the given libraries.
# Widget tests run on the offscreen platform so no display is needed.
function(lorvane_add_test name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE lorvane_settings Qt6::Test ${ARGN})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LORVANE_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/fixtures"
    TIMEOUT 300)
endfunction()

# The sanitizer build: every target of ours, tests included, runs under AddressSanitizer and
# UndefinedBehaviorSanitizer, and any finding stops the program.
option(LORVANE_SANITIZE "Build with -fsanitize=address,undefined" OFF)
if(LORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
