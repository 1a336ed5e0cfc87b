# Warnings for our own targets only; third-party sources (GoogleTest) keep their own flags.
function(tovex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wpedantic
                                           $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
endfunction()
