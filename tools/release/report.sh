# Sourced by ./release: runs each row in a subshell of its own, so one that fails
# leaves the others going, and gathers what they made into the table.

# Inside a row: the file it made, its result, or why it could not make it.
made() { echo "$1" >>"$results/$row.files"; }
passed() { echo "$*" >"$results/$row.note"; }
fail() { echo "FAILED: $*" | tee "$results/$row.note" >&2; exit 1; }
not_made() { echo "$*" >"$results/$row.note"; exit 75; }

# run_row ROW: row_ROW with its output in the row's log.
run_row() {
  row=$1
  local status started=$SECONDS
  echo "release: $row ..."
  set +e
  (set -e; "row_${row//-/_}") >"$logs/$row.log" 2>&1
  status=$?
  set -e
  case $status in
    0) if [ "$testing" = yes ]; then echo passed >"$results/$row.status"; else echo built >"$results/$row.status"; fi ;;
    75) echo "not made" >"$results/$row.status" ;;
    *) echo failed >"$results/$row.status"
       [ -s "$results/$row.note" ] || echo "see $logs/$row.log" >"$results/$row.note"
       tail -30 "$logs/$row.log" | sed "s/^/  $row: /" >&2 ;;
  esac
  echo "release: $row $(cat "$results/$row.status") in $((SECONDS - started)) s"
}

# The files of the rows that made theirs.
made_files() {
  local r
  for r in "${rows[@]}"; do
    case $(cat "$results/$r.status") in passed|built) cat "$results/$r.files" ;; esac
  done
}

# A second build of the same rows in a deeper folder, compared byte for byte.
check_reproducible() {
  row=reproducible
  local again=$work/again/one/level/deeper made_rows=() r files=() differ=()
  for r in "${rows[@]}"; do
    case $(cat "$results/$r.status") in passed|built) made_rows+=("$r") ;; esac
  done
  [ ${#made_rows[@]} -gt 0 ] || return 0
  echo "release: reproducible (a second build of ${made_rows[*]}) ..."
  rm -rf "$work/again"
  mkdir -p "$again"
  set +e
  "$top/release" --no-test --no-repeat --work "$again" --dist "$work/again/dist" "${made_rows[@]}" \
    >"$logs/reproducible.log" 2>&1
  set -e
  mapfile -t files < <(made_files)
  local file
  for file in "${files[@]}"; do
    cmp -s "$dist/$file" "$work/again/dist/$file" || differ+=("$file")
  done
  if [ ${#differ[@]} -eq 0 ]; then
    echo passed >"$results/reproducible.status"
    echo "a second build in another folder gave the same bytes: ${#files[@]} of ${#files[@]} files" \
      >"$results/reproducible.note"
  else
    echo failed >"$results/reproducible.status"
    echo "FAILED: a second build differs in ${differ[*]} (see $logs/reproducible.log)" >"$results/reproducible.note"
  fi
}

write_checksums() {
  local files=()
  mapfile -t files < <(made_files | sort)
  [ ${#files[@]} -gt 0 ] || return 0
  (cd "$dist" && sha256sum "${files[@]}" >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
}

describe() {
  case $1 in
    linux-x86_64) echo "any Linux on x86_64 PCs (static)" ;;
    linux-aarch64) echo "any Linux on 64-bit ARM (static)" ;;
    linux-armhf) echo "any Linux on 32-bit ARMv7 (static)" ;;
    deb-amd64) echo "Debian, Ubuntu on x86_64 PCs" ;;
    deb-arm64) echo "Raspberry Pi OS 64-bit, Debian arm64" ;;
    deb-armhf) echo "Raspberry Pi OS 32-bit (Pi 2 on)" ;;
    windows) echo "Windows 10 and 11, 64-bit" ;;
    web) echo "any static web host" ;;
    html) echo "any browser, opened from a file" ;;
  esac
}

# Prints the table; the exit status says whether every row counted passed.
print_table() {
  local r status note file bytes failed=0
  echo
  printf '%-40s %9s  %-36s %s\n' file bytes for result
  for r in "${rows[@]}" reproducible; do
    [ -f "$results/$r.status" ] || continue
    status=$(cat "$results/$r.status")
    note=$(cat "$results/$r.note" 2>/dev/null || true)
    if [ "$r" = reproducible ]; then
      printf '%-40s %9s  %-36s %s\n' "(all of the above)" "" "byte for byte" "$status"
    elif [ "$status" = "not made" ] || [ ! -s "$results/$r.files" ]; then
      printf '%-40s %9s  %-36s %s\n' "($r)" "" "$(describe "$r")" "$status"
    else
      while read -r file; do
        bytes=$(stat -c %s "$dist/$file")
        printf '%-40s %9s  %-36s %s\n' "$file" "$bytes" "$(describe "$r")" "$status"
      done <"$results/$r.files"
    fi
    [ -z "$note" ] || echo "    $note"
    case $status in
      passed|built) ;;
      "not made") [ "$quick" = yes ] || failed=1 ;;
      *) failed=1 ;;
    esac
  done
  if [ -f "$dist/SHA256SUMS" ]; then
    printf '%-40s %9s  %-36s %s\n' SHA256SUMS "$(stat -c %s "$dist/SHA256SUMS")" "checksums of the files above" \
      "sha256sum -c passes"
  fi
  echo "release: files in $dist"
  return $failed
}
