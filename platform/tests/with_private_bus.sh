#!/bin/sh
# Runs a command inside a private D-Bus session bus, in a throwaway HOME and runtime dir, with no route
# to this machine's buses: the command finds the private bus's address in KORVA_TEST_PRIVATE_BUS and
# plays the services it needs on it, the system bus's too.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$home/no-system-bus"
unset DBUS_SESSION_BUS_ADDRESS
exec dbus-run-session -- sh -c 'KORVA_TEST_PRIVATE_BUS="$DBUS_SESSION_BUS_ADDRESS" exec "$@"' sh "$@"
