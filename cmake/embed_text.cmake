# Script mode (cmake -P): writes INPUT as a C++ character array named NAME into OUTPUT, so a text
# kept in the source tree is compiled into a program byte for byte, with no quoting to get wrong.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('[^']*',){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n"
     "inline constexpr char ${NAME}[] = {\n${bytes}'\\0'};\n"
     "inline constexpr std::size_t ${NAME}Size = sizeof(${NAME}) - 1;\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
