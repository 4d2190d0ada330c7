#!/usr/bin/env bash
# Builds the Debian package of this build folder and checks it as a Debian user would meet it:
# lintian finds no error and no missing hardening; the files a user relies on are in it; the
# Windows bridge is in it exactly when it was built; `man` shows both manual pages.
# Usage: DebPackageTest.sh BUILD_DIR WORK_DIR BRIDGE_EXE
set -euo pipefail
build=$1 work=$2 bridge=$3

rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
debs=("$work"/kelvane_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "cpack made no .deb"; cat "$work/cpack.log"; exit 1; }

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# Every tag, infos included, so that the log lists what is left; errors and missing hardening fail.
lintian --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
grep -q '^E: ' "$work/lintian.log" && fail "lintian reports errors"
grep -q 'hardening-no-' "$work/lintian.log" && fail "lintian reports missing hardening"
grep -q '^[EW]: .*\(no-copyright-file\|no-changelog\|no-manual-page\)' "$work/lintian.log" &&
  fail "lintian misses a copyright file, the changelog or a manual page"

dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/kelvane /usr/bin/kelvane-cli \
  /usr/share/doc/kelvane/copyright /usr/share/doc/kelvane/changelog.gz \
  /usr/share/man/man1/kelvane.1.gz /usr/share/man/man1/kelvane-cli.1.gz \
  /usr/share/metainfo/org.kelvane.kelvane.metainfo.xml \
  /usr/share/applications/kelvane.desktop /usr/share/kelvane/guide/index.html; do
  grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
windows=(/usr/share/kelvane/windows/kelvane-jvbridge.exe /usr/share/kelvane/windows/README.txt)
for path in "${windows[@]}"; do
  if [ -f "$bridge" ]; then
    grep -qx "$path" "$work/contents" || fail "the bridge was built, but the package lacks $path"
  else
    grep -qx "$path" "$work/contents" && fail "no bridge was built, but the package has $path"
  fi
done
if [ ! -f "$bridge" ]; then
  tr -s '\n ' '  ' <"$work/cpack.log" | grep -q "No Windows JV-Link bridge" ||
    fail "cpack did not say the bridge is missing"
fi

# A maintainer no mail reaches is refused before anything is built.
for maintainer in "Kelvane developers <kelvane@localhost>" "Builder <root@vm>"; do
  for field in CPACK_PACKAGE_CONTACT CPACK_DEBIAN_PACKAGE_MAINTAINER; do
    if cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/refused" \
      -D "$field=$maintainer" >"$work/refused.log" 2>&1; then
      fail "cpack made a package with $field $maintainer"
    fi
    # CMake wraps its messages: one line to search in.
    tr -s '\n ' '  ' <"$work/refused.log" | grep -q "is no public mail domain" ||
      fail "cpack did not say why it refused $maintainer"
  done
done

dpkg-deb --field "$deb" Description >"$work/description"
grep -q '^ [^ ]' "$work/description" || fail "the description has no extended part"
if [ -f "$bridge" ]; then
  grep -q 'kelvane-jvbridge.exe' "$work/description" || fail "the description does not name the bridge"
else
  grep -q 'kelvane-jvbridge.exe' "$work/description" && fail "the description names a bridge it lacks"
fi

# After installing, `man kelvane-cli` finds the page, and groff has nothing to say about either.
dpkg-deb --extract "$deb" "$work/root"
for program in kelvane kelvane-cli; do
  page=$(MANPATH="$work/root/usr/share/man" MANWIDTH=100 man --warnings "$program" 2>"$work/$program.warnings") ||
    fail "man $program finds no page"
  [ -s "$work/$program.warnings" ] && { fail "man $program warns:"; cat "$work/$program.warnings"; }
  grep -q -- "--version" <<<"$page" || fail "man $program does not show --version"
done
page=$(MANPATH="$work/root/usr/share/man" MANWIDTH=100 man kelvane-cli 2>/dev/null || true)
for command in "import" "positions" "card" "export sqlite" "backtest"; do
  grep -q "^ *$command" <<<"$page" || fail "man kelvane-cli lists no command $command"
done

[ "$failed" -eq 0 ] && echo "$(basename "$deb"): no lintian error"
exit "$failed"
