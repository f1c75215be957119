# Every target of the project compiles warning-clean; CI turns warnings into errors.
# -Wconversion means the same on both compilers: GCC leaves sign changes out of it in C++, clang
# puts them in, so clang is told to leave them out too (indexing a vector with an int is not a fault).
# A switch over an enumeration without default: must name every value, always (-Werror=switch):
# tables and switches indexed by an enumeration then fail to build when a value is added.
function(jp_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror=switch)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-sign-conversion)
  endif()
  if(JP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
