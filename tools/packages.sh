# Sourced by the scripts that build, test and release: one table of what each job
# needs and the Debian package that brings it, and the function that installs what is
# missing. As root it runs apt-get with its progress shown; otherwise it names the exact
# command and stops the calling script.
#
#   ensure_tools GROUP...    installs the packages of every missing tool of those groups
#
# A probe is cmd:NAME (on PATH), file:PATH, python:MODULE (Debian's own python3) or
# node:MAJOR (a node at least that new).
# groups                                      probe                                              package
package_table='
configure,build,web,release                   cmd:cmake                                          cmake
ninja,build,web,release                       cmd:ninja                                          ninja-build
build,release                                 cmd:g++                                            g++
test,fresh-machine                            cmd:tmux                                           tmux
test                                          file:/usr/include/gtest/gtest.h                    libgtest-dev
test,bench                                    file:/usr/include/ncursesw/curses.h                libncurses-dev
test,release,runner                           cmd:python3                                        python3
test                                          cmd:groff                                          groff-base
test,deb                                      cmd:lintian                                        lintian
test,deb                                      cmd:dpkg-shlibdeps                                 dpkg-dev
test                                          cmd:ccache                                         ccache
test                                          file:/usr/share/i18n/charmaps/ISO-8859-1.gz        locales
web                                           cmd:emcmake                                        emscripten
web                                           cmd:npm                                            npm
web                                           cmd:esbuild                                        esbuild
web                                           python:fontTools                                   python3-fonttools
web                                           python:brotli                                      python3-brotli
web                                           file:/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf fonts-dejavu-core
browser                                       cmd:chromium                                       chromium
browser                                       node:18                                            nodejs
browser                                       cmd:firefox-esr                                    firefox-esr
browser                                       cmd:WebKitWebDriver                                webkit2gtk-driver
browser                                       cmd:Xvfb                                           xvfb
cross,aarch64                                 cmd:aarch64-linux-gnu-g++                          g++-aarch64-linux-gnu
cross,aarch64                                 cmd:qemu-aarch64                                   qemu-user
cross,armhf                                   cmd:arm-linux-gnueabihf-g++                        g++-arm-linux-gnueabihf
cross,armhf                                   cmd:qemu-arm                                       qemu-user
cross                                         cmd:riscv64-linux-gnu-g++                          g++-riscv64-linux-gnu
cross                                         cmd:qemu-riscv64                                   qemu-user
cross                                         cmd:powerpc64le-linux-gnu-g++                      g++-powerpc64le-linux-gnu
cross                                         cmd:qemu-ppc64le                                   qemu-user
cross                                         cmd:s390x-linux-gnu-g++                            g++-s390x-linux-gnu
cross                                         cmd:qemu-s390x                                     qemu-user
cross                                         cmd:i686-linux-gnu-g++                             g++-i686-linux-gnu
cross                                         cmd:qemu-i386                                      qemu-user
clang                                         cmd:clang++-19                                     clang-19
clang                                         file:/usr/lib/llvm-19/include/c++/v1/vector        libc++-19-dev
clang                                         file:/usr/lib/llvm-19/lib/libc++abi.so             libc++abi-19-dev
windows                                       cmd:x86_64-w64-mingw32-g++-posix                   g++-mingw-w64-x86-64-posix
windows                                       cmd:wine                                           wine
windows                                       file:/usr/lib/wine/wine64                          wine64
release                                       cmd:git                                            git
release                                       cmd:readelf                                        binutils
release                                       cmd:sha256sum                                      coreutils
release                                       cmd:unzip                                          unzip
release                                       cmd:unshare                                        util-linux
fresh-machine,source-package                  cmd:debootstrap                                    debootstrap
fresh-machine                                 cmd:git                                            git
'

packages_updated=no

# The script's name in messages: ./test says "test: ...".
packages_caller() { echo "${0##*/}"; }

