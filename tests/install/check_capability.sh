#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's set-up for real boards, done on an install made by scripts/install.sh: the
# program file owned by root and a group, mode 0750, given cap_sys_rawio. A member of the group
# starts it (the loader then runs in secure mode and must still find the port library), and the
# running program holds no capability; someone outside the group cannot start it at all.
#   check_capability.sh <build folder>
# Exits 77 (skipped) where no capability can be set on a file.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=tests/support/configured_hive.sh
. "$source_dir/tests/support/configured_hive.sh"

[ "$(id -u)" -eq 0 ] || skip "setting a file capability needs root (this runs as $(id -un))"
for tool in setcap getcap setpriv; do
    command -v "$tool" >/dev/null || skip "no $tool here (Debian: libcap2-bin, util-linux)"
done

scratch=$(mktemp -d)
pid=
cleanup() {
    # Only this shell's own end cleans up: under load the trap was seen to run in one of its
    # background shells, which took the scratch folder from under the checks still to come.
    [ "$BASHPID" = "$$" ] || return 0
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
chmod 0755 "$scratch"
prefix=$scratch/usr
VORLIX_BUILD="$build" bash "$source_dir/scripts/install.sh" "$prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "install.sh $prefix"; }
program=$prefix/bin/vorlix

# A user and a group that no one else has: the group by number, so the machine's group list
# stays as it is.
user=65534
group=64990
while getent group "$group" >/dev/null; do group=$((group + 1)); done
chown "root:$group" "$program"
chmod 0750 "$program"
setcap cap_sys_rawio+ep "$program" 2>"$scratch/setcap.log" ||
    skip "this file system keeps no file capabilities: $(cat "$scratch/setcap.log")"
getcap "$program" | grep -q 'cap_sys_rawio=ep' || fail "getcap does not show the capability: $(getcap "$program")"

# The user's own folders, and a configuration as the configuration window saves it (emulation
# mode), so the start asks nothing.
home=$scratch/home
mkdir -p "$home"/{config,data,runtime,prefix/drive_c}
chmod 0700 "$home/runtime"
configured_hive "$home/prefix/system.reg"
chown -R "$user:$user" "$home"
# The user's environment; extra_env adds to it.
extra_env=()
user_env() { # the command; takes the place of the calling shell
    exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_RUNTIME_DIR="$home/runtime" VORLIX_HOME="$home/prefix" QT_QPA_PLATFORM=offscreen \
        ${extra_env[@]+"${extra_env[@]}"} "$@"
}
as_user() { # extra setpriv options, then the command; takes the place of the calling shell
    user_env setpriv --reuid="$user" --regid="$user" --inh-caps=-all "$@"
}
# setpriv itself still holds root's capabilities when it starts a program, which would pass over
# the file's mode: a shell of the user starts it instead.
user_starts() { # setpriv's group option, the program, its arguments
    # shellcheck disable=SC2016 # the user's shell expands it
    as_user "$1" /bin/sh -c 'exec "$0" "$@"' "${@:2}"
}

# Outside the group: the file cannot be started.
rc=0
(user_starts --clear-groups "$program") >"$scratch/outsider.log" 2>&1 || rc=$?
[ "$rc" = 126 ] || fail "a user outside the group started the program (exit $rc): $(cat "$scratch/outsider.log")"

# A member of the group: the program starts, takes the ports, drops the capability and runs. The
# background shell becomes the program, so $pid is the program's.
user_starts --groups="$group" "$program" 2>"$scratch/journal.txt" &
pid=$!
if ! wait_for_start "$pid" "$scratch/journal.txt"; then
    rc=0
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" || rc=$?
    pid=
    fail "the program did not start (exit $rc): $(cat "$scratch/journal.txt")"
fi
grep -Eq '^vorlix: port access (taken (for|through)|could not be taken at start)' "$scratch/journal.txt" ||
    fail "the program did not take the ports with the capability: $(cat "$scratch/journal.txt")"
status=$(cat "/proc/$pid/status")
grep -Eq "^Uid:[[:space:]]+${user}[[:space:]]+${user}[[:space:]]+${user}[[:space:]]+${user}\$" <<<"$status" ||
    fail "the program runs as another user: $(grep '^Uid' <<<"$status")"
for set in CapInh CapPrm CapEff CapAmb; do
    grep -Eq "^$set:[[:space:]]+0+\$" <<<"$status" || fail "the running program still holds $(grep "^$set" <<<"$status")"
done
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
pid=
[ "$rc" = 0 ] || fail "SIGTERM ended the program with exit $rc: $(cat "$scratch/journal.txt")"
echo "the installed program with cap_sys_rawio starts for a member of its group with no capability left: ok"

# A plugin of the user's, named in each way Qt takes one, is not loaded by the program that
# holds the ports (nor by a root run): the marker its constructor would write stays absent, the
# process maps no file of it, and the journal says what was ignored. A platform is named as a
# list, the user's first and offscreen after it, so that the program runs once the user's is
# ignored (and, before, ran with the user's plugin loaded).
plugins=$home/plugins
mkdir -p "$plugins"/{platforms,tree/platformthemes,tree/generic}
cp "$build/tests/markerplugins/platforms/libvxmarker.so" "$plugins/platforms/"
for kind in platformthemes generic; do
    cp "$build/tests/markerplugins/$kind/libvxmarker.so" "$plugins/tree/$kind/"
done
chown -R "$user:$user" "$plugins"
marker=$home/plugin-loaded
plugin_refused() { # member|root, what is named, then variables, "--", the program's arguments
    local who=$1 how=$2 vars=()
    shift 2
    while [ "$1" != -- ]; do
        vars+=("$1")
        shift
    done
    shift
    rm -f "$marker"
    extra_env=(VX_PLUGIN_MARKER="$marker" "${vars[@]}")
    if [ "$who" = root ]; then
        user_env "$program" "$@" 2>"$scratch/plugin.txt" &
    else
        user_starts --groups="$group" "$program" "$@" 2>"$scratch/plugin.txt" &
    fi
    pid=$!
    extra_env=()
    wait_for_start "$pid" "$scratch/plugin.txt" ||
        fail "$who, $how: the program did not start: $(cat "$scratch/plugin.txt")"
    local maps
    maps=$(cat "/proc/$pid/maps")
    kill -TERM "$pid"
    wait "$pid" || true
    pid=
    [ ! -e "$marker" ] || fail "$who, $how: the user's plugin was loaded ($(tr '\n' ' ' <"$marker"))"
    ! grep -q libvxmarker <<<"$maps" || fail "$who, $how: the process maps the user's plugin"
    grep -q '^vorlix: ignored ' "$scratch/plugin.txt" ||
        fail "$who, $how: the journal does not say what was ignored: $(cat "$scratch/plugin.txt")"
}
tree=$plugins/tree
plugin_refused member "QT_PLUGIN_PATH and QT_QPA_PLATFORMTHEME" QT_PLUGIN_PATH="$tree" QT_QPA_PLATFORMTHEME=vxmarker --
plugin_refused member "QT_PLUGIN_PATH and -platformtheme" QT_PLUGIN_PATH="$tree" -- -platformtheme vxmarker
plugin_refused member "QT_QPA_PLATFORM_PLUGIN_PATH and QT_QPA_PLATFORM" \
    QT_QPA_PLATFORM_PLUGIN_PATH="$plugins/platforms" QT_QPA_PLATFORM="vxmarker;offscreen" --
plugin_refused member "-platformpluginpath and -platform" -- -platformpluginpath "$plugins/platforms" -platform "vxmarker;offscreen"
plugin_refused member "QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS" QT_PLUGIN_PATH="$tree" QT_QPA_GENERIC_PLUGINS=vxmarker --
plugin_refused member "QT_PLUGIN_PATH and -plugin" QT_PLUGIN_PATH="$tree" -- -plugin vxmarker
plugin_refused root "QT_PLUGIN_PATH and QT_QPA_PLATFORMTHEME" QT_PLUGIN_PATH="$tree" QT_QPA_PLATFORMTHEME=vxmarker --
plugin_refused root "-platformpluginpath and -platform" -- -platformpluginpath "$plugins/platforms" -platform "vxmarker;offscreen"
echo "no plugin of the user's is loaded by the program with cap_sys_rawio or by a root run: ok"
