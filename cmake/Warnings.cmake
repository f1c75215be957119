# Every target of the project compiles warning-clean; CI turns warnings into errors.
function(jp_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(JP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
