# Applied per target so that Qt's generated sources and system headers stay out of it.
function(kmqt_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(KMQT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
