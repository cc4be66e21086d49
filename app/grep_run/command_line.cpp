// The builder that keeps a command's text and its pipeline in step, and the three GREP command
// lines built with it; see command_line.h.
#include "app/grep_run/command_line.h"

namespace {

// Only space and tab separate arguments; a newline stays inside one as text.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The option text is built, never typed: one argument, without the blank it starts with.
std::string OptionArgument(const std::string& option_text) {
  // Only leading blanks go, since a word-character set may hold blanks of its own. Empty or
  // all-blank text gives "", which Argument still passes on as an empty argument.
  const std::size_t start = option_text.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : option_text.substr(start);
}

}  // namespace

// Each pass of the outer loop skips blanks and then collects one argument. Quotes switch a state
// instead of ending the argument, so x"a b"y comes out as the single argument xa by.
std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) {
      ++at;
    }
    // Trailing blanks end the text here; without this check "one " would give a second, empty
    // argument.
    if (at == text.size()) {
      break;
    }
    std::string argument;
    bool quoted = false;
    while (at < text.size() && (quoted || !IsBlank(text[at]))) {
      // Tested before the plain quote, so that an escaped quote never switches the quoted state.
      // Backslashes are not paired up: in a\\"b c" the second one still keeps the quote as text,
      // which gives a\\"b and c.
      if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == '"') {
        // Both stay: GREP reads the pair as a double quote.
        argument += "\\\"";
        ++at;
      } else if (text[at] == '"') {
        // A quote that is never closed holds to the end of the text, blanks included.
        quoted = !quoted;
      } else {
        argument += text[at];
      }
      ++at;
    }
    // Pushed even when empty, so that a typed "" counts as an argument.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

TCommandLineBuilder::TCommandLineBuilder() { Result.Tail = "/C "; }

// Has to come before any call that uses Stage(), which takes the last stage and so needs one to
// exist. The path becomes the first argument as it stands; the quotes go into the text only.
void TCommandLineBuilder::Program(const std::string& path) {
  const bool needs_quotes = path.find_first_of(" \t") != std::string::npos;
  Result.Tail += needs_quotes ? "\"" + path + "\"" : path;
  Result.Pipeline.Stages.push_back(TProgramStage{{path}, "", "", ""});
}

// The text gets TYPED unchanged, with its quotes and repeated blanks, while the stage gets the
// split arguments. Blank TYPED adds no argument but still leaves its separator in the text, as an
// empty file mask does before the pipe.
void TCommandLineBuilder::Words(std::string_view separator, std::string_view typed) {
  Result.Tail += separator;
  Result.Tail += typed;
  for (std::string& argument : SplitArguments(typed)) {
    Stage().Arguments.push_back(std::move(argument));
  }
}

// Never goes through SplitArguments: a"z reaches the stage unchanged, and only the text shows it
// as "a\"z".
void TCommandLineBuilder::Argument(std::string_view separator, const std::string& argument) {
  Result.Tail += separator;
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
    Result.Tail += argument;
  } else {
    Result.Tail += '"';
    for (const char c : argument) {
      Result.Tail += c == '"' ? "\\\"" : std::string(1, c);
    }
    Result.Tail += '"';
  }
  Stage().Arguments.push_back(argument);
}

// Sets a field of the stage and adds no argument, so the program never sees the "<" or the file
// name.
void TCommandLineBuilder::InputFrom(std::string_view separator, const std::string& file) {
  Result.Tail += std::string(separator) + "<" + file;
  Stage().InputFile = file;
}

void TCommandLineBuilder::OutputTo(std::string_view separator, const std::string& file) {
  Result.Tail += std::string(separator) + ">" + file;
  Stage().OutputFile = file;
}

// Later calls act on the new stage, so arguments, redirections and directory of the left-hand
// program must be set before this.
void TCommandLineBuilder::PipeTo(std::string_view before, std::string_view after,
                                 const std::string& path) {
  Result.Tail += std::string(before) + "|" + std::string(after);
  Program(path);
}

void TCommandLineBuilder::RunIn(const std::string& directory) {
  Stage().WorkingDirectory = directory;
}

// Moves the result out, so a builder is good for one command line. DETACHED changes only the
// pipeline's flags, never the text.
TCommandLine TCommandLineBuilder::Finish(bool detached) {
  Result.Pipeline.DiscardErrors = detached;
  Result.Pipeline.DiscardOutput = detached;
  return std::move(Result);
}

TCommandLine SearchCommandLine(const TGrepCommandPaths& paths, const std::string& option_text,
                               const std::string& search_text, const std::string& file_mask,
                               bool detached) {
  TCommandLineBuilder builder;
  builder.Program(paths.GrepPath);
  builder.Argument(" ", OptionArgument(option_text));
  const std::vector<std::string> search_words = SplitArguments(search_text);
  // Looks at the first split argument, not at the raw text, so a leading blank or quote does not
  // hide the dash: "-->" typed in quotes gets the "--" too.
  if (!search_words.empty() && search_words.front().starts_with('-')) {
    // GREP ends its options there, so the text is searched for, never taken as options.
    builder.Words(" ", "--");
  }
  if (search_words.empty()) {
    // GREP takes its first argument that is no option as the search string: without one, the
    // first mask would be read as options, or as the search string.
    builder.Argument(" ", "");
  } else {
    builder.Words(" ", search_text);
  }
  builder.Words(" ", file_mask);
  builder.PipeTo("", "", paths.PipePath);
  builder.Words(" ", "2");
  // Comes after PipeTo and so applies to the second stage only; GREP's stage keeps an empty
  // working directory, and relative masks keep their meaning.
  builder.RunIn(paths.PrivateDirectory);
  return builder.Finish(detached);
}

// A single stage: both redirections belong to GREP, and no working directory is set.
TCommandLine UpdateCommandLine(const TGrepCommandPaths& paths, const std::string& option_text,
                               const std::string& input_file, bool detached) {
  TCommandLineBuilder builder;
  builder.Program(paths.GrepPath);
  builder.Argument(" ", OptionArgument(option_text));
  builder.InputFrom(" ", input_file);
  builder.OutputTo(" ", "nul");
  return builder.Finish(detached);
}

// With no pipe here, RunIn applies to GREP itself, unlike in the search.
TCommandLine HelpTextCommandLine(const TGrepCommandPaths& paths, const std::string& output_file,
                                 bool detached) {
  TCommandLineBuilder builder;
  builder.Program(paths.GrepPath);
  builder.Words(" ", "?");
  builder.OutputTo(" ", output_file);
  builder.RunIn(paths.PrivateDirectory);
  return builder.Finish(detached);
}

// RunIn again follows PipeTo, so only the second program gets the private directory. The address
// goes through Words and must hold no blank to stay one argument.
TCommandLine DefaultsQueryCommandLine(const TGrepCommandPaths& paths,
                                      const std::string& address_text, bool detached) {
  TCommandLineBuilder builder;
  builder.Program(paths.GrepPath);
  builder.Words(" ", "?");
  builder.PipeTo(" ", " ", paths.PipePath);
  builder.Words(" ", "1");
  builder.Words(" ", address_text);
  builder.RunIn(paths.PrivateDirectory);
  return builder.Finish(detached);
}
