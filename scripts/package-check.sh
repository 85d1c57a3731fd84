#!/usr/bin/env bash
# Builds the Debian package from a Release build of its own (build/package), checks it
# (contents, dependencies, lintian, desktop entry, AppStream metainfo), installs it with
# apt, runs the installed programs and the README's pkg-config example, and removes it.
# Needs root or password-less sudo (apt installs into the machine); skips otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    as_root=(sudo)
  else
    echo "package-check: SKIPPED: installing the package needs root or password-less sudo" >&2
    exit 0
  fi
fi
if dpkg-query -W -f='${Status}' runeplot 2>/dev/null | grep -q 'install ok installed'; then
  echo "package-check: a runeplot package is installed already; remove it first" >&2
  exit 1
fi

step() { echo "package-check: $*"; }
fail() { echo "package-check: FAILED: $*" >&2; exit 1; }

# A build of its own: Release, no sanitizers, Debian's hardening flags, /usr prefix.
build=build/package
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
launcher=()
if [ -n "${RUNEPLOT_CCACHE:-}" ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
step "building in $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DRUNEPLOT_TESTS=OFF -DRUNEPLOT_BENCH=OFF -DRUNEPLOT_SANITIZE=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/runeplot_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/runeplot_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single runeplot_*.deb"
deb="${debs[0]}"
step "made $deb ($(du -k "$deb" | cut -f1) KiB)"

# Contents: exactly these files, nothing more.
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
version="$(dpkg-deb -f "$deb" Version)"
major="${version%%.*}"
lib="usr/lib/$multiarch"
expected=(
  usr/bin/kerno usr/bin/KernoIII
  usr/include/bitweave/Matrix.h usr/include/padtrace/CPicToPCB.h
  usr/share/applications/runeplot.desktop
  usr/share/metainfo/org.example.runeplot.metainfo.xml
  usr/share/man/man1/kerno.1.gz usr/share/man/man1/KernoIII.1.gz
  usr/share/bash-completion/completions/kerno usr/share/bash-completion/completions/KernoIII
  usr/share/fish/vendor_completions.d/kerno.fish
  usr/share/fish/vendor_completions.d/KernoIII.fish
  usr/share/runeplot/GB2312.txt
  usr/include/runeplot_font.h "$lib/libruneplot_font.a"
  usr/share/runeplot/firmware/runeplot_font.c usr/share/runeplot/firmware/runeplot_font.h
  usr/share/doc/runeplot/copyright usr/share/doc/runeplot/changelog.gz
)
for name in bitweave padtrace; do
  expected+=("$lib/lib$name.so" "$lib/lib$name.so.$major" "$lib/lib$name.so.$version"
    "$lib/pkgconfig/$name.pc" "$lib/cmake/$name/${name}Config.cmake"
    "$lib/cmake/$name/${name}ConfigVersion.cmake" "$lib/cmake/$name/${name}Targets.cmake")
done
for size in 16 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/runeplot.png")
done
contents="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' |
  grep -v "^$lib/cmake/.*/.*Targets-release.cmake$" | sort)"
want="$(printf '%s\n' "${expected[@]}" | sort)"
if [ "$contents" != "$want" ]; then
  diff <(echo "$want") <(echo "$contents") >&2 || true
  fail "contents differ from the list (< expected, > in the package)"
fi
listing="$(dpkg-deb -c "$deb")"
grep -q "$lib/libbitweave.so.$major -> libbitweave.so.$version" <<<"$listing" ||
  fail "libbitweave.so.$major is not a link to its versioned file"
step "contents: ${#expected[@]} files as listed"

# Dependencies from dpkg-shlibdeps: Qt and the C library, none of our own libraries.
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6; do
  grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
step "Depends: $depends"

# Lint: no errors; the warnings that remain are listed in the README.
step "lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"
desktop-file-validate "$tmp/root/usr/share/applications/runeplot.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/org.example.runeplot.metainfo.xml" ||
  fail "appstreamcli validate"
step "desktop entry and metainfo valid"

# Installed with apt, run from the installed files, removed again.
step "installing with apt"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$root/$deb" >/dev/null
removed=0
remove() {
  [ $removed -eq 1 ] && return
  removed=1
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q runeplot >/dev/null
}
trap 'remove; rm -rf "$tmp"' EXIT

home="$tmp/home"
mkdir -p "$home"
run() { env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" "$@"; }
[ "$(command -v kerno)" = /usr/bin/kerno ] || fail "kerno is not /usr/bin/kerno"
run kerno --version | grep -qx "kerno $version" || fail "kerno --version"
run KernoIII --version | grep -qx "KernoIII $version" || fail "KernoIII --version"
run kerno make A --font "DejaVu Sans" --size 12 --save -o "$tmp/A.c" || fail "kerno make"
grep -q "0x" "$tmp/A.c" || fail "kerno make wrote no bytes"
# --save of an installed program writes the user's config folder, never /usr/bin.
[ -f "$home/.config/Runeplot/KernoIII.INI" ] || fail "settings not in ~/.config/Runeplot"
[ ! -e /usr/bin/KernoIII.INI ] || fail "settings written beside /usr/bin/kerno"
run kerno lib --gb2312 --bin "$tmp/gb.dat" --cell 16x16 --font "DejaVu Sans" --size 12 \
  2>/dev/null || fail "kerno lib --gb2312 from the installed list"
man -w kerno >/dev/null 2>&1 || [ ! -x /usr/bin/man ] || fail "man finds no kerno page"
step "kerno and KernoIII run from /usr/bin"

# The README's pkg-config example, compiled against the installed files.
awk '/^## Installing the Debian package/ {on=1} on && /^```cpp/ {code=1; next}
     code && /^```/ {exit} code {print}' README.md >"$tmp/example.cpp"
[ -s "$tmp/example.cpp" ] || fail "no C++ example in the README's install section"
command="$(awk '/^## Installing the Debian package/ {on=1} on && /^```sh/ {sh=1; next}
     sh && /^```/ {sh=0} sh && /pkg-config/ {print; exit}' README.md)"
[ -n "$command" ] || fail "no build command in the README's install section"
(cd "$tmp" && eval "$command") >"$tmp/example.out" || fail "README example: $command"
step "README example: $command -> $(head -c 60 "$tmp/example.out")"
grep -q "0x00,0x3E,0x50" "$tmp/example.out" || fail "README example printed other bytes"

remove
dpkg-query -W -f='${Status}' runeplot 2>/dev/null | grep -q 'install ok installed' &&
  fail "still installed after apt-get remove"
[ ! -e /usr/bin/kerno ] || fail "/usr/bin/kerno left after removal"
step "removed; all checks passed"
