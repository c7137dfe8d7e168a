#!/bin/sh
# Compiles the help project into a .chm whose context ids open their topics.
#
#   build-chm.sh SOURCE_DIR ROOT_DIR OUTPUT_CHM
#
# chmcmd stores the topic of each context id as the absolute path of the file
# on this machine, which the help viewer cannot find inside the .chm. With
# the project folder as the root directory, that path is simply "/topic.html".
# So chmcmd runs chrooted in ROOT_DIR, which holds a copy of the project and
# just enough of the system for chmcmd to start: the binary, its libraries,
# the thread library its runtime opens, and the UTF-16 converter. As root
# this is a plain chroot; otherwise a user namespace grants it.
set -eu

src=$1
root=$2
out=$3
project=Vantorel_Digitizer.hhp
chm=Vantorel_Digitizer.chm

fail() { echo "build-chm.sh: $*" >&2; exit 1; }

chmcmd=$(command -v chmcmd) || fail "chmcmd not found (Debian package fp-utils)"
chmcmd=$(readlink -f "$chmcmd")

rm -rf "$root"
mkdir -p "$root/.chmcmd"
for f in "$src"/*.hhp "$src"/*.hhc "$src"/*.html "$src"/*.css; do
    cp "$f" "$root/"
done

copy_into_root() {
    mkdir -p "$root$(dirname "$1")"
    cp -L "$1" "$root$1"
}
cp "$chmcmd" "$root/.chmcmd/chmcmd"
libs=$(ldd "$chmcmd" | grep -o '/[^ ]*' | sort -u)
for lib in $libs; do
    copy_into_root "$lib"
done
libdir=$(dirname "$(ldd "$chmcmd" | grep -o '/[^ ]*/libc\.so\.[0-9]*' | head -n 1)")
for lib in libpthread.so.0 libdl.so.2; do
    [ -e "$libdir/$lib" ] && copy_into_root "$libdir/$lib"
done
# Where glibc looks for its converters, whatever /lib links to.
gconv=/usr/lib/$(basename "$libdir")/gconv
for f in UTF-16.so gconv-modules gconv-modules.cache; do
    [ -e "$gconv/$f" ] && copy_into_root "$gconv/$f"
done

if [ "$(id -u)" -eq 0 ]; then
    chroot "$root" /.chmcmd/chmcmd --no-html-scan "$project" >"$root.log" 2>&1 ||
        { cat "$root.log" >&2; fail "chmcmd failed"; }
else
    unshare --user --map-root-user chroot "$root" /.chmcmd/chmcmd --no-html-scan "$project" \
        >"$root.log" 2>&1 ||
        { cat "$root.log" >&2; fail "chmcmd failed (needs root or user namespaces for chroot)"; }
fi
[ -s "$root/$chm" ] || { cat "$root.log" >&2; fail "chmcmd wrote no $chm"; }

# Every context topic must be a path inside the .chm, not one of this machine.
strings_file="$root.strings"
chmls -p extract "$root/$chm" /#STRINGS "$strings_file" >/dev/null 2>&1 ||
    fail "cannot read the context topics back"
topics=$(tr '\000' '\n' <"$strings_file" | grep . || true)
for topic in /hemisphere.html /connection.html /options.html; do
    echo "$topics" | grep -qx "$topic" || fail "context topic $topic missing; found: $topics"
done
[ "$(echo "$topics" | grep -cv '^/[^/]*$')" -eq 0 ] || fail "context topics with host paths: $topics"

mkdir -p "$(dirname "$out")"
cp "$root/$chm" "$out"
