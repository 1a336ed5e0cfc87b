// Test stand-in of the cindrel image tool. It does what the front-end relies on and no more:
//   - writes its argument vector, one argument a line, to the file named by CINDREL_RECORD
//     (the raw command line first, after "cmdline:");
//   - grows the image file named by the -o value plus ".bin" (".img" with -ccd) to
//     CINDREL_IMAGE_BYTES bytes (default 1048576) in steps over CINDREL_SECONDS seconds (default 0);
//   - exits with CINDREL_EXIT_CODE (default 0).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

long long EnvNumber(const char* name, long long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoll(text, nullptr, 10);
}

void RecordArguments(int argc, char** argv) {
  const char* path = std::getenv("CINDREL_RECORD");
  if (path == nullptr || *path == '\0') return;
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return;
  std::fprintf(file, "cmdline:%s\n", ::GetCommandLineA());
  for (int i = 0; i < argc; ++i) std::fprintf(file, "%s\n", argv[i]);
  std::fclose(file);
}

std::string ImagePath(int argc, char** argv) {
  std::string name;
  bool cloneCd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) name = argv[++i];
    if (arg == "-ccd") cloneCd = true;
  }
  if (name.empty()) return name;
  return name + (cloneCd ? ".img" : ".bin");
}

void GrowImage(const std::string& path, long long bytes, long long seconds) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  const long long steps = seconds > 0 ? seconds * 4 : 1;
  const std::vector<char> block(64 * 1024, '\0');
  long long written = 0;
  for (long long step = 1; step <= steps; ++step) {
    const long long target = bytes * step / steps;
    while (written < target) {
      const size_t n = static_cast<size_t>(std::min<long long>(target - written, block.size()));
      std::fwrite(block.data(), 1, n, file);
      written += static_cast<long long>(n);
    }
    std::fflush(file);
    if (seconds > 0) ::Sleep(250);
  }
  std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
  RecordArguments(argc, argv);
  const std::string image = ImagePath(argc, argv);
  if (!image.empty()) {
    GrowImage(image, EnvNumber("CINDREL_IMAGE_BYTES", 1048576), EnvNumber("CINDREL_SECONDS", 0));
  }
  return static_cast<int>(EnvNumber("CINDREL_EXIT_CODE", 0));
}
