// Test stand-in for the Larkin tool: records its arguments, one a line, into the file named by
// LARKIN_RECORD (appending, so that two starts leave two records). Not shipped.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* path = std::getenv("LARKIN_RECORD");
  if (!path) return 2;
  FILE* f = std::fopen(path, "ab");
  if (!f) return 3;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fputs("--\n", f);
  std::fclose(f);
  return 0;
}
