#!/bin/sh
# Points a 64-bit Windows program's load configuration entry (data directory 10) at the
# structure its symbol _load_config_used holds (platform/win32/shell/system_dlls_only.cpp):
#   pe_load_config.sh <nm> <program.exe>
# Newer GNU linkers fill that entry themselves when the symbol exists; the one of Debian 12
# (binutils 2.40) leaves it empty, and Windows then never reads the structure. An entry that
# is already filled must point at the symbol, or the script fails.
set -eu
nm="$1" program="$2"
fail() { echo "pe_load_config: $program: $*" >&2; exit 1; }

# Unsigned little-endian numbers at a file offset, in decimal.
u16() { od -An -tu2 -j "$1" -N2 "$program" | tr -d ' \n'; }
u32() { od -An -tu4 -j "$1" -N4 "$program" | tr -d ' \n'; }
# Writes a 32-bit little-endian number at a file offset, in place.
put32() {
  printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($2 & 255)) $(($2 >> 8 & 255)) $(($2 >> 16 & 255)) $(($2 >> 24 & 255)))" \
    | dd of="$program" bs=1 seek="$1" conv=notrunc status=none
}

pe=$(u32 60)
[ "$(u32 "$pe")" = 17744 ] || fail "no PE signature"          # "PE\0\0"
optional=$((pe + 24))
[ "$(u16 "$optional")" = 523 ] || fail "not a 64-bit program"  # PE32+ (0x20b)
base_low=$(u32 $((optional + 24)))
base_high=$(u32 $((optional + 28)))
[ "$(u32 $((optional + 108)))" -gt 10 ] || fail "no room for a load configuration entry"
entry=$((optional + 112 + 10 * 8))

address=$("$nm" "$program" | awk '$3 == "_load_config_used" { print $1 }')
[ -n "$address" ] || fail "has no _load_config_used"
rva=$((0x$address - (base_high << 32 | base_low)))
# The structure's first field is its size, which is also the entry's size:
# sizeof(IMAGE_LOAD_CONFIG_DIRECTORY64) as MinGW's header declares it.
size=112

current=$(u32 "$entry")
if [ "$current" != 0 ]; then
  [ "$current" = "$rva" ] || fail "the load configuration entry points elsewhere ($current, not $rva)"
  exit 0
fi
put32 "$entry" "$rva"
put32 $((entry + 4)) "$size"
