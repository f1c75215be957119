# cmake -DOUT=FILE -DEXAMPLES=DIR -DNAMES=a;b -P EmbedExamples.cmake: writes a C++ file that holds
# the text of each example program DIR/NAME.cpp as the string kExampleSource_NAME (UTF-8), so the
# program shows the examples without looking for files.
set(text "// Made by the build from examples/*.cpp (cmake/EmbedExamples.cmake); do not edit.\n")
string(APPEND text "namespace app {\n")
foreach(name IN LISTS NAMES)
  file(READ "${EXAMPLES}/${name}.cpp" source)
  string(FIND "${source}" ")jp_example\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${name}.cpp holds the end mark of the raw string it is embedded in")
  endif()
  string(APPEND text "extern const char* const kExampleSource_${name};\n")
  string(APPEND text "const char* const kExampleSource_${name} = R\"jp_example(${source})jp_example\";\n")
endforeach()
string(APPEND text "} // namespace app\n")
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
