# Sourced by ./release: the Windows zip, the site zip and the single page.

# Text a Windows user opens with a double-click: CRLF line ends, .txt.
windows_text() {
  sed 's/\r$//; s/$/\r/' "$1" >"$2"
  chmod 644 "$2"
}

# The words of the last screen, frame glyphs left out, one a line. Wine draws the
# console on a terminal its own way (the cursor hidden while it draws, rows broken
# where its idea of a glyph's width differs), so the order of the words is what can be
# held to the native build; exact screens are the Windows host's own tests' to compare.
last_screen_words() {
  sed -n '/^--- at the end$/,/^cursor /p' "$1" | sed '1d;$d' | LC_ALL=C tr -cd ' -~\n' | tr -s ' \n' '\n' |
    grep -v '^$'
}

# check_wine_sessions DIR: both .exe files of DIR run the typed sessions under wine to
# their end, with status 0 and the words of the native build's last screen.
check_wine_sessions() {
  local dir=$1 program
  for program in arith eisentest; do
    local reference=$work/scratch/reference-$program.screens shown=$work/scratch/$row-$program.screens
    [ -f "$reference" ] || "$work/build-native/bin/typed_screens" "$keys/$program.keys" \
      "$work/build-native/bin/$program" >"$reference"
    (cd "$dir" && LC_ALL=C.UTF-8 "$work/build-native/bin/typed_screens" --quiet 1000 "$keys/$program.keys" \
      wine "./$program.exe") >"$shown"
    grep -qx 'exit 0' "$shown" || fail "$program.exe did not end by itself with status 0 ($shown)"
    diff <(last_screen_words "$reference") <(last_screen_words "$shown") ||
      fail "$program.exe's last screen does not say what the native build's does ($shown)"
  done
}

row_windows() {
  [ -f "$src/cmake/x86_64-w64-mingw32.cmake" ] || not_made "no Windows toolchain file in the tree"
  local name=aritmetica-$version-windows-x86_64 build=$work/build-windows
  configure_and_build windows x86_64-w64-mingw32 arith eisentest
  local stage=$work/scratch/$name
  rm -rf "$stage"
  mkdir -p "$stage"
  install -m 755 "$build/bin/arith.exe" "$build/bin/eisentest.exe" "$stage/"
  "$(strip_of windows)" --strip-all "$stage/arith.exe" "$stage/eisentest.exe"
  install -m 644 "$src/packaging/windows/README.txt" "$stage/README.txt"  # the Windows guide, CRLF and BOM already
  windows_text "$src/LICENSE" "$stage/LICENSE.txt"
  python3 "$src/tools/release/archive.py" zip "$dist/$name.zip" "$stage"
  made "$name.zip"
  [ "$testing" = yes ] || return 0

  local unpacked=$work/scratch/unpacked-windows file
  mkdir -p "$unpacked"
  unzip -q "$dist/$name.zip" -d "$unpacked"
  local dir=$unpacked/$name
  for file in arith.exe eisentest.exe README.txt LICENSE.txt; do
    [ -f "$dir/$file" ] || fail "$file is not in the zip"
  done
  ! grep -qv $'\r$' "$dir/README.txt" "$dir/LICENSE.txt" || fail "a text file has a line without CRLF"
  # A private, quiet wine that never offers to install Mono or Gecko.
  export WINEPREFIX=$work/scratch/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  unset DISPLAY
  wineboot --init >/dev/null 2>&1 || true
  check_version "$dir/arith.exe" arith wine
  check_no_build_paths "$dir/arith.exe" "$dir/eisentest.exe"
  check_wine_sessions "$dir"
  passed "a typed session of each program under wine runs to its end, with the words of the native build's last screen"
}

# The page's build, once per run: ./build-web in the copy of the sources, and with
# tests the browser driver too (tests/web/setup.sh). Sets chromium and npm_dir.
web_build() {
  cd "$src"
  export CXXFLAGS="-ffile-prefix-map=$src=."
  if [ "$testing" = yes ]; then
    source tests/web/setup.sh
  else
    ./build-web
  fi
  cd "$top"
}

# The single page of this run, or the build's own when the html row is not asked for.
single_page() {
  if [ -f "$dist/aritmetica-$version.html" ]; then
    echo "$dist/aritmetica-$version.html"
  else
    echo "$src/build-wasm/single/aritmetica.html"
  fi
}

row_web() {
  web_build
  local site=$src/build-wasm/site name=aritmetica-$version-web file
  [ -f "$site/index.html" ] || fail "./build-web made no site"
  # Text files are precompressed; pictures and licences need not be.
  while read -r file; do
    [ -f "$file.gz" ] && [ -f "$file.br" ] || not_made "the site has no precompressed files beside ${file#"$site"/}"
  done < <(find "$site" -type f \( -name '*.html' -o -name '*.js' -o -name '*.css' -o -name '*.wasm' \))
  local stage=$work/scratch/$name
  rm -rf "$stage"
  cp -r "$site" "$stage"
  chmod -R u=rwX,go=rX "$stage"
  python3 "$src/tools/release/archive.py" zip "$dist/$name.zip" "$stage"
  made "$name.zip"
  [ "$testing" = yes ] || return 0

  local unpacked=$work/scratch/unpacked-web
  mkdir -p "$unpacked"
  unzip -q "$dist/$name.zip" -d "$unpacked"
  local rows_tool=$work/build-native/bin/session_rows
  (cd "$src" && node tests/web/browser_test.mjs "$unpacked/$name" "$npm_dir" "$chromium" "$rows_tool")
  (cd "$src" && node tests/web/page_test.mjs "$unpacked/$name" "$(single_page)" "$npm_dir" "$chromium" "$rows_tool")
  passed "served from the unpacked zip, the page tests pass (typed sessions match in-process runs)"
}

row_html() {
  web_build
  local single=$src/build-wasm/single/aritmetica.html file=aritmetica-$version.html
  [ -f "$single" ] || not_made "./build-web makes no single page (build-wasm/single/aritmetica.html)"
  cp "$single" "$dist/$file"
  chmod 644 "$dist/$file"
  made "$file"
  [ "$testing" = yes ] || return 0
  check_no_build_paths "$dist/$file"
  (cd "$src" && node tests/release/single_page_test.mjs "$dist/$file" "$npm_dir" "$chromium" \
    "$work/build-native/bin/session_rows")
  passed "opened from file:// in headless Chromium, a typed session of each program matches in-process runs"
}
