#!/usr/bin/env bash
# Fails when a file includes a header of a higher layer, or when a stand-alone program
# (pipe/, grep/) includes anything of the rest of the tree. Of grep/, app/ may include the
# headers of the search-string library (grep_pattern) and of the option letters (grep_options),
# and nothing else.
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
    app/*) echo 12 ;;
    tests/* | bench/*) echo 99 ;;
    *) echo 0 ;;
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
    if [ "$to" -gt "$from" ]; then
      echo "$file: includes higher layer $target"
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(git ls-files '*.cpp' '*.h' '*.cc')
[ $status -eq 0 ] && echo "layers: ok"
exit $status
