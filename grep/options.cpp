// The command-line parser of GREP.COM: help requests, "--", option arguments (read with the
// letter table of option_letters.h), the search string and the masks.
#include "grep/options.h"

namespace grepcom {

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args,
                                            const Options& defaults, CommandLine& out) {
  out = CommandLine{};
  out.Opts = defaults;
  out.Opts.Update = false;
  if (args.size() == 1 && args[0] == "?") {
    out.Help = true;
    return std::nullopt;
  }
  bool options_ended = false;
  for (const std::string& arg : args) {
    if (out.SearchString) {
      out.Masks.push_back(arg);
      continue;
    }
    if (!options_ended && arg == "--help") {
      out.Help = true;
      return std::nullopt;
    }
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (!options_ended && !arg.empty() && arg[0] == '-') {
      if (auto error = ApplyOptionArgument(arg, out.Opts)) {
        return error;
      }
      continue;
    }
    out.SearchString = arg;
  }
  if (!out.SearchString && !out.Opts.Update) {
    return std::string("no search string given (GREP.COM ? shows the usage)");
  }
  return std::nullopt;
}

}  // namespace grepcom
