// The stored default options: a small text file per user, under $XDG_CONFIG_HOME/GREP.COM (or
// ~/.config/GREP.COM), replaced atomically so that a failed save keeps the old defaults whole.
#ifndef GREP_DEFAULTS_STORE_H_
#define GREP_DEFAULTS_STORE_H_

#include <string>

#include "grep/options.h"

namespace grepcom {

// The defaults file's path, or empty when neither XDG_CONFIG_HOME nor a home directory is known.
std::string DefaultsPath();

// The stored defaults; the factory defaults when the file is missing or unreadable, and also when
// it is damaged, which sets `warning`.
Options LoadDefaults(const std::string& path, std::string& warning);

// Replaces the stored defaults (u is never stored). Returns false with `error` set on failure.
bool SaveDefaults(const std::string& path, const Options& options, std::string& error);

// The file's text for `options`, and its reading; exposed for tests.
std::string DefaultsText(const Options& options);
bool ParseDefaultsText(const std::string& text, Options& options);

}  // namespace grepcom

#endif  // GREP_DEFAULTS_STORE_H_
