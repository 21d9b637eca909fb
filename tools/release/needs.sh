# Sourced by ./release: installs what the asked-for rows need (the table in tools/packages.sh).
install_release_packages() {
  local groups=(release) row
  for row in "$@"; do
    case $row in
      linux-aarch64|deb-arm64) groups+=(aarch64) ;;
      linux-armhf|deb-armhf) groups+=(armhf) ;;
      windows) groups+=(windows) ;;
      web|html) groups+=(browser) ;;
    esac
    case $row in deb-*) groups+=(deb) ;; esac
  done
  ensure_tools "${groups[@]}"
}
