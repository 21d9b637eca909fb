# Sourced by ./release: installs what the asked-for rows need (tools/packages.sh).
install_release_packages() {
  local need=() row
  command -v cmake >/dev/null || need+=(cmake)
  command -v ninja >/dev/null || need+=(ninja-build)
  command -v g++ >/dev/null || need+=(g++)
  command -v git >/dev/null || need+=(git)
  command -v python3 >/dev/null || need+=(python3)
  command -v readelf >/dev/null || need+=(binutils)
  command -v sha256sum >/dev/null || need+=(coreutils)
  command -v unzip >/dev/null || need+=(unzip)
  for row in "$@"; do
    case $row in
      linux-aarch64) command -v aarch64-linux-gnu-g++ >/dev/null || need+=(g++-aarch64-linux-gnu)
                     command -v qemu-aarch64 >/dev/null || need+=(qemu-user) ;;
      linux-armhf) command -v arm-linux-gnueabihf-g++ >/dev/null || need+=(g++-arm-linux-gnueabihf)
                   command -v qemu-arm >/dev/null || need+=(qemu-user) ;;
      deb-*) command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
             command -v lintian >/dev/null || need+=(lintian) ;;&
      deb-arm64) command -v aarch64-linux-gnu-g++ >/dev/null || need+=(g++-aarch64-linux-gnu)
                 command -v qemu-aarch64 >/dev/null || need+=(qemu-user) ;;
      deb-armhf) command -v arm-linux-gnueabihf-g++ >/dev/null || need+=(g++-arm-linux-gnueabihf)
                 command -v qemu-arm >/dev/null || need+=(qemu-user) ;;
      windows) command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
               command -v wine >/dev/null || need+=(wine wine64) ;;
      web|html) command -v chromium >/dev/null || need+=(chromium)
                command -v node >/dev/null || need+=(nodejs) ;;
    esac
  done
  # One name once, in the order first met.
  local unique=() name
  for name in "${need[@]}"; do [[ " ${unique[*]} " == *" $name "* ]] || unique+=("$name"); done
  install_packages release "${unique[@]}"
}
