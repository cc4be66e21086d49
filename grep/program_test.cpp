// GREP.COM as a program: Keldor's three uses, and bad input and faults, each a row run against
// the real binary in a temporary tree (unreadable files and directories only when not root,
// since root reads them anyway).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

namespace {

struct Outcome {
  int Status = -1;  // exit code, or 128 + signal
  std::string Out;
  std::string Err;
};

std::string ReadAll(int fd) {
  std::string text;
  char chunk[65536];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) {
    text.append(chunk, static_cast<size_t>(got));
  }
  return text;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = getenv("KELDOR_BIN");
    program_ = std::string(bin ? bin : "bin") + "/GREP.COM";
    char pattern[] = "/tmp/grep-program-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    config_ = dir_ + "/.config";
    Put("a.pas", "begin\nfoo begin end\nnothing\r\nBEGIN x\n");
    Put("B.PAS", "xx\nbegin2\n");
    Put("sub/c.pas", "begin\n");
    Put("sub/deeper/d.pas", "begin here\n");
    Put(".hidden.pas", "begin\n");
    Put("bin.dat", std::string(70000, 'x') + "\nbegin\n" + std::string(1, '\0') + "\n");
    Put("latin.txt", "caf\xe9 begin\n");
    Put("long.txt", std::string(8 * 1024 * 1024, 'y') + " begin\n");
  }
  void TearDown() override {
    std::string command = "chmod -R u+rwx " + dir_ + " 2>/dev/null; rm -rf " + dir_;
    ASSERT_EQ(system(command.c_str()), 0);
  }

  void Put(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    for (size_t slash = path.find('/', dir_.size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      mkdir(path.substr(0, slash).c_str(), 0755);
    }
    std::ofstream(path, std::ios::binary) << text;
  }

  // Runs GREP.COM in the tree; `out_fd` >= 0 replaces standard output.
  Outcome Grep(std::vector<std::string> args, const std::string& input = "", int out_fd = -1) {
    int in[2], out[2], err[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    pid_t child = fork();
    if (child == 0) {
      dup2(in[0], 0);
      dup2(out_fd >= 0 ? out_fd : out[1], 1);
      dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        close(fd);
      }
      if (chdir(dir_.c_str()) != 0) {
        _exit(127);
      }
      setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
      for (std::string& setting : env_) {
        putenv(setting.data());
      }
      std::vector<char*> argv;
      for (std::string& word : wrapper_) {
        argv.push_back(word.data());
      }
      argv.push_back(program_.data());
      for (std::string& arg : args) {
        argv.push_back(arg.data());
      }
      argv.push_back(nullptr);
      alarm(10);  // a hang fails the row instead of the whole run
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    ssize_t written = write(in[1], input.data(), input.size());
    EXPECT_EQ(written, static_cast<ssize_t>(input.size()));
    close(in[1]);
    Outcome run;
    std::thread error_reader([&] { run.Err = ReadAll(err[0]); });
    run.Out = ReadAll(out[0]);
    error_reader.join();
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
  }

  std::string program_;
  std::string dir_;
  std::string config_;
  std::vector<std::string> env_;      // NAME=value settings for GREP.COM
  std::vector<std::string> wrapper_;  // a command GREP.COM is started through (prlimit)
};

TEST_F(ProgramTest, SearchRows) {
  struct Row {
    std::vector<std::string> Args;
    std::string Out;  // exact standard output
    int Status;
    bool Complains = false;  // something on standard error
  };
  const Row rows[] = {
      // Keldor's search line
      {{"-rc-v-d-u-o-l-ni-z-w-", "begin", "*.PAS"},
       "File B.PAS:\n    2  begin2\nFile a.pas:\n    1  begin\n    2  foo begin end\n",
       0},
      {{"-d", "-o", "begin", "*.pas"},
       "B.PAS:begin2\na.pas:begin\na.pas:foo begin end\nsub/c.pas:begin\n"
       "sub/deeper/d.pas:begin here\n",
       0},
      {{"-od", "begin", "sub"}, "sub/c.pas:begin\nsub/deeper/d.pas:begin here\n", 0},
      {{"-o", "begin", "sub/*.*"}, "sub/c.pas:begin\n", 0},
      {{"-o", "begin", "SUB/C.PAS"}, "No files matching: SUB/C.PAS\n", 1},
      {{"-o", "begin", "sub/C.PAS"}, "sub/c.pas:begin\n", 0},
      {{"-l", "begin", ".*"}, ".hidden.pas\n", 0},
      {{"-on", "nothing$", "a.pas"}, "a.pas:3:nothing\n", 0},
      {{"-ic", "BEGIN", "a.pas", "B.PAS"},
       "File a.pas: 3 lines match\nFile B.PAS: 1 lines match\n",
       0},
      {{"-vc", "begin", "a.pas"}, "File a.pas: 2 lines match\n", 0},
      {{"-w", "-o", "begin", "*.pas"}, "a.pas:begin\na.pas:foo begin end\n", 0},
      // binary files, invalid UTF-8, a long line
      {{"begin", "bin.dat"}, "Binary file bin.dat matches\n", 0},
      {{"-c", "begin", "bin.dat"}, "File bin.dat: 1 lines match\n", 0},
      {{"-o", "begin", "latin.txt"}, "latin.txt:caf\xe9 begin\n", 0},
      {{"-o", "caf. ", "latin.txt"}, "latin.txt:caf\xe9 begin\n", 0},
      {{"-c", "begin", "long.txt"}, "File long.txt: 1 lines match\n", 0},
      // masks matching nothing, empty search string, no match
      {{"begin", "*.nothing"}, "No files matching: *.nothing\n", 1},
      {{"begin", "nodir/*.c", "B.PAS"}, "No files matching: nodir/*.c\nFile B.PAS:\nbegin2\n", 0},
      {{"-o", "", "B.PAS"}, "B.PAS:xx\nB.PAS:begin2\n", 0},
      {{"zzz", "*.pas"}, "", 1},
      // malformed input
      {{"[abc", "*.pas"}, "", 2, true},
      {{"abc\\", "*.pas"}, "", 2, true},
      {{"-q", "x", "*.pas"}, "", 2, true},
      // extended regular expressions: found, and refused with a message
      {{"-eon", "^(foo|BEGIN) (begin|x)( end)?$", "a.pas"},
       "a.pas:2:foo begin end\na.pas:4:BEGIN x\n",
       0},
      {{"-eoi", "\\bbegin[[:digit:]]?$", "B.PAS"}, "B.PAS:begin2\n", 0},
      {{"-e", "foo(", "*.pas"}, "", 2, true},
      {{"-e", "(b)\\1", "*.pas"}, "", 2, true},
      {{"-i"}, "", 2, true},
  };
  for (const Row& row : rows) {
    Outcome run = Grep(row.Args);
    std::string label = row.Args[0] + " " + row.Args[row.Args.size() > 1 ? 1 : 0];
    EXPECT_EQ(run.Out, row.Out) << label;
    EXPECT_EQ(run.Status, row.Status) << label << " " << run.Err;
    EXPECT_EQ(!run.Err.empty(), row.Complains) << label << " " << run.Err;
  }
}

TEST_F(ProgramTest, StandardInput) {
  Outcome run = Grep({"-n", "begin"}, "a\nbegin\n");
  EXPECT_EQ(run.Out, "File (standard input):\n    2  begin\n");
  EXPECT_EQ(run.Status, 0);
}

TEST_F(ProgramTest, DefaultsQueryAndUpdate) {
  Outcome query = Grep({"?"});
  EXPECT_EQ(query.Status, 0);
  EXPECT_NE(query.Out.find("-r+"), std::string::npos);
  for (const char* off : {"-c+", "-v+", "-d+", "-u+", "-o+", "-l+", "-n+", "-i+", "-z+", "-w+"}) {
    EXPECT_EQ(query.Out.find(off), std::string::npos) << off;
  }
  EXPECT_NE(query.Out.find("\nDefault set: [0-9A-Z_a-z]\n"), std::string::npos);

  // Keldor's update line, with one empty line on standard input.
  Outcome update = Grep({"-r-c-v-d-uo-l-n-i-z-w[a-z]"}, "\r\n");
  EXPECT_EQ(update.Status, 0) << update.Err;
  query = Grep({"?"});
  EXPECT_EQ(query.Out.find("-r+"), std::string::npos);
  EXPECT_NE(query.Out.find("-w+"), std::string::npos);
  EXPECT_NE(query.Out.find("\nDefault set: [a-z]\n"), std::string::npos);
  // The new defaults govern the next search: literal, word search over [a-z].
  Outcome search = Grep({"-o", "begin", "a.pas"});
  EXPECT_EQ(search.Out, "a.pas:begin\na.pas:foo begin end\n");

  Put(".config/GREP.COM/defaults", "options -r+x\n");
  query = Grep({"?"});
  EXPECT_NE(query.Out.find("-r+"), std::string::npos);
  EXPECT_FALSE(query.Err.empty());  // damaged file: a warning, factory defaults
}

// Many directories listed on many threads still print in walk order; a regression test for the
// printer asking for a directory that a worker had already listed and freed.
TEST_F(ProgramTest, ManyDirectoriesPrintInWalkOrder) {
  std::string expected;
  std::function<void(const std::string&, int)> make = [&](const std::string& dir, int depth) {
    for (int f = 0; f < 3; ++f) {
      std::string name = dir + "f" + std::to_string(f) + ".txt";
      Put("tree/" + name, "match\n");
      expected += "tree/" + name + "\n";
    }
    if (depth == 3) {
      return;
    }
    for (int d = 0; d < 7; ++d) {
      make(dir + "d" + std::to_string(d) + "/", depth + 1);
    }
  };
  make("", 0);
  for (int round = 0; round < 3; ++round) {
    Outcome run = Grep({"-dl", "match", "tree"});
    ASSERT_EQ(run.Out, expected);
    EXPECT_EQ(run.Status, 0);
  }
}

TEST_F(ProgramTest, BigFileInSlicesKeepsLineNumbers) {
  std::string text;
  for (int k = 1; k <= 700000; ++k) {
    text += k % 99991 == 0 ? "needle " + std::to_string(k) + "\n" : "hay hay hay hay\n";
  }
  Put("big.txt", text);  // about 11 MB: two slices
  std::string expected;
  for (int k = 99991; k <= 700000; k += 99991) {
    expected += "big.txt:" + std::to_string(k) + ":needle " + std::to_string(k) + "\n";
  }
  // Named, its slices count lines as they go; found by a wildcard, only when needed.
  for (const char* mask : {"big.txt", "big.*"}) {
    Outcome run = Grep({"-on", "needle", mask});
    EXPECT_EQ(run.Out, expected) << mask;
  }
  Outcome run = Grep({"-vc", "hay", "big.txt"});
  EXPECT_EQ(run.Out, "File big.txt: 7 lines match\n");
}

TEST_F(ProgramTest, LargeOutputOfOneFileReachesAPipeWholeAndInOrder) {
  // About 3 MB of lines from one file, held whole until printed and handed to the pipe in
  // pieces, between two small files' lines.
  std::string text;
  std::string expected = "big/a.txt:1:x begin\n";
  for (int k = 1; k <= 150000; ++k) {
    const std::string line = "begin " + std::to_string(k) + " of the many lines";
    text += line + "\n";
    expected += "big/m.txt:" + std::to_string(k) + ":" + line + "\n";
  }
  expected += "big/z.txt:1:begin z\n";
  Put("big/a.txt", "x begin\n");
  Put("big/m.txt", text);
  Put("big/z.txt", "begin z\n");
  Outcome run = Grep({"-on", "begin", "big/*.txt"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(run.Out == expected) << run.Out.size() << " bytes against " << expected.size();
}

// Faults of the file system and of the output, one row each: a link loop, a FIFO and devices in
// a tree, unreadable files and directories (rows skipped when running as root, which reads them
// anyway), output to /dev/full and to a pipe nobody reads, and a file truncated mid-search.
TEST_F(ProgramTest, FaultRows) {
  enum class Sink { kPipe, kFull, kClosedPipe };
  struct Row {
    const char* Name;
    std::function<void()> Setup;
    std::vector<std::string> Args;
    Sink Output = Sink::kPipe;
    bool NeedsNonRoot = false;
    const char* Out = nullptr;  // exact standard output, when it is checked
    std::vector<int> Statuses;
    const char* ErrHas = nullptr;  // null: standard error must stay empty
  };
  std::string shrinking = dir_ + "/shrinking.txt";
  std::thread truncator;
  const Row rows[] = {
      {"loop, FIFO and devices in a tree",
       [&] {
         ASSERT_EQ(symlink(".", (dir_ + "/sub/loop").c_str()), 0);
         ASSERT_EQ(symlink("../B.PAS", (dir_ + "/sub/link.pas").c_str()), 0);
         ASSERT_EQ(mkfifo((dir_ + "/sub/fifo.pas").c_str(), 0644), 0);
         ASSERT_EQ(symlink("/dev/zero", (dir_ + "/sub/zero.pas").c_str()), 0);
         if (geteuid() == 0) {
           mknod((dir_ + "/sub/null.pas").c_str(), S_IFCHR | 0666, makedev(1, 3));
         }
       },
       {"-dl", "begin", "*.pas"},
       Sink::kPipe,
       false,
       "B.PAS\na.pas\nsub/c.pas\nsub/link.pas\nsub/deeper/d.pas\n",
       {0}},
      {"unreadable file and directory",
       [&] {
         Put("secret.pas", "begin\n");
         chmod((dir_ + "/secret.pas").c_str(), 0);
         chmod((dir_ + "/sub/deeper").c_str(), 0);
       },
       {"-dl", "begin", "*.pas"},
       Sink::kPipe,
       true,
       "B.PAS\na.pas\nsub/c.pas\nsub/link.pas\n",  // rows share the tree, in order
       {2},
       "secret.pas"},
      {"output to /dev/full",
       [] {},
       {"begin", "*.pas"},
       Sink::kFull,
       false,
       nullptr,
       {2},
       "No space"},
      {"output to a pipe nobody reads",
       [&] {
         std::string many;
         for (int k = 0; k < 200000; ++k) {
           many += "begin line\n";
         }
         Put("many.txt", many);
       },
       {"begin", "many.txt"},
       Sink::kClosedPipe,
       false,
       nullptr,
       {0, 1, 2}},
      {"file truncated while searched",
       [&] {
         Put("shrinking.txt", std::string(64 * 1024 * 1024, 'a') + "\nbegin\n");
         truncator = std::thread([&] {
           std::this_thread::sleep_for(std::chrono::milliseconds(2));
           EXPECT_EQ(truncate(shrinking.c_str(), 1000), 0);
         });
       },
       {"-c", "begin", "shrinking.txt"},
       Sink::kPipe,
       false,
       nullptr,
       {0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    if (row.NeedsNonRoot && geteuid() == 0) {
      std::printf("skipped row \"%s\": root reads whatever the permissions\n", row.Name);
      continue;
    }
    row.Setup();
    int sink = -1;
    int unread[2] = {-1, -1};
    if (row.Output == Sink::kFull) {
      sink = open("/dev/full", O_WRONLY);
    } else if (row.Output == Sink::kClosedPipe) {
      ASSERT_EQ(pipe(unread), 0);
      close(unread[0]);
      sink = unread[1];
    }
    Outcome run = Grep(row.Args, "", sink);
    if (sink >= 0) {
      close(sink);
    }
    if (truncator.joinable()) {
      truncator.join();
    }
    if (row.Out != nullptr) {
      EXPECT_EQ(run.Out, row.Out);
    }
    EXPECT_NE(std::find(row.Statuses.begin(), row.Statuses.end(), run.Status), row.Statuses.end())
        << run.Status << " " << run.Err;
    if (row.ErrHas == nullptr) {
      EXPECT_EQ(run.Err, "");
    } else {
      EXPECT_NE(run.Err.find(row.ErrHas), std::string::npos) << run.Err;
    }
  }
}

// A search whose output is captured in a directory inside the searched tree never reads that
// capture (nor anything else in the directory), however the directory is named; without the
// variable the same search does read it, which is what the guard is for.
TEST_F(ProgramTest, CaptureDirectoryIsNeverRead) {
  std::string lines;
  for (int k = 0; k < 20000; ++k) {
    lines += "begin of line " + std::to_string(k) + "\n";
  }
  for (int f = 0; f < 20; ++f) {
    Put("tree/part" + std::to_string(f) + ".txt", lines);
  }
  Put("tree/cap/older.txt", "begin left from before\n");
  ASSERT_EQ(symlink("cap/older.txt", (dir_ + "/tree/link.txt").c_str()), 0);
  ASSERT_EQ(symlink("tree/cap", (dir_ + "/caplink").c_str()), 0);
  size_t expected = 20 * 20000;
  const char* const spellings[] = {"tree/cap", "caplink", "./tree/../tree/cap/", nullptr};
  for (const char* named : spellings) {
    SCOPED_TRACE(named ? named : "no capture directory");
    std::string capture = dir_ + "/tree/cap/KELDOR.CAP";
    int sink = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(sink, 0);
    env_.clear();
    if (named != nullptr) {
      env_.push_back(std::string("KELDOR_CAPTURE_DIR=") + named);
    }
    Outcome run = Grep({"-od", "begin", "tree/*.*"}, "", sink);
    close(sink);
    std::ifstream written(capture, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    size_t count = std::count(text.begin(), text.end(), '\n');
    if (named == nullptr) {
      EXPECT_GT(count, expected);
      EXPECT_NE(text.find("tree/cap/older.txt:"), std::string::npos);
      continue;
    }
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(count, expected);
    EXPECT_EQ(text.find("cap/"), std::string::npos);
    EXPECT_EQ(text.find("link.txt"), std::string::npos);
    // Named on the command line, it is passed over too: the directory shows as empty.
    Outcome direct = Grep({"-o", "begin", "tree/cap/older.txt", "tree/cap/*.*"});
    EXPECT_EQ(direct.Out, "No files matching: tree/cap/*.*\n");
    EXPECT_EQ(direct.Status, 1);
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Under an address-space limit GREP.COM either finishes the search with fewer threads (down to
// none besides the printing one) or says it ran out of memory and exits with 2; it never aborts.
// With a process limit (honoured for users other than root) no thread can be made at all.
TEST_F(ProgramTest, MemoryAndThreadLimitsEndCleanly) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space limit";
  }
  const std::vector<std::string> args = {"-odi", "[^a]+[^b]+[^c]+[^d]+n", "*.pas"};
  Outcome free_run = Grep(args);
  ASSERT_EQ(free_run.Status, 0);
  int finished = 0;
  int out_of_memory = 0;
  for (int megabytes : {12, 13, 14, 15, 16, 20, 24, 32, 48, 64, 128, 256, 512}) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    wrapper_ = {"prlimit", "--as=" + std::to_string(megabytes << 20), "--"};
    Outcome run = Grep(args);
    if (run.Status == 127 && run.Err.find("shared librar") != std::string::npos) {
      continue;  // too little even to load the program
    }
    if (run.Status == 0) {
      EXPECT_EQ(run.Out, free_run.Out);
      ++finished;
    } else {
      EXPECT_EQ(run.Status, 2) << run.Err;
      bool refused = run.Err.find("GREP.COM: out of memory") != std::string::npos ||
                     run.Err.find("Cannot allocate memory") != std::string::npos;
      EXPECT_TRUE(refused) << run.Err;
      out_of_memory += run.Err.find("GREP.COM: out of memory") != std::string::npos;
      // Output cut short never passes for the whole.
      if (!run.Out.empty()) {
        EXPECT_NE(run.Err.find("the output is incomplete"), std::string::npos) << run.Err;
      }
    }
  }
  EXPECT_GT(finished, 0);
  EXPECT_GT(out_of_memory, 0);

  // The memory a search needs is bounded per worker, and the workers are as many as fit: one
  // big file of matching lines, streamed through every core's slices, fits a modest limit
  // whatever the core count.
  std::string many;
  for (int k = 0; k < 2000000; ++k) {
    many += "match line " + std::to_string(k) + "\n";
  }
  Put("many.txt", many);
  wrapper_ = {"prlimit", "--as=" + std::to_string(150 << 20), "--"};
  Outcome big = Grep({"-o", "match", "many.txt"});
  EXPECT_EQ(big.Status, 0) << big.Err;
  EXPECT_EQ(big.Err, "");
  EXPECT_EQ(std::count(big.Out.begin(), big.Out.end(), '\n'), 2000000);
  EXPECT_TRUE(big.Out.size() == many.size() + 2000000 * std::string("many.txt:").size())
      << big.Out.size() << " bytes out";
  if (geteuid() != 0) {
    wrapper_ = {"prlimit", "--nproc=1", "--"};
    Outcome run = Grep(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, free_run.Out);
  }
}

// Output to /dev/null is not looked at, so each file is searched only up to its first selected
// line; every file is still opened, so the exit status and the messages are those of a run
// whose output is read.
TEST_F(ProgramTest, OutputToDevNullKeepsStatusAndMessages) {
  ASSERT_EQ(symlink("/proc/self/mem", (dir_ + "/sub/unreadable.pas").c_str()), 0);
  const std::vector<std::vector<std::string>> runs = {
      {"-d", "begin", "*.pas"},   {"-dn", "nowhere", "*.pas"}, {"-dc", "begin", "*.*"},
      {"-dv", "begin", "*.pas"},  {"-dz", "begin", "*.pas"},   {"-on", "begin", "a.pas"},
      {"-o", "begin", "nothere"}, {"-l", "begin", "*.PAS"},
  };
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(null, 0);
  for (const auto& args : runs) {
    Outcome read = Grep(args);
    Outcome dropped = Grep(args, "", null);
    EXPECT_EQ(dropped.Status, read.Status) << args[0] << " " << args[1];
    EXPECT_EQ(dropped.Err, read.Err) << args[0] << " " << args[1];
    EXPECT_EQ(dropped.Out, "");
  }
  close(null);
  // A long search that stops at each file's first line: a file of many matching lines takes
  // no more than one piece of reading.
  std::string many;
  for (int k = 0; k < 400000; ++k) {
    many += "begin and more begin\n";
  }
  Put("many.pas", many);
  null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  wrapper_ = {"strace", "-f", "-e", "trace=pread64", "-e", "signal=none", "-o", "/dev/stderr"};
  env_ = {"ASAN_OPTIONS=detect_leaks=0"};  // the leak check does not work under a tracer
  Outcome traced = Grep({"-o", "begin", "many.pas"}, "", null);
  close(null);
  EXPECT_EQ(traced.Status, 0);
  size_t reads = 0;
  for (size_t at = traced.Err.find("pread64("); at != std::string::npos;
       at = traced.Err.find("pread64(", at + 1)) {
    ++reads;
  }
  EXPECT_GT(reads, 0u) << traced.Err;
  EXPECT_LT(reads, 40u) << traced.Err;
}

// Files that report size 0 are read to their end; messages on standard error show control bytes
// escaped, as the output to a terminal does.
TEST_F(ProgramTest, SizelessFilesAndEscapedMessages) {
  Outcome named = Grep({"-c", "^Name:", "/proc/self/status"});
  EXPECT_EQ(named.Out, "File /proc/self/status: 1 lines match\n");
  EXPECT_EQ(named.Status, 0);
  Outcome found = Grep({"-oc", "^Name:", "/proc/self/statu?"});
  EXPECT_EQ(found.Out, "/proc/self/status:1\n");

  // A name that would retitle the terminal, on a file that cannot be read (even by root).
  std::string title = "a\x1b]0;owned\x07.txt";
  ASSERT_EQ(symlink("/proc/self/mem", (dir_ + "/" + title).c_str()), 0);
  Outcome unreadable = Grep({"x", "*.txt"});
  EXPECT_EQ(unreadable.Status, 2);
  EXPECT_NE(unreadable.Err.find("a\\x1b]0;owned\\x07.txt"), std::string::npos) << unreadable.Err;
  Outcome option = Grep({"-\x1b]0;owned\x07", "x"});
  EXPECT_EQ(option.Status, 2);
  EXPECT_NE(option.Err.find("\\x1b"), std::string::npos) << option.Err;
  for (const Outcome* run : {&unreadable, &option}) {
    EXPECT_EQ(run->Err.find_first_of("\x1b\x07"), std::string::npos) << run->Err;
  }
}

// GREP.COM's peak resident size in KB, from GNU time started in its place (the test process's
// own pages would count in a forked child's figure). The sanitizers hold freed memory back, so
// under them the figure says nothing and counts as small.
long PeakKb(const Outcome& run) {
  size_t at = run.Err.rfind("PEAK=");
  long peak = at == std::string::npos ? -1 : std::stol(run.Err.substr(at + 5));
  return kSanitized && peak > 0 ? 1 : peak;
}

// A line far longer than GREP.COM holds is searched in pieces and printed whole, read back from
// the file or, from a pipe, from a copy; memory stays bounded, also on an endless /dev/zero.
TEST_F(ProgramTest, LongLinesPrintWholeInBoundedMemory) {
  std::string line = std::string(48 << 20, 'x') + " needle";
  Put("huge.txt", "a needle\n" + line + "\r\nlast\n");
  std::string expected = "huge.txt:1:a needle\nhuge.txt:2:" + line + "\n";
  wrapper_ = {"/usr/bin/time", "-f", "PEAK=%M"};
  Outcome named = Grep({"-on", "needle", "huge.txt"});
  EXPECT_EQ(named.Status, 0) << named.Err;
  EXPECT_TRUE(named.Out == expected) << named.Out.size() << " bytes out";
  EXPECT_GT(PeakKb(named), 0);
  EXPECT_LT(PeakKb(named), 40 << 10);
  Outcome piped = Grep({"-n", "needle"}, "a needle\n" + line + "\nlast\n");
  EXPECT_EQ(piped.Status, 0) << piped.Err;
  EXPECT_TRUE(piped.Out == "File (standard input):\n    1  a needle\n    2  " + line + "\n")
      << piped.Out.size() << " bytes out";
  EXPECT_LT(PeakKb(piped), 40 << 10);
  EXPECT_EQ(Grep({"-vc", "needle", "huge.txt"}).Out, "File huge.txt: 1 lines match\n");
  // A slice whose only selected line is a long one, at the file's start or behind lines that
  // do not match.
  for (const std::string& before : {std::string(), std::string(3 << 20, 'z') + "\n"}) {
    Put("first.txt", before + line + "\nlast\n");
    Outcome first = Grep({"-o", "needle", "first.txt"});
    EXPECT_EQ(first.Status, 0) << first.Err;
    EXPECT_TRUE(first.Out == "first.txt:" + line + "\n") << first.Out.size() << " bytes out";
  }

  wrapper_ = {"timeout", "-s", "INT", "3", "/usr/bin/time", "-f", "PEAK=%M"};
  Outcome zero = Grep({"-c", "x", "/dev/zero"});
  EXPECT_NE(zero.Status, 0);  // still reading when stopped
  EXPECT_GT(PeakKb(zero), 0) << zero.Err;
  EXPECT_LT(PeakKb(zero), 40 << 10);
}

// A FIFO named among files streams its lines out as they come, in its place in the output: memory
// stays bounded however much arrives. The output is counted as it is read, never held.
TEST_F(ProgramTest, FifoNamedOnTheCommandLineStreamsInBoundedMemory) {
  std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::string pairs;
  for (int k = 0; k < 1 << 16; ++k) {
    pairs += "begin\nnothing\n";
  }
  // About 300 MB; far less under the sanitizers, which are slow and whose peak says nothing.
  const uint64_t kChunks = kSanitized ? 16 : 330;
  std::thread writer([&] {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);  // a reader gone shows as EPIPE
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 1000; ++tries) {
      fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // ENXIO until GREP.COM opens
      if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    ASSERT_GE(fd, 0);
    fcntl(fd, F_SETFL, 0);
    for (uint64_t k = 0; k < kChunks; ++k) {
      if (write(fd, pairs.data(), pairs.size()) != static_cast<ssize_t>(pairs.size())) {
        break;
      }
    }
    close(fd);
  });
  int sink[2];
  ASSERT_EQ(pipe2(sink, O_CLOEXEC), 0);
  uint64_t lines = 0;
  std::string head, tail;
  std::thread counter([&] {
    char chunk[65536];
    ssize_t got;
    while ((got = read(sink[0], chunk, sizeof chunk)) > 0) {
      lines += std::count(chunk, chunk + got, '\n');
      if (head.size() < 64) {
        head.append(chunk, static_cast<size_t>(std::min<ssize_t>(got, 64)));
      }
      tail.append(chunk, static_cast<size_t>(got));
      tail.erase(0, tail.size() > 64 ? tail.size() - 64 : 0);
    }
  });
  wrapper_ = {"/usr/bin/time", "-f", "PEAK=%M"};
  Outcome run = Grep({"-on", "begin", "B.PAS", "fifo", "sub/c.pas"}, "", sink[1]);
  close(sink[1]);
  counter.join();
  writer.join();
  close(sink[0]);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(lines, 1 + (kChunks << 16) + 1);
  EXPECT_EQ(head.substr(0, 33), "B.PAS:2:begin2\nfifo:1:begin\nfifo:");
  std::string last = "fifo:" + std::to_string((kChunks << 17) - 1) + ":begin\n";
  ASSERT_GT(tail.size(), last.size() + 18);
  EXPECT_EQ(tail.substr(tail.size() - last.size() - 18), last + "sub/c.pas:1:begin\n");
  EXPECT_GT(PeakKb(run), 0) << run.Err;
  EXPECT_LT(PeakKb(run), 40 << 10);
}

}  // namespace
