#!/usr/bin/env bash
# The installer package, walked the way a user walks it, under Wine in a prefix
# of the test's own, made anew on every run, of the Windows that WINEARCH
# names (scripts/lib.sh's use_windows): build/installer-test/wineprefix for
# 32-bit Windows, build/installer-test64/wineprefix for 64-bit Windows, where
# the 32-bit package installs into Program Files (x86) and the registry's
# 32-bit view (WOW6432Node), the places the 32-bit host looks, and into
# neither 64-bit place:
#
#  1. the package's tables (msiinfo) and files (msiextract), so that a broken
#     package fails fast;
#  2. the tracker maker's package first (scripts/tracker-layout.sh); the host
#     then starts with no plug-in to load;
#  3. msiexec /i /qn with a log: its exit code, the files in Program Files, the
#     registration with the host, the entry in Add or remove programs;
#  4. the host without --plugin finds the plug-in in Program Files, loads it,
#     digitizes and tells it that its folder (where its help file lies) is
#     there; the user's profile keeps the hemisphere;
#  5. a package of a higher version, built in a folder of its own by
#     scripts/package (build/installer-test/next, for both Windows),
#     installed over the first: one copy, the new version
#     (read from the installed file's version resource), the profile applied;
#  6. the same version built again (a new product code) replaces it;
#  7. the older package again, silent and with basic UI: refused with its
#     message, nothing changed;
#  8. msiexec /x /qn: every file and registry value that the package wrote is
#     gone, the user's profile under HKEY_CURRENT_USER is still there.
#
# Usage: package-test.sh BUILD_DIR VERSION PACKAGE (ctest gives them).
MAIN_BUILD=$1 VERSION=$2 PACKAGE=$3
BUILD=$MAIN_BUILD
# ROOT, OUT, Wine's settings, start_wine, stop_wine, install_tracker_layout.
source "$(dirname "$0")/../../scripts/lib.sh"

WORK=$BUILD/installer-test$WINDOWS_SUFFIX
export WINEPREFIX=$WORK/wineprefix
# What a 32-bit package's folder and HKEY_LOCAL_MACHINE\Software are on this
# Windows. On 64-bit Windows the registry is read in its native view
# (REG_VIEW), where the 32-bit view is the key WOW6432Node: so the checks
# name the place, not only what a 32-bit program happens to see.
if [ "$WINEARCH" = win64 ]; then
    PROGRAM_FILES_NAME='Program Files (x86)'
    MACHINE_SOFTWARE='HKLM\Software\WOW6432Node'
    REG_VIEW=(/reg:64)
else
    PROGRAM_FILES_NAME='Program Files'
    MACHINE_SOFTWARE='HKLM\Software'
    REG_VIEW=()
fi
PROGRAM_FILES="$WINEPREFIX/drive_c/$PROGRAM_FILES_NAME"
INSTALL_DIR="$PROGRAM_FILES/Vantorel Digitizer"
INSTALLED_FOLDER="C:\\$PROGRAM_FILES_NAME\\Vantorel Digitizer\\"
INSTALLED_PLUGIN="${INSTALLED_FOLDER}Digitize_Vantorel.rhp"
# The host's name for its key, and the key as reg.exe reaches it.
PLUGINS_KEY='Software\HostStandIn\Plug-ins'
MACHINE_PLUGINS_KEY="$MACHINE_SOFTWARE\\HostStandIn\\Plug-ins"
UNINSTALL_KEY="$MACHINE_SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
# The title that Wine's Windows Installer gives the message box of a failed
# launch condition.
REFUSAL_TITLE='Install Failed'

step() { printf '\n== %s\n' "$*"; }
ok() { printf 'ok: %s\n' "$*"; }
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}
# The file's content on the console, to tell why a step failed.
show() { [ -f "$1" ] && sed 's/^/    | /' "$1" >&2 || true; }
winpath() { winepath -w "$1" 2>/dev/null; }

