# Shared by scripts/demo, scripts/test and scripts/bench: installs what is
# missing, builds, and prepares the Wine prefix that the build owns.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
OUT=$BUILD/out
export WINEPREFIX=$BUILD/wineprefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

log() { printf '== %s\n' "$*" >&2; }

source "$ROOT/scripts/tracker-layout.sh"

install_missing() {
    local need=()
    command -v i686-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-i686)
    command -v cmake >/dev/null || need+=(cmake)
    command -v wine >/dev/null || need+=(wine)
    dpkg -s wine32:i386 >/dev/null 2>&1 || need+=(wine32:i386)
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

# The prefix is made once per build folder; Wine's null display driver lets
# dialogs run without an X server.
prepare_prefix() {
    if [ ! -f "$WINEPREFIX/.vantorel-ready" ]; then
        log "creating Wine prefix $WINEPREFIX"
        rm -rf "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1 || true
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.vantorel-ready"
    fi
    install_tracker_layout
}

# A persistent wineserver with its helpers started detached keeps ctest from
# waiting on Wine's lingering helper processes.
start_wine() {
    wineserver -p
    wine wineboot >/dev/null 2>&1 || true
}

stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