# apt-get update, once, and only as root (apt-cache needs fresh lists too). A mirror
# that does not answer is said in one line, before anything is built.
update_package_lists() {
  if [ "$packages_updated" = no ] && [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    local log status=0
    log=$(mktemp)
    apt-get update >"$log" 2>&1 || status=$?
    grep -E '^(W|E|Err):' "$log" | head -5 >&2 || true
    if [ "$status" -ne 0 ] || grep -q '^W: Some index files failed' "$log"; then
      echo "$(packages_caller): a package source does not answer (apt-get update, above); check" \
        "/etc/apt/sources.list.d/ and any proxy (Acquire::http::Proxy in /etc/apt/apt.conf.d/)" >&2
      [ "$status" -eq 0 ] || { rm -f "$log"; exit 1; }
    fi
    rm -f "$log"
    packages_updated=yes
  fi
}

# tool_present PROBE: whether the tool a probe names is there.
tool_present() {
  local kind=${1%%:*} what=${1#*:}
  case $kind in
    cmd) command -v "$what" >/dev/null ;;
    file) [ -e "$what" ] ;;
    python) /usr/bin/python3 -c "import $what" 2>/dev/null ;;
    node) command -v node >/dev/null && [ "$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)" -ge "$what" ] ;;
    *) echo "packages.sh: unknown probe $1" >&2; return 2 ;;
  esac
}

# missing_packages GROUP...: the packages of the missing tools of those groups, one
# name once, in table order.
missing_packages() {
  local groups probe package group wanted listed=" "
  while read -r groups probe package; do
    [ -n "$groups" ] || continue
    for wanted in "$@"; do
      for group in ${groups//,/ }; do
        if [ "$group" = "$wanted" ] && [[ $listed != *" $package "* ]] && ! tool_present "$probe"; then
          listed+="$package "
          echo "$package"
        fi
      done
    done
  done <<<"$package_table"
}

# ensure_tools GROUP...: installs what is missing, then holds every probe to it, so a
# node that stays too old is said here rather than by a test long after.
ensure_tools() {
  local need=()
  mapfile -t need < <(missing_packages "$@")
  [ ${#need[@]} -gt 0 ] || return 0
  install_packages "$(packages_caller)" "${need[@]}"
  mapfile -t need < <(missing_packages "$@")
  [ ${#need[@]} -gt 0 ] || return 0
  if [[ " ${need[*]} " == *" nodejs "* ]] && command -v node >/dev/null; then
    echo "$(packages_caller): node $(node --version) is older than 18, which the browser tests need; put Node.js 18" \
      "or newer first on PATH (Debian 12's package nodejs is 18), then run it again" >&2
  else
    echo "$(packages_caller): ${need[*]} installed, but still missing what they bring; see apt-get's output above" >&2
  fi
  exit 1
}

# install_packages SCRIPT PACKAGE...: nothing to do without packages.
install_packages() {
  local script=$1
  shift
  [ $# -gt 0 ] || return 0
  if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    echo "$script: missing $*; install them with: sudo apt-get install $*" >&2
    exit 1
  fi
  echo "$script: installing $* (apt-get)"
  update_package_lists
  if ! DEBIAN_FRONTEND=noninteractive apt-get install -y "$@"; then
    echo "$script: apt-get could not install $* (above); check the package sources and any proxy, then run it again" >&2
    exit 1
  fi
}

# fuzzer_runtime_package CLANG: the package with the libFuzzer runtime of that
# clang++'s version (libclang-rt-N-dev; older releases keep it in libclang-common-N-dev).
fuzzer_runtime_package() {
  local major candidate
  major=$("$1" -dumpversion | cut -d. -f1)
  for candidate in "libclang-rt-$major-dev" "libclang-common-$major-dev"; do
    if apt-cache show "$candidate" >/dev/null 2>&1; then
      echo "$candidate"
      return
    fi
  done
  echo "libclang-rt-$major-dev"
}
