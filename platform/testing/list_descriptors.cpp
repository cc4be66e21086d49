// A stand-in program for the tests of starting children: prints the descriptors it was given
// (from /proc/self/fd, less the one reading it) and its parent-death signal as
// "fds 0 1 2 pdeathsig 9", then, as asked by its one argument, copies standard input to standard
// output ("copy"), or prints its pid and sleeps until killed ("hold").
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  std::vector<int> descriptors;
  DIR* listing = opendir("/proc/self/fd");
  if (listing == nullptr) {
    return 2;
  }
  while (const dirent* entry = readdir(listing)) {
    if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != dirfd(listing)) {
      descriptors.push_back(std::atoi(entry->d_name));
    }
  }
  closedir(listing);
  std::sort(descriptors.begin(), descriptors.end());
  int death_signal = 0;
  prctl(PR_GET_PDEATHSIG, &death_signal);
  std::printf("fds");
  for (int descriptor : descriptors) {
    std::printf(" %d", descriptor);
  }
  std::printf(" pdeathsig %d\n", death_signal);
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "copy") == 0) {
    int c;
    while ((c = std::getchar()) != EOF) {
      std::putchar(c);
    }
  } else if (std::strcmp(mode, "hold") == 0) {
    std::printf("pid %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    for (;;) {
      pause();
    }
  }
  return 0;
}
