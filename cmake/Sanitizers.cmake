# The sanitizer build: every test runs again under ASan + UBSan with leak detection,
# stopping at the first error, so ownership mistakes cannot hide.
if(JP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# The thread sanitizer build: the json suite again, so that threads reading one tree at once are
# checked for data races rather than compared by their output.
if(JP_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
