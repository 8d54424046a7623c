#!/bin/sh
# Runs a command beside a private PulseAudio daemon whose only output is a null sink, "korva_null", in a
# throwaway HOME and runtime dir: no sound card, session bus, user configuration or running sound server
# is reached. The command finds the daemon in PULSE_SERVER (and KORVA_TEST_SOUND_SERVER); without
# pulseaudio it runs with KORVA_TEST_SOUND_SERVER_MISSING set to the reason, for the test to skip.
set -eu
if ! command -v pulseaudio >/dev/null 2>&1; then
    export KORVA_TEST_SOUND_SERVER_MISSING="pulseaudio is not installed (scripts/setup installs it)"
    exec "$@"
fi
home=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export PULSE_RUNTIME_PATH="$home/run/pulse" PULSE_STATE_PATH="$home/state"
# Nothing of the session that started the tests: its bus, its display, its sound server.
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY PULSE_SERVER PULSE_SINK PULSE_SOURCE PULSE_COOKIE \
    PULSE_CLIENTCONFIG
mkdir -p "$PULSE_RUNTIME_PATH" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$PULSE_STATE_PATH"
chmod 700 "$XDG_RUNTIME_DIR" "$PULSE_RUNTIME_PATH"
socket="$PULSE_RUNTIME_PATH/native"
# -n: none of the system's default.pa (no hardware detection); only this script's modules.
cat >"$home/server.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$socket
load-module module-null-sink sink_name=korva_null rate=48000 channels=2 sink_properties=device.description=Korva-null
set-default-sink korva_null
set-default-source korva_null.monitor
PA
# As root (CI) pulseaudio warns that it is meant for a user session and runs all the same; --system
# would want the "pulse" user and the system bus. No real-time scheduling, no exit when idle, but never
# more than ten minutes, should this script be killed before it can stop the daemon.
timeout 600 pulseaudio -n -F "$home/server.pa" --daemonize=no --use-pid-file=no --exit-idle-time=-1 \
    --realtime=no --high-priority=no --log-level=warning --log-target="file:$home/pulseaudio.log" &
pid=$!
tries=0
until pactl --server="unix:$socket" info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "with_sound_server: pulseaudio did not start:" >&2
        cat "$home/pulseaudio.log" >&2 2>/dev/null || true
        exit 1
    fi
    sleep 0.1
done
export PULSE_SERVER="unix:$socket" KORVA_TEST_SOUND_SERVER="unix:$socket"
status=0
"$@" || status=$?
exit "$status"
