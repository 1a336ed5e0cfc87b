# libFuzzer targets, built only in the clang fuzz tree (make fuzz). Each gets a short run in
# `make test`, from its committed seeds (seeds/<name>/ beside its first source file) when it has
# them; a long run is: build/fuzz/<dir>/<name> -max_total_time=600 <corpus> [<seeds>]
if(TOVEX_FUZZ)
  enable_testing()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

set(TOVEX_FUZZ_SECONDS 20 CACHE STRING "Length of each fuzzer's run in make test")

# tovex_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>] [DICT <file>])
# DICT is passed as libFuzzer's -dict; what the fuzzer finds goes to a corpus folder in the build tree.
function(tovex_add_fuzzer name)
  if(NOT TOVEX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "DICT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  # libFuzzer reads the seeds with the corpus and writes new inputs to the corpus only.
  list(GET F_SOURCES 0 first_source)
  get_filename_component(source_dir ${first_source} DIRECTORY)
  get_filename_component(seeds ${source_dir}/seeds/${name} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT IS_DIRECTORY ${seeds})
    set(seeds "")
  endif()
  set(options -max_total_time=${TOVEX_FUZZ_SECONDS} -timeout=10)
  if(F_DICT)
    list(APPEND options -dict=${CMAKE_CURRENT_SOURCE_DIR}/${F_DICT})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${options} ${corpus} ${seeds})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()
