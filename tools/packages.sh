# Sourced by ./run and ./test: installs missing Debian packages.
# As root it runs apt-get with its progress shown; otherwise it names the exact
# command and stops the calling script.

packages_updated=no

# apt-get update, once, and only as root (apt-cache needs fresh lists too).
update_package_lists() {
  if [ "$packages_updated" = no ] && [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    apt-get update
    packages_updated=yes
  fi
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
  DEBIAN_FRONTEND=noninteractive apt-get install -y "$@"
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
