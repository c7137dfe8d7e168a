# Shared by scripts/demo, scripts/test and scripts/bench: installs what is
# missing, builds, and prepares the Wine prefix that the build owns.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
OUT=$BUILD/out
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

log() { printf '== %s\n' "$*" >&2; }

# use_windows win32|win64: the Windows that the following steps run in, each
# with a prefix of its own in the build folder: build/wineprefix for 32-bit
# Windows, build/wineprefix64 for 64-bit Windows, where the 32-bit host and
# plug-in run under WoW64. WINDOWS_SUFFIX ("" or "64") names other folders of
# one Windows in the build folder the same way. WINEARCH is exported, so a
# prefix that Wine makes is of that kind and programs run in the right one.
use_windows() {
    case $1 in
    win32) WINDOWS_SUFFIX= ;;
    win64) WINDOWS_SUFFIX=64 ;;
    *)
        echo "no Windows $1: win32 or win64" >&2
        return 1
        ;;
    esac
    export WINEARCH=$1 WINEPREFIX=$BUILD/wineprefix$WINDOWS_SUFFIX
}
# 32-bit Windows unless WINEARCH says otherwise (WINEARCH=win64 scripts/demo).
use_windows "${WINEARCH:-win32}"

source "$ROOT/scripts/tracker-layout.sh"

install_missing() {
    local need=()
    command -v i686-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-i686)
    command -v cmake >/dev/null || need+=(cmake)
    command -v wine >/dev/null || need+=(wine)
    dpkg -s wine32:i386 >/dev/null 2>&1 || need+=(wine32:i386)
    # 64-bit Windows; its loader is not on PATH, so ask the package manager.
    dpkg -s wine64 >/dev/null 2>&1 || need+=(wine64)
    command -v xvfb-run >/dev/null || need+=(xvfb)
    command -v chmcmd >/dev/null || need+=(fp-utils)
    [ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
    command -v import >/dev/null || need+=(imagemagick)
    # The installer package: wixl builds it, msitools' msibuild completes it
    # and msiinfo and msiextract read it back.
    command -v wixl >/dev/null || need+=(wixl)
    command -v msibuild >/dev/null || need+=(msitools)
    # Wine's own fonts: the title bar's buttons in screenshots need them.
    [ -f /usr/share/wine/fonts/marlett.ttf ] || need+=(fonts-wine)
    [ ${#need[@]} -eq 0 ] && return 0
    log "installing: ${need[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages (${need[*]}): run this as root once" >&2
        exit 1
    fi
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
}

# Arguments go to CMake, e.g. -DVANTOREL_VERSION=2.0.1.0.
configure_build() {
    cmake -S "$ROOT" -B "$BUILD" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/i686-w64-mingw32.cmake" \
        -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}

build_all() {
    log "configuring and building in $BUILD"
    configure_build
    cmake --build "$BUILD" -j "$(nproc)" -- --no-print-directory >/dev/null
}

# The plug-in's version in the configured build folder.
build_version() {
    sed -n 's/^VANTOREL_VERSION:STRING=//p' "$BUILD/CMakeCache.txt"
}

# The installer's test installs a package of the next version over this
# build's. It is built from the same sources in a folder of its own, once
# for both Windows, and one build at a time runs in the build folder and in
# that one (BUILD_LOCK).
NEXT_BUILD=$BUILD/installer-test/next
BUILD_LOCK=$BUILD/installer-test-build.lock
next_version() {
    local major minor build revision
    IFS=. read -r major minor build revision <<<"$1"
    echo "$major.$minor.$((build + 1)).$revision"
}
# build_next_package VERSION: builds the package of the version after
# VERSION, when it is out of date, and prints its path.
build_next_package() {
    BUILD=$NEXT_BUILD flock "$BUILD_LOCK" "$ROOT/scripts/package" -DVANTOREL_VERSION="$(next_version "$1")" |
        tail -n 1
}

# The prefix is made once per build folder and Windows (see use_windows), and
# again when it is of the other kind: one made without WINEARCH is 64-bit
# wherever wine64 is installed. Wine's null display driver lets dialogs run
# without an X server.
prepare_prefix() {
    if [ ! -f "$WINEPREFIX/.vantorel-ready" ] || ! grep -qx "#arch=$WINEARCH" "$WINEPREFIX/system.reg"; then
        log "creating Wine prefix $WINEPREFIX ($WINEARCH)"
        rm -rf "$WINEPREFIX"
        new_prefix
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.vantorel-ready"
    fi
    install_tracker_layout
}

# copy_prefix COUNT: the prefix and COUNT-1 copies of it beside it
# (WINEPREFIX-1, ...), for ctest's resource "prefix": tests that take a
# prefix to themselves then run side by side (tests/wine-in-prefix). The
# copies are made anew from the prepared prefix, whose server has ended so
# that its registry is in its files, and hold nothing of an earlier run.
copy_prefix() {
    local id
    for ((id = 1; id < $1; id++)); do
        rm -rf "$WINEPREFIX-$id"
        cp -a "$WINEPREFIX" "$WINEPREFIX-$id"
    done
}

# prefix_copies COUNT: the paths of the prefix and its copies, a line each.
prefix_copies() {
    local id
    echo "$WINEPREFIX"
    for ((id = 1; id < $1; id++)); do
        echo "$WINEPREFIX-$id"
    done
}

# A fresh prefix at WINEPREFIX of the kind WINEARCH names, on the null display
# driver.
new_prefix() {
    wineboot -i >/dev/null 2>&1 || true
    [ -d "$WINEPREFIX/drive_c/windows" ] || { echo "Wine made no prefix in $WINEPREFIX" >&2; return 1; }
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
}

# True when the prefix is a 64-bit Windows.
prefix_is_64_bit() {
    [ -d "$WINEPREFIX/drive_c/windows/syswow64" ]
}

# A persistent wineserver with its helpers started detached keeps ctest from
# waiting on Wine's lingering helper processes.
start_wine() {
    wineserver -p
    wine wineboot >/dev/null 2>&1 || true
}

# The pids of Wine's processes and server in the prefix: programs whose
# environment names it and whose executable is Wine's (not the scripts and
# ctest that name it too).
prefix_processes() {
    local proc exe
    for proc in /proc/[0-9]*; do
        exe=$(readlink "$proc/exe" 2>/dev/null) || continue
        case $exe in
        */wine/* | */wine | */wineserver*) ;;
        *) continue ;;
        esac
        tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "${proc#/proc/}"
    done
    return 0
}

# The pid of the prefix's server, or nothing.
prefix_server() {
    local pid
    for pid in $(prefix_processes); do
        case $(readlink "/proc/$pid/exe" 2>/dev/null) in
        */wineserver*) echo "$pid" ;;
        esac
    done
}

# Ends the prefix's server and its programs. Programs whose server has died
# (Wine's server can crash under load) wait for it for ever, and nothing else
# ends them: they are killed here.
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    local orphans
    orphans=$(prefix_processes)
    if [ -n "$orphans" ]; then
        log "killing Wine programs of $WINEPREFIX left without a server: $(echo $orphans)"
        kill -9 $orphans 2>/dev/null || true
    fi
}
