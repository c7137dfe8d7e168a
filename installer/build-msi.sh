#!/bin/sh
# Builds the installer package from Vantorel_Digitizer.wxs with wixl, then
# completes two entries that wixl (msitools 0.101) cannot write, with msibuild
# from the same tools:
#   - the File table's version of the plug-in: wixl does not read version
#     resources, so the plug-in would count as an unversioned file (and get a
#     hash row instead). The version given is the one its resource was built
#     with (VANTOREL_VERSION);
#   - the same-version upgrade row must include its maximum.
# Usage: build-msi.sh WXS VERSION PLUGIN HELP STAGE OUTPUT
set -eu
wxs=$1 version=$2 plugin=$3 help=$4 stage=$5 output=$6

# wixl finds sources relative to its working folder only.
rm -rf "$stage"
mkdir -p "$stage" "$(dirname "$output")"
cp "$plugin" "$stage/Digitize_Vantorel.rhp"
cp "$help" "$stage/Vantorel_Digitizer.chm"
rm -f "$output"
tmp="$output.tmp"
# wixl only warns about an attribute it does not know, and builds without it:
# any warning fails the build.
(cd "$stage" && wixl --arch x86 -D Version="$version" -o "$tmp" "$wxs" 2>"$stage/wixl.log")
if [ -s "$stage/wixl.log" ]; then
    cat "$stage/wixl.log" >&2
    echo "build-msi.sh: wixl warned about $wxs" >&2
    rm -f "$tmp"
    exit 1
fi

msibuild "$tmp" -q "UPDATE \`File\` SET \`Version\` = '$version' WHERE \`File\` = 'PlugInFile'"
msibuild "$tmp" -q "DELETE FROM \`MsiFileHash\` WHERE \`File_\` = 'PlugInFile'"
# The attributes are part of the row's key: the row is written anew, with 768
# (the minimum and the maximum both included).
code=$(msiinfo export "$tmp" Property | tr -d '\r' | awk -F '\t' '$1 == "UpgradeCode" { print $2 }')
msibuild "$tmp" -q "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_SAME_VERSION_UPGRADE_DETECTED'"
msibuild "$tmp" -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMin\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('$code', '$version', '$version', 768, 'WIX_SAME_VERSION_UPGRADE_DETECTED')"
mv "$tmp" "$output"
