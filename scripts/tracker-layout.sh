# Sourced by lib.sh. Installs in the build's Wine prefix what the plug-in's
# About box reads, as the host and the tracker's installer would leave it:
# the host's install directory in the registry (the build's out folder, where
# TKSU.dll and ZeDezIRU.dll are) and the tracker's driver package in the
# system's drivers folder. On 64-bit Windows the drivers are in the native
# system32\drivers, and the host's key is in the registry's 32-bit view,
# where the 32-bit host's installer writes it and the 32-bit host and
# plug-in read it. Runs on every call, so a rebuilt package is the one
# installed.

install_tracker_layout() {
    local drivers="$WINEPREFIX/drive_c/windows/system32/drivers"
    if [ ! -d "$OUT/drivers" ]; then
        echo "no driver package in $OUT/drivers: build first" >&2
        return 1
    fi
    mkdir -p "$drivers"
    cp -p "$OUT"/drivers/* "$drivers"/

    # One regedit run instead of a reg.exe run per value; .reg text doubles
    # its backslashes. The 32-bit regedit writes to the 32-bit view.
    local install reg regedit=regedit
    if prefix_is_64_bit; then
        regedit='C:\windows\syswow64\regedit.exe'
    fi
    install="$(winepath -w "$OUT" 2>/dev/null)\\"
    # In the prefix's own folder: prefixes of both Windows are laid out at once.
    reg="$WINEPREFIX/tracker-layout.reg"
    {
        printf 'REGEDIT4\r\n\r\n'
        printf '[HKEY_LOCAL_MACHINE\\Software\\McNeel\\Rhinoceros\\4.0]\r\n'
        printf '"MostRecent"="4.0"\r\n\r\n'
        printf '[HKEY_LOCAL_MACHINE\\Software\\McNeel\\Rhinoceros\\4.0\\4.0\\Install]\r\n'
        printf '"Path"="%s"\r\n' "${install//\\/\\\\}"
    } >"$reg"
    wine "$regedit" /s "$(winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1
    # The values reach the prefix's files when the server ends; later steps
    # also expect no server to be running yet.
    wineserver -w
}
