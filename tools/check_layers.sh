#!/usr/bin/env bash
# Fails when a file includes a header of a higher layer, or when a stand-alone program
# (pipe/, grep/) includes anything of the rest of the tree. Of grep/, app/ may include the
# headers of the search-string library (grep_pattern) and of the option letters (grep_options),
# and nothing else. app/ is ranked inside
# too: its parts (grep_run, help, settings, the result parts, dialogs) lie under the application shell at
# its top, and a part may include only its own headers and those of the parts below it, not
# those of a part of the same rank. Tests beside the code may also include app/testing/, the
# fixture that drives the whole application.
# Includes are written from the repository root, so the first components name the layer.
set -euo pipefail
cd "$(dirname "$0")/.."

# Layer ranks, lowest first. A file may include headers of its own rank or lower.
rank_of() {
  case "$1" in
    platform/*) echo 1 ;;
    framework/core/*) echo 2 ;;
    framework/objects/*) echo 3 ;;
    framework/terminal/*) echo 4 ;;
    framework/views/*) echo 5 ;;
    framework/controls/*) echo 6 ;;
    framework/menus/*) echo 7 ;;
    framework/dialogs/*) echo 8 ;;
    framework/app/*) echo 9 ;;
    support/*) echo 10 ;;
    resources/*) echo 11 ;;
    app/grep_run/* | app/help/* | app/desktop/* | app/settings/*) echo 12 ;;
    app/results/read/* | app/results/replace/*) echo 13 ;;
    app/results/lines/* | app/results/live/*) echo 14 ;;
    app/results/preview/*) echo 15 ;;   # may read with read/ and mark with lines/; view/ shows it
    app/results/view/*) echo 16 ;;
    app/results/actions/*) echo 17 ;;
    app/results/*) echo 18 ;;   # a file of results/ itself, over all its parts
    app/dialogs/*) echo 19 ;;
    app/*) echo 20 ;;
    tests/* | bench/*) echo 99 ;;
    *) echo 0 ;;
  esac
}

# The part a file belongs to: its folder under app/ (app/results/view, app/dialogs, ...), or its
# rank elsewhere, where no two folders share one.
part_of() {
  case "$1" in
    app/testing/*) echo app ;;
    app/results/*/*) local rest=${1#app/results/}; echo "app/results/${rest%%/*}" ;;
    app/*/*) local rest=${1#app/}; echo "app/${rest%%/*}" ;;
    app/*) echo app ;;
    *) rank_of "$1" ;;
  esac
}

grep_pattern_headers=" grep/case_fold.h grep/match_finder.h grep/pattern.h grep/pattern_emitter.h grep/utf8.h "
grep_options_headers=" grep/option_letters.h grep/options.h "

status=0
while IFS= read -r file; do
  while IFS= read -r inc; do
    target=${inc#*\"}
    target=${target%%\"*}
    case "$file" in
      pipe/*) [[ $target == pipe/* || $target != */* ]] && continue
              echo "$file: stand-alone program includes $target"; status=1; continue ;;
      grep/*) [[ $target == grep/* || $target != */* ]] && continue
              echo "$file: stand-alone program includes $target"; status=1; continue ;;
    esac
    [[ $target == pipe/* || $target == grep/* ]] && {
      case "$file" in tests/* | bench/*) continue ;; esac
      [[ $file == app/* && "$grep_pattern_headers$grep_options_headers" == *" $target "* ]] && continue
      echo "$file: includes the stand-alone program's $target"; status=1; continue; }
    from=$(rank_of "$file")
    to=$(rank_of "$target")
    [ "$to" -eq 0 ] && continue   # a header of the same folder or a generated one
    if [[ $target == app/testing/* && ( $file == *_test.cpp || $file == *_fuzzer.cpp ) ]]; then
      continue
    fi
    if [ "$to" -gt "$from" ]; then
      echo "$file: includes higher layer $target"
      status=1
    elif [ "$to" -eq "$from" ] && [ "$(part_of "$file")" != "$(part_of "$target")" ]; then
      echo "$file: includes $target of another part of the same rank"
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(git ls-files '*.cpp' '*.h' '*.cc')
[ $status -eq 0 ] && echo "layers: ok"
exit $status
