// GREP's three command lines (search, update of defaults, defaults query). Each is built once,
// by TCommandLineBuilder, into both the pipeline that runs and its command-tail text: every
// piece of the text is appended together with what it means for the pipeline, so what tests and
// messages show and what runs cannot differ. Typed text is split into arguments as a C run-time
// splits a command tail; "<", ">" and "|" in it are ordinary characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/program_pipeline.h"

struct TCommandLine {
  // The command tail, "/C " and the rest, as the command interpreter would have been given it.
  std::string Tail;
  TPipeline Pipeline;
};

// Blanks (space, tab) separate arguments; a pair of double quotes groups blanks into one
// argument and is removed ("" alone gives an empty argument). A backslash right before a double
// quote keeps both as text, so \" reaches GREP, which reads it as a double quote. Nothing else is
// special.
std::vector<std::string> SplitArguments(std::string_view text);

class TCommandLineBuilder {
 public:
  TCommandLineBuilder();

  // Starts a stage with the program's path; the text holds the path, in quotes when it holds a
  // blank so that the text still reads as the same arguments.
  void Program(const std::string& path);
  // Appends separator + typed to the text and the arguments that typed splits into.
  void Words(std::string_view separator, std::string_view typed);
  // Appends ARGUMENT as one argument, whatever it holds (blanks, quotes, nothing at all); the
  // text shows it in double quotes when it holds a blank or a quote or is empty.
  void Argument(std::string_view separator, const std::string& argument);
  // separator + "<" + file: the stage's standard input.
  void InputFrom(std::string_view separator, const std::string& file);
  // separator + ">" + file: the stage's standard output ("nul" discards it).
  void OutputTo(std::string_view separator, const std::string& file);
  // before + "|" + after, then a new stage with the program's path.
  void PipeTo(std::string_view before, std::string_view after, const std::string& path);
  // Where the current stage runs; not part of the text.
  void RunIn(const std::string& directory);

  // detached: the screen is up, so no child may write to the terminal.
  TCommandLine Finish(bool detached);

 private:
  TProgramStage& Stage() { return Result.Pipeline.Stages.back(); }

  TCommandLine Result;
};

// What a search or an update needs besides the record itself.
struct TGrepCommandPaths {
  std::string GrepPath;
  std::string PipePath;
  // Keldor's private directory: siphonex runs there, so KELDOR.$$$ is written there.
  std::string PrivateDirectory;
};

// "/C " + GrepPath + option text + " " + search text + " " + file mask + "|" + PipePath + " 2",
// with " --" before the search text when its first argument starts with "-", and "" for a
// search text of no argument at all, so that GREP takes what follows as masks. The option text
// is one argument, however its word-character set reads. GREP runs in the current directory;
// siphonex in the private directory.
TCommandLine SearchCommandLine(const TGrepCommandPaths& paths, const std::string& option_text,
                               const std::string& search_text, const std::string& file_mask,
                               bool detached);

// "/C " + GrepPath + option text + " <" + input file + " >nul"; the option text is one argument.
TCommandLine UpdateCommandLine(const TGrepCommandPaths& paths, const std::string& option_text,
                               const std::string& input_file, bool detached);

// "/C " + GrepPath + " ? >" + output file: GREP's help text, run in the private directory.
TCommandLine HelpTextCommandLine(const TGrepCommandPaths& paths, const std::string& output_file,
                                 bool detached);

// "/C " + GrepPath + " ? | " + PipePath + " 1 " + address text.
TCommandLine DefaultsQueryCommandLine(const TGrepCommandPaths& paths,
                                      const std::string& address_text, bool detached);
