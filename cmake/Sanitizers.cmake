if(KMQT_SANITIZE)
  add_compile_options(-fsanitize=${KMQT_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KMQT_SANITIZE})
endif()
if(KMQT_FUZZ)
  # Coverage for the libraries too, not just the harness; the harness links the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
