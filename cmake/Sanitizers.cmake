# The sanitizer build: every test runs again under ASan + UBSan with leak detection,
# stopping at the first error, so ownership mistakes cannot hide.
if(JP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
