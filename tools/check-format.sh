#!/usr/bin/env bash
# Checks every C++ source of the project against .clang-format with clang-format-14 and lists the
# files that disagree. Fix them with: clang-format-14 -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' '*.c' '*.hpp' '*.mm')

# One run over all files; every disagreement is reported as "FILE:LINE:COLUMN: error: ...".
report="$(clang-format-14 --dry-run -Werror "${files[@]}" 2>&1)" && status=0 || status=$?
mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)

if [ "$status" -ne 0 ] && [ ${#unformatted[@]} -eq 0 ]; then
    echo "$report" >&2
    echo "check-format: clang-format-14 failed" >&2
    exit 1
fi

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check-format: ${#unformatted[@]} file(s) differ from .clang-format; fix with clang-format-14 -i:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi

echo "check-format: all ${#files[@]} C++ sources are formatted"
