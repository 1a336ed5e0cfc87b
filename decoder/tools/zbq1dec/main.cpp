// zbq1dec INPUT OUTPUT: decodes a stream of length-prefixed ZBQ1 pictures into raw I420.
#include <iostream>
#include <string>
#include <vector>

#include "tools/zbq1dec/Zbq1StreamDecoder.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return zbq1::RunZbq1Dec(arguments, std::cerr);
}
