#!/usr/bin/env bash
# The guide the Windows zip carries: UTF-8 with a byte order mark (so `type` and
# Notepad show its × and ≡), CRLF on every line, no line wider than 79 characters (so
# `type` does not wrap it on an 80-column console), nothing a Windows user cannot run,
# what a first start meets (the zip extracted, its check, the unsigned program's
# warning), where the licence is, and the closing line the host shows after a
# double-click, word for word.
set -u
guide=$1
host_header=$2
status=0
fail() { echo "windows guide: $*"; status=1; }

[ "$(head -c 3 "$guide" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "no byte order mark"
! grep -qv $'\r$' "$guide" || fail "a line without CRLF: $(grep -nv $'\r$' "$guide" | head -1)"
iconv -f UTF-8 -t UTF-16 "$guide" >/dev/null 2>&1 || fail "not UTF-8"
for word in 'man ' './run' 'README.md' '.svg' '50 ms'; do
  grep -qF -- "$word" "$guide" && fail "names $word, which a Windows user has not"
done
# Characters, not bytes: bash counts them in a UTF-8 locale.
too_wide=$(
  LC_ALL=C.UTF-8
  number=0
  while IFS= read -r line; do
    number=$((number + 1))
    line=${line%$'\r'}
    line=${line#$'\uFEFF'}
    [ "${#line}" -le 79 ] || echo "$number: ${#line}"
  done <"$guide" | head -3
)
[ -z "$too_wide" ] || fail "lines wider than 79 characters (line: width): $too_wide"
for words in 'Extract All' 'SHA256SUMS' 'Get-FileHash' 'Windows protected your PC' 'More info' 'Run anyway' \
  'LICENSE.txt'; do
  grep -qF -- "$words" "$guide" || fail "does not say \"$words\""
done
prompt=$(sed -n 's/.*close_prompt = "\(.*\)";/\1/p' "$host_header")
[ -n "$prompt" ] || fail "no close_prompt in $host_header"
grep -qF -- "$prompt" "$guide" || fail "does not quote the closing line \"$prompt\""
exit $status
