# Runs a Windows test program under Wine in a chosen locale, and so in its code pages: Wine takes
# them from LC_ALL (en_US.UTF-8: ANSI 1252, OEM 437; ja_JP.UTF-8: 932 for both). The Linux side
# needs the same locale, or names outside ASCII cannot be file names there; the locales are
# compiled once into the build tree and found through LOCPATH, so nothing of the system changes.
include_guard(GLOBAL)

function(tovex_compile_locale locale)
  set(TOVEX_LOCALE_DIR ${CMAKE_BINARY_DIR}/locales)
  if(EXISTS ${TOVEX_LOCALE_DIR}/${locale}/LC_CTYPE)
    return()
  endif()
  string(REGEX REPLACE "\\..*" "" source ${locale})
  string(REGEX REPLACE ".*\\." "" charmap ${locale})
  file(MAKE_DIRECTORY ${TOVEX_LOCALE_DIR})
  execute_process(COMMAND localedef -i ${source} -f ${charmap} ${TOVEX_LOCALE_DIR}/${locale}
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT EXISTS ${TOVEX_LOCALE_DIR}/${locale}/LC_CTYPE)
    message(FATAL_ERROR "Cannot compile the locale ${locale} for the code page tests (package locales): ${errors}")
  endif()
endfunction()

# tovex_code_page_test(<test> <test program target> <locale> [FILTER <gtest filter>])
# Without a name of its own (<test> equal to the target) the test that tovex_add_test registered
# gets the locale; otherwise a further test runs the program's cases that FILTER selects.
function(tovex_code_page_test name target locale)
  if(NOT TOVEX_BUILD_TESTS OR NOT CMAKE_CROSSCOMPILING OR NOT TARGET ${target})
    return()
  endif()
  cmake_parse_arguments(T "" "FILTER" "" ${ARGN})
  tovex_compile_locale(${locale})
  set(environment "LOCPATH=${CMAKE_BINARY_DIR}/locales" "LC_ALL=${locale}")
  if(NOT name STREQUAL target)
    add_test(NAME ${name} COMMAND ${target} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND environment "GTEST_FILTER=${T_FILTER}")
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  endif()
  # Wine writes a process's locale into the prefix's registry when the process starts, and reads
  # the user's settings (the decimal separator among them) from there: a test in another locale
  # would change them under every test running beside it in the same prefix.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" RUN_SERIAL TRUE)
endfunction()
