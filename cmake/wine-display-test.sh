#!/bin/sh
# Runs a QtTest program on the windows platform under Wine, on the display
# this was started with (xvfb-run), in a Wine prefix of its own: Wine creates
# every window of a prefix through the display driver its first program found,
# and the other tests run without a display.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/bellnote-wine-display.XXXXXX")
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix"
# No dialog about Mono or Gecko, no menu entries made.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
wine wineboot --init >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }
wineserver -w
"$(dirname "$0")/wine-qtest.sh" "$@"