# --- The package's tables ---------------------------------------------------

# Rows of a table, tab-separated, without the three header lines.
table() { msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4; }
property() { table "$1" Property | awk -F '\t' -v name="$2" '$1 == name { print $2 }'; }

# check_package PACKAGE VERSION OUT_DIR: what the package holds and does, and
# that its files are the ones built in OUT_DIR.
check_package() {
    local msi=$1 version=$2 out=$3 rows
    [ -f "$msi" ] || fail "no package $msi"
    [ "$(property "$msi" ProductVersion)" = "$version" ] ||
        fail "$msi: ProductVersion is $(property "$msi" ProductVersion), not $version"
    [ "$(property "$msi" ALLUSERS)" = 1 ] || fail "$msi: not a per-machine package (ALLUSERS)"
    [ -n "$(property "$msi" UpgradeCode)" ] || fail "$msi: no UpgradeCode"

    # Two files, nothing of the tracker's: the plug-in with its version, its help.
    rows=$(table "$msi" File | awk -F '\t' '{ print $3 "|" $5 }' | sort)
    [ "$rows" = "Digitize_Vantorel.rhp|$version"$'\n'"Vantorel_Digitizer.chm|" ] ||
        fail "$msi: File table holds"$'\n'"$rows"
    table "$msi" Directory | grep -qx $'INSTALLDIR\tProgramFilesFolder\tVantorel Digitizer' ||
        fail "$msi: the install folder is not Program Files\\Vantorel Digitizer"
    [ "$(table "$msi" Component | awk -F '\t' '{ print $3 }' | sort -u)" = INSTALLDIR ] ||
        fail "$msi: a component outside the install folder"

    # The registration: HKLM (2), the plug-in's key, its name, file and load mode.
    rows=$(table "$msi" Registry | awk -F '\t' '{ print $2 "|" $3 "|" $4 "|" $5 }' | sort)
    local key
    key=$(table "$msi" Registry | awk -F '\t' 'NR == 1 { print $3 }')
    [[ $key =~ ^Software\\HostStandIn\\Plug-ins\\\{[0-9A-F-]{36}\}$ ]] ||
        fail "$msi: registry key $key is not a plug-in's key of the host"
    [ "$rows" = "2|$key|FileName|[#PlugInFile]"$'\n'"2|$key|LoadMode|#2"$'\n'"2|$key|Name|Vantorel Digitizer" ] ||
        fail "$msi: Registry table holds"$'\n'"$rows"
    PLUGIN_UUID=${key##*\\}

    # Upgrades: older versions removed, the same version replaced, newer ones
    # detected only, and then refused by a launch condition.
    local code
    code=$(property "$msi" UpgradeCode)
    rows=$(table "$msi" Upgrade | awk -F '\t' '{ print $1 "|" $2 "|" $3 "|" $5 "|" $7 }' | sort -t '|' -k5)
    [ "$rows" = "$code|$version||2|WIX_DOWNGRADE_DETECTED"$'\n'"$code|$version|$version|768|WIX_SAME_VERSION_UPGRADE_DETECTED"$'\n'"$code||$version|1|WIX_UPGRADE_DETECTED" ] ||
        fail "$msi: Upgrade table holds"$'\n'"$rows"
    table "$msi" LaunchCondition | grep -q $'^NOT WIX_DOWNGRADE_DETECTED\tA newer version of' ||
        fail "$msi: no launch condition refuses a downgrade"
    table "$msi" LaunchCondition | grep -q $'^Installed OR VersionNT >= 600\t\[ProductName\] needs Windows Vista or later' ||
        fail "$msi: no launch condition refuses a Windows older than Vista"
    local sequence
    sequence=$(table "$msi" InstallExecuteSequence | awk -F '\t' '{ print $3, $1 }' | sort -n | awk '{ print $2 }' |
        grep -x -e FindRelatedProducts -e LaunchConditions -e InstallValidate -e RemoveExistingProducts \
            -e InstallInitialize | tr '\n' ' ')
    [ "$sequence" = "FindRelatedProducts LaunchConditions InstallValidate RemoveExistingProducts InstallInitialize " ] ||
        fail "$msi: the older version is not removed first: $sequence"

    # The files in its cabinet are the ones built.
    local extracted=$WORK/extracted
    rm -rf "$extracted"
    mkdir -p "$extracted"
    (cd "$extracted" && msiextract "$msi" >/dev/null) || fail "$msi: msiextract failed"
    [ "$(cd "$extracted" && find . -type f | sort)" = "./Program Files/Vantorel Digitizer/Digitize_Vantorel.rhp"$'\n'"./Program Files/Vantorel Digitizer/Vantorel_Digitizer.chm" ] ||
        fail "$msi: the cabinet holds $(cd "$extracted" && find . -type f)"
    for file in Digitize_Vantorel.rhp Vantorel_Digitizer.chm; do
        cmp -s "$extracted/Program Files/Vantorel Digitizer/$file" "$out/$file" ||
            fail "$msi: its $file is not the one built in $out"
    done
    ok "$(basename "$msi"): tables and files"
}

# --- Windows side -----------------------------------------------------------

# run_msiexec NAME [--answer-box TITLE] ARGUMENT...: msiexec with a verbose log
# in $WORK/NAME.log; MSI_EXIT is its whole exit code, MSI_BOX the message box
# that was answered.
run_msiexec() {
    local name=$1
    shift
    local answer=()
    if [ "$1" = --answer-box ]; then
        answer=(--answer-box "$2")
        shift 2
    fi
    local log=$WORK/$name.log out=$WORK/$name.out
    rm -f "$log"
    wine "$OUT/InstallCheck.exe" run "${answer[@]}" msiexec "$@" /l*v "$(winpath "$log")" \
        </dev/null 2>&1 | tr -d '\r' >"$out" || true
    MSI_EXIT=$(sed -n 's/^exit code //p' "$out")
    MSI_BOX=$(sed -n 's/^message box: //p' "$out")
    [ -n "$MSI_EXIT" ] || { show "$out"; fail "msiexec $* did not finish"; }
    [ -s "$log" ] || fail "msiexec $* wrote no log"
}

# run_host NAME: HostApp.exe without --plugin, as the host starts; its output
# in $WORK/NAME.out, its exit code in HOST_EXIT.
run_host() {
    local out=$WORK/$1.out
    set +e
    wine "$OUT/HostApp.exe" --traces --seconds 30 </dev/null 2>&1 | tr -d '\r' >"$out"
    HOST_EXIT=${PIPESTATUS[0]}
    set -e
}

# Values of a registry key as NAME|TYPE|DATA lines in the order of their
# names; nothing when it is absent.
reg_values() {
    { wine reg query "$1" "${REG_VIEW[@]}" </dev/null 2>/dev/null || true; } | tr -d '\r' |
        awk 'NF >= 2 && $1 !~ /^HKEY_/ { name = $1; type = $2; $1 = ""; $2 = "";
             sub(/^  */, ""); print name "|" type "|" $0 }' | sort
}
reg_exists() { wine reg query "$1" "${REG_VIEW[@]}" </dev/null >/dev/null 2>&1; }

