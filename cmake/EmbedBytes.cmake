# cmake -DIN=FILE -DOUT=FILE.cpp -DNAME=ident -P EmbedBytes.cmake: writes a C++ file holding FILE's
# bytes as `const unsigned char NAME[]` and its size as `const size_t NAME_size` (namespace app).
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp" "// Made by the build (cmake/EmbedBytes.cmake); do not edit.\n#include <cstddef>\n"
  "namespace app {\nextern const unsigned char ${NAME}[];\nextern const size_t ${NAME}_size;\n"
  "const unsigned char ${NAME}[] = {\n${bytes}\n};\nconst size_t ${NAME}_size = ${size};\n}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
