# libFuzzer targets, built only in the clang fuzz tree (make fuzz). Each gets a short run in
# `make test`; a long run is: build/fuzz/<dir>/<name> -max_total_time=600 <corpus>
if(TOVEX_FUZZ)
  enable_testing()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

set(TOVEX_FUZZ_SECONDS 20 CACHE STRING "Length of each fuzzer's run in make test")

# tovex_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>] [DICT <file>] [SEED_CORPUS <dir>])
# DICT is passed as libFuzzer's -dict; the inputs of SEED_CORPUS (committed) start every run, and
# what the fuzzer finds goes to a corpus folder in the build tree.
function(tovex_add_fuzzer name)
  if(NOT TOVEX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "DICT;SEED_CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  set(options -max_total_time=${TOVEX_FUZZ_SECONDS} -timeout=10)
  if(F_DICT)
    list(APPEND options -dict=${CMAKE_CURRENT_SOURCE_DIR}/${F_DICT})
  endif()
  set(seeds)
  if(F_SEED_CORPUS)
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/${F_SEED_CORPUS})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${options} ${corpus} ${seeds})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()