# The entries of Add or remove programs named Vantorel Digitizer, one
# "KEY|DisplayVersion|InstallLocation" line each.
arp_entries() {
    { wine reg query "$UNINSTALL_KEY" /s "${REG_VIEW[@]}" </dev/null 2>/dev/null || true; } | tr -d '\r' | awk '
        /^HKEY_/ { if (name == "Vantorel Digitizer") print key "|" version "|" location
                   key = $0; sub(/.*\\/, "", key); name = version = location = ""; next }
        $1 == "DisplayName" { $1 = $2 = ""; sub(/^  */, ""); name = $0 }
        $1 == "DisplayVersion" { version = $3 }
        $1 == "InstallLocation" { $1 = $2 = ""; sub(/^  */, ""); location = $0 }
        END { if (name == "Vantorel Digitizer") print key "|" version "|" location }'
}

# check_installed VERSION OUT_DIR PRODUCT_CODE: the plug-in of that version and
# its help in Program Files, registered with the host, listed once in Add or
# remove programs under that product code.
check_installed() {
    local version=$1 out=$2 product_code=$3
    [ "$(cd "$PROGRAM_FILES" && ls -d Vantorel* 2>/dev/null)" = "Vantorel Digitizer" ] ||
        fail "$PROGRAM_FILES_NAME holds $(cd "$PROGRAM_FILES" && ls -d Vantorel*)"
    [ "$(ls "$INSTALL_DIR" | tr '\n' ' ')" = "Digitize_Vantorel.rhp Vantorel_Digitizer.chm " ] ||
        fail "the install folder holds $(ls "$INSTALL_DIR")"
    for file in Digitize_Vantorel.rhp Vantorel_Digitizer.chm; do
        cmp -s "$INSTALL_DIR/$file" "$out/$file" || fail "the installed $file is not the one of $out"
    done
    local resource
    resource=$(wine "$OUT/InstallCheck.exe" version "$INSTALLED_PLUGIN" </dev/null 2>&1 | tr -d '\r')
    [ "$resource" = "fixed $version"$'\n'"FileVersion $version"$'\n'"ProductVersion $version" ] ||
        fail "the installed plug-in's version resource reads"$'\n'"$resource"

    local values
    values=$(reg_values "$MACHINE_PLUGINS_KEY\\$PLUGIN_UUID")
    [ "$values" = "FileName|REG_SZ|$INSTALLED_PLUGIN"$'\n'"LoadMode|REG_DWORD|0x2"$'\n'"Name|REG_SZ|Vantorel Digitizer" ] ||
        fail "the registration with the host reads"$'\n'"$values"
    [ "$(reg_values "$MACHINE_PLUGINS_KEY" | wc -l)" = 0 ] || fail "values beside the plug-ins' keys"
    if [ "$WINEARCH" = win64 ]; then
        [ ! -e "$WINEPREFIX/drive_c/Program Files/Vantorel Digitizer" ] ||
            fail "the 32-bit package wrote into the 64-bit Program Files"
        ! reg_exists 'HKLM\Software\HostStandIn' ||
            fail "the 32-bit package wrote into the registry's 64-bit view"
    fi

    local entries
    entries=$(arp_entries)
    [ "$(printf '%s\n' "$entries" | grep -c .)" = 1 ] ||
        fail "Add or remove programs lists"$'\n'"$entries"
    [[ $entries == *"|$version|$INSTALLED_FOLDER" ]] ||
        fail "Add or remove programs lists $entries, not version $version in $INSTALLED_FOLDER"
    local arp_key=${entries%%|*}
    [ "$arp_key" = "$product_code" ] || fail "Add or remove programs lists $arp_key, not $product_code"
    ok "version $version installed: two files in $PROGRAM_FILES_NAME, registered under $MACHINE_PLUGINS_KEY, listed once"
}

