# Shared by the Wine scripts (sourced): the Wine binary and the checks that keep Wine away
# from this machine's clock and serial ports.

WINE=/usr/lib/wine/wine64
export WINEDEBUG=${WINEDEBUG:--all}
# No downloads of the .NET and HTML engines when a prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Refuses to go on outside a user namespace made for this run: the identity map of the first
# namespace covers every uid ("0 0 4294967295"), that of `unshare --map-root-user` one.
require_user_namespace() {
  local inside outside count
  read -r inside outside count < /proc/self/uid_map
  if [ "$count" = 4294967295 ]; then
    echo "$(basename "$0"): refusing to run Wine outside a user namespace" >&2
    exit 2
  fi
}

# A fresh prefix links com1, com2, ... to /dev/ttyS0, ... (here the kernel console): the
# links go before any program could open a port. Ports the tests need are linked by the tests.
remove_default_com_links() {
  local link
  for link in "$WINEPREFIX"/dosdevices/com*; do
    [ -L "$link" ] || continue
    case "$(readlink "$link")" in
      /dev/ttyS*|/dev/ttyUSB*|/dev/ttyACM*) rm -f "$link" ;;
    esac
  done
}
