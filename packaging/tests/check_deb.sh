#!/usr/bin/env bash
# The .deb of the build tree at hand, as a TV would get it: cpack makes it, then its control fields,
# its files and its executable are checked from the package alone.
#   check_deb.sh CPACK BUILD_DIR VERSION BUILD_NUMBER QML_DIR SOURCE_DIR
# Depends must name the package of every library the executable links and of every QML module the
# sources import (followed through the modules' own imports), found with dpkg -S on this machine.
set -euo pipefail
cpack=$1 build=$2 version=$3 build_number=$4 qml_dir=$5 source=$6

fail() {
    echo "package: $*" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/korva-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/korva-tv_"$version-$build_number"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no korva-tv_${version}-${build_number}_ARCH.deb in $(ls "$work/out")"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(du -h "$deb" | cut -f1)"

[ "$(dpkg-deb --field "$deb" Package)" = korva-tv ] || fail "Package is not korva-tv"
# The build number is the Debian revision, so that a new build of the same version upgrades.
[ "$(dpkg-deb --field "$deb" Version)" = "$version-$build_number" ] || fail "Version is not $version-$build_number"
for field in Maintainer Description Section; do
    [ -n "$(dpkg-deb --field "$deb" "$field")" ] || fail "no $field"
done
# Names alone: a version constraint, "(>= 6.4)", is not what is checked.
depends=" $(dpkg-deb --field "$deb" Depends | sed 's/([^)]*)//g' | tr -d ' ' | tr ',' ' ') "
[ "$(dpkg-deb --info "$deb" conffiles 2>/dev/null)" = /etc/xdg/autostart/korva-tv.desktop ] ||
    fail "the autostart entry is not a conffile"

expect() {
    case "$depends" in *" $1 "*) ;; *) fail "Depends lacks $1 ($2)" ;; esac
}

dpkg -x "$deb" "$work/root"
executable="$work/root/usr/bin/korva-tv"
[ -x "$executable" ] || fail "no executable /usr/bin/korva-tv"

# "PATH<tab>WHY" for every file whose package Depends must name.
wanted="$work/wanted"
: >"$wanted"
# What it links itself (readelf -d), found where the loader finds it (ldd).
ldd "$executable" | awk '/=>/ { print $1, $3; next } $1 ~ /^\// { name = $1; sub(/.*\//, "", name); print name, $1 }' \
    >"$work/resolved"
needed=$(readelf -d "$executable" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf found no library linked"
for library in $needed; do
    path=$(awk -v name="$library" '$1 == name { print $2 }' "$work/resolved")
    [ -n "$path" ] || fail "$library does not resolve"
    printf '%s\t%s\n' "$path" "$library" >>"$wanted"
done
# The QML modules: those the sources import, the Material style main() sets, and what they import.
modules=$(grep -rhoE '^import (Qt[A-Za-z0-9.]*)' --include='*.qml' --exclude-dir=tests --exclude-dir=benchmarks \
    --exclude-dir=harness "$source/apps" "$source/packages" |
    awk '{ print $2 }' | sort -u)
modules="$modules QtQuick.Controls.Material"
declare -A seen=()
while [ -n "${modules// /}" ]; do
    next=""
    for module in $modules; do
        [ -z "${seen[$module]:-}" ] || continue
        seen[$module]=1
        qmldir="$qml_dir/${module//.//}/qmldir"
        [ -f "$qmldir" ] || fail "QML module $module has no $qmldir"
        printf '%s\t%s\n' "$qmldir" "QML module $module" >>"$wanted"
        next="$next $(awk '($1 == "import" || $1 == "depends") { print $2 }' "$qmldir")"
    done
    modules=$next
done

# One dpkg -S for all (each call reads the whole database); with /usr merged, dpkg may know a file
# by its other path.
mapfile -t candidates < <(awk -F'\t' '{ print $1; p = $1; if (sub(/^\/usr/, "", p)) print p; else print "/usr" $1 }' \
    "$wanted")
dpkg -S "${candidates[@]}" 2>/dev/null |
    awk -F': ' '!/^diversion / { split($1, owner, ":"); print $2 "\t" owner[1] }' >"$work/owners" || true
while IFS=$'\t' read -r path why; do
    other=${path#/usr}
    [ "$other" != "$path" ] || other="/usr$path"
    package=$(awk -F'\t' -v a="$path" -v b="$other" '$1 == a || $1 == b { print $2; exit }' "$work/owners")
    [ -n "$package" ] || fail "no Debian package holds $path"
    expect "$package" "$why"
done <"$wanted"

for file in usr/lib/systemd/user/korva-tv.service usr/share/applications/korva-tv.desktop \
    etc/xdg/autostart/korva-tv.desktop usr/share/icons/hicolor/scalable/apps/korva-tv.svg \
    usr/share/icons/hicolor/256x256/apps/korva-tv.png; do
    [ -s "$work/root/$file" ] || fail "no /$file"
done
# Nothing else: no test, benchmark or tool of the build tree.
unexpected=$(cd "$work/root" && find . -type f | sed 's|^\./||' | grep -vxE 'usr/bin/korva-tv|usr/lib/systemd/user/korva-tv\.service|usr/share/applications/korva-tv\.desktop|etc/xdg/autostart/korva-tv\.desktop|usr/share/icons/hicolor/(scalable/apps/korva-tv\.svg|256x256/apps/korva-tv\.png)' || true)
[ -z "$unexpected" ] || fail "unexpected files: $unexpected"
grep -qx 'ExecStart=/usr/bin/korva-tv --kiosk' "$work/root/usr/lib/systemd/user/korva-tv.service" ||
    fail "the unit does not start /usr/bin/korva-tv --kiosk"
grep -qx 'Exec=korva-tv --kiosk' "$work/root/etc/xdg/autostart/korva-tv.desktop" ||
    fail "the autostart entry does not start korva-tv --kiosk"
# A PNG's IHDR holds its width and height as two big-endian words at byte 16.
[ "$(od -An -tx1 -j16 -N8 "$work/root/usr/share/icons/hicolor/256x256/apps/korva-tv.png" | tr -d ' \n')" = \
    0000010000000100 ] || fail "the PNG icon is not 256x256"

output=$(QT_QPA_PLATFORM=offscreen KORVA_DISABLE_UPDATE_CHECKS=1 "$executable" --version) ||
    fail "korva-tv --version failed"
[ "$output" = "Korva TV $version (build $build_number)" ] ||
    fail "korva-tv --version printed \"$output\", not \"Korva TV $version (build $build_number)\""
echo "package: $output"