# install_package NAME PACKAGE VERSION OUT_DIR PRODUCT_CODE: msiexec /i
# quietly, which must succeed and leave that version installed under that
# product code.
install_package() {
    run_msiexec "$1" /i "$(winpath "$2")" /qn
    [ "$MSI_EXIT" = 0 ] || { tail -40 "$WORK/$1.log" >&2; fail "msiexec /i exited with $MSI_EXIT"; }
    ok "msiexec exited with 0, log $WORK/$1.log"
    check_installed "$3" "$4" "$5"
}

# check_unchanged VERSION OUT_DIR PRODUCT_CODE: after a refused installation,
# the same files, registration and entry as before, and the user's profile
# as in PROFILE.
check_unchanged() {
    check_installed "$1" "$2" "$3"
    [ "$(reg_values "$PROFILE_KEY")" = "$PROFILE" ] || fail "the user's profile changed"
}

# check_session NAME: the host found the installed plug-in, loaded it from
# Program Files, digitized without losing a frame and told the plug-in its
# folder there.
check_session() {
    local out=$WORK/$1.out
    [ "$HOST_EXIT" = 0 ] || { show "$out"; fail "HostApp exited with $HOST_EXIT"; }
    local expected
    for expected in \
        "Host: registered plug-in Vantorel Digitizer $PLUGIN_UUID: $INSTALLED_PLUGIN" \
        "Host: loading $INSTALLED_PLUGIN" \
        "Host: loaded Vantorel Digitizer" \
        "Host: told the plug-in its folder: $INSTALLED_FOLDER" \
        "Host: unloaded Vantorel Digitizer"; do
        grep -qxF "$expected" "$out" || { show "$out"; fail "HostApp did not print: $expected"; }
    done
    if grep -q -e '^Host: error' -e '^Host: warning' -e 'cannot be loaded' "$out"; then
        show "$out"
        fail "HostApp reported a problem"
    fi
    local summary
    summary=$(grep '^Summary: ' "$out") || { show "$out"; fail "HostApp printed no summary"; }
    [[ $summary =~ points\ picked\ ([0-9]+),\ frames\ lost\ 0\; ]] && [ "${BASH_REMATCH[1]}" -gt 0 ] ||
        { show "$out"; fail "no points picked or frames lost: $summary"; }
    ok "the host loaded the plug-in from $PROGRAM_FILES_NAME: ${summary#Summary: }"
}

# snapshot NAME: the registry's keys and the prefix's files, with the
# wineserver ended so that the registry is on disk.
snapshot() {
    stop_wine
    local hive
    for hive in system user; do
        sed -n 's/^\[\(.*\)\] [0-9]*$/\1/p' "$WINEPREFIX/$hive.reg" | sort >"$WORK/$1.$hive-keys"
    done
    (cd "$WINEPREFIX/drive_c" && find . | sort) >"$WORK/$1.files"
    start_wine
}

# Keys of a .reg file that hold values, one a line.
keys_with_values() {
    awk '/^\[/ { key = $0; sub(/^\[/, "", key); sub(/\] [0-9]*$/, "", key); next }
         /^(@|")/ && key != "" { print key; key = "" }' "$1" | sort
}

# --- The walk ---------------------------------------------------------------

set -euo pipefail
for tool in wixl msiinfo msiextract msibuild; do
    command -v "$tool" >/dev/null || fail "$tool is missing: apt-get install wixl msitools"
done
mkdir -p "$WORK"
rm -f "$WORK"/*.log "$WORK"/*.out

step "1. The package of version $VERSION"
# What scripts/package does once the build is configured. The walks of both
# Windows may run at once (scripts/test): they build in the build folder and
# in the next version's folder one at a time.
flock "$BUILD_LOCK" cmake --build "$MAIN_BUILD" --target installer_package -- --no-print-directory >/dev/null
check_package "$PACKAGE" "$VERSION" "$OUT"
UPGRADE_CODE=$(property "$PACKAGE" UpgradeCode)
PRODUCT_CODE=$(property "$PACKAGE" ProductCode)

step "2. A fresh Wine prefix with the tracker's package, and the host with nothing installed"
WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
new_prefix
wineserver -w
# The tracker maker's package: drivers, and its libraries in the host's folder.
(BUILD=$WORK && install_tracker_layout)
start_wine
trap stop_wine EXIT
export TKSSIM_SCENARIO
TKSSIM_SCENARIO=$(winpath "$ROOT/scripts/demo-scenario.txt")

run_host host-before
[ "$HOST_EXIT" = 2 ] || { show "$WORK/host-before.out"; fail "HostApp exited with $HOST_EXIT, not 2"; }
grep -qxF "Host: no plug-in given with --plugin, and none registered under HKEY_LOCAL_MACHINE\\$PLUGINS_KEY" \
    "$WORK/host-before.out" || { show "$WORK/host-before.out"; fail "HostApp did not say that nothing is registered"; }
ok "the host starts with nothing to load and says so"
snapshot before

step "3. msiexec /i $(basename "$PACKAGE") /qn"
install_package install-1 "$PACKAGE" "$VERSION" "$OUT" "$PRODUCT_CODE"

step "4. The host finds the installed plug-in"
run_host host-installed
check_session host-installed
grep -qxF 'Host: profile saved: HemisphereX=0 HemisphereY=0 HemisphereZ=1' "$WORK/host-installed.out" ||
    { show "$WORK/host-installed.out"; fail "the hemisphere was not saved in the user's profile"; }
PROFILE_KEY="HKCU\\$PLUGINS_KEY\\$PLUGIN_UUID\\Vantorel Digitizer"
PROFILE=$(reg_values "$PROFILE_KEY")
[ "$(printf '%s\n' "$PROFILE" | grep -c '^Hemisphere[XYZ]|REG_BINARY|')" = 3 ] ||
    fail "the user's profile $PROFILE_KEY holds"$'\n'"$PROFILE"
ok "the user's profile holds the hemisphere"

NEXT=$(next_version "$VERSION")
step "5. A package of version $NEXT, installed over version $VERSION"
# Built once for both Windows: the files are the same. scripts/test builds
# it before the tests start.
NEXT_PACKAGE=$(build_next_package "$VERSION")
check_package "$NEXT_PACKAGE" "$NEXT" "$NEXT_BUILD/out"
[ "$(property "$NEXT_PACKAGE" UpgradeCode)" = "$UPGRADE_CODE" ] || fail "the upgrade code changed"
NEXT_PRODUCT_CODE=$(property "$NEXT_PACKAGE" ProductCode)
[ "$NEXT_PRODUCT_CODE" != "$PRODUCT_CODE" ] || fail "both versions have the product code $PRODUCT_CODE"

install_package install-2 "$NEXT_PACKAGE" "$NEXT" "$NEXT_BUILD/out" "$NEXT_PRODUCT_CODE"
ok "version $VERSION was removed: one copy, version $NEXT"
run_host host-upgraded
check_session host-upgraded
grep -qxF 'Tracker: stored hemisphere applied: SetSHemisphere(1, 0, 0, 1)' "$WORK/host-upgraded.out" ||
    { show "$WORK/host-upgraded.out"; fail "the upgraded plug-in did not apply the stored hemisphere"; }
ok "the upgraded plug-in applied the hemisphere of the user's profile"

step "6. Version $NEXT built again, installed over itself"
# The same files, a package with a product code of its own.
REBUILT_PACKAGE=$WORK/rebuilt/Vantorel_Digitizer-$NEXT.msi
sh "$ROOT/installer/build-msi.sh" "$ROOT/installer/Vantorel_Digitizer.wxs" "$NEXT" \
    "$NEXT_BUILD/out/Digitize_Vantorel.rhp" "$NEXT_BUILD/out/Vantorel_Digitizer.chm" \
    "$WORK/rebuilt/stage" "$REBUILT_PACKAGE"
REBUILT_PRODUCT_CODE=$(property "$REBUILT_PACKAGE" ProductCode)
[ "$REBUILT_PRODUCT_CODE" != "$NEXT_PRODUCT_CODE" ] || fail "the rebuilt package has the same product code"
install_package install-3 "$REBUILT_PACKAGE" "$NEXT" "$NEXT_BUILD/out" "$REBUILT_PRODUCT_CODE"
ok "the rebuilt package replaced the installed one"

step "7. Version $VERSION again over version $NEXT"
PROFILE=$(reg_values "$PROFILE_KEY")
run_msiexec downgrade-quiet /i "$(winpath "$PACKAGE")" /qn
[ "$MSI_EXIT" = 1603 ] || fail "msiexec /i of the older version /qn exited with $MSI_EXIT, not 1603"
check_unchanged "$NEXT" "$NEXT_BUILD/out" "$REBUILT_PRODUCT_CODE"
ok "refused without UI (1603), nothing changed"
run_msiexec downgrade-basic --answer-box "$REFUSAL_TITLE" /i "$(winpath "$PACKAGE")" /qb
[ "$MSI_EXIT" = 1603 ] || fail "msiexec /i of the older version /qb exited with $MSI_EXIT, not 1603"
[ "$MSI_BOX" = "A newer version of Vantorel Digitizer is already installed. This package holds version $VERSION; to install it, first remove the newer version in Add or remove programs." ] ||
    { show "$WORK/downgrade-basic.out"; fail "the refusal said: $MSI_BOX"; }
check_unchanged "$NEXT" "$NEXT_BUILD/out" "$REBUILT_PRODUCT_CODE"
ok "refused with basic UI (1603), nothing changed: $MSI_BOX"

step "8. msiexec /x $(basename "$REBUILT_PACKAGE") /qn"
run_msiexec remove /x "$(winpath "$REBUILT_PACKAGE")" /qn
[ "$MSI_EXIT" = 0 ] || { tail -40 "$WORK/remove.log" >&2; fail "msiexec /x exited with $MSI_EXIT"; }
[ ! -e "$INSTALL_DIR" ] || fail "$INSTALL_DIR is still there: $(ls -A "$INSTALL_DIR")"
! reg_exists "$MACHINE_PLUGINS_KEY\\$PLUGIN_UUID" || fail "the registration with the host is still there"
[ -z "$(arp_entries)" ] || fail "Add or remove programs still lists $(arp_entries)"
[ "$(reg_values "$PROFILE_KEY")" = "$PROFILE" ] || fail "the user's profile changed: $(reg_values "$PROFILE_KEY")"
ok "files, registration and the entry in Add or remove programs are gone; the user's profile is kept"

snapshot after
# No file left outside the ones there before, but for Windows Installer's own
# folder, empty.
leftovers=$(comm -13 "$WORK/before.files" "$WORK/after.files" | grep -vx './windows/Installer' || true)
[ -z "$leftovers" ] || fail "files left behind:"$'\n'"$leftovers"
[ -z "$(ls -A "$WINEPREFIX/drive_c/windows/Installer" 2>/dev/null)" ] ||
    fail "Windows Installer keeps $(ls -A "$WINEPREFIX/drive_c/windows/Installer")"
# No key left in the machine's registry but Windows Installer's own empty
# containers, and no value anywhere in a key that was not there before.
leftovers=$(comm -13 "$WORK/before.system-keys" "$WORK/after.system-keys" |
    grep -v -e '^Software\\\\Classes\\\\Installer\\\\' \
        -e '^Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer\\\\' || true)
[ -z "$leftovers" ] || fail "registry keys left behind:"$'\n'"$leftovers"
for hive in system user; do
    leftovers=$(comm -12 <(keys_with_values "$WINEPREFIX/$hive.reg") \
        <(comm -13 "$WORK/before.$hive-keys" "$WORK/after.$hive-keys") |
        grep -vxF "Software\\\\HostStandIn\\\\Plug-ins\\\\$PLUGIN_UUID\\\\Vantorel Digitizer" || true)
    [ -z "$leftovers" ] || fail "values left behind in $hive.reg under"$'\n'"$leftovers"
done
if grep -qi -e vantorel -e "${PLUGIN_UUID//[\{\}]/}" "$WINEPREFIX/system.reg"; then
    fail "the machine's registry still names the plug-in: $(grep -i -e vantorel -e "${PLUGIN_UUID//[\{\}]/}" "$WINEPREFIX/system.reg")"
fi
ok "no file and no registry value of the package is left; the user's profile is"

printf '\nThe package installs, upgrades, refuses a downgrade and is removed without a trace.\n'
