#!/bin/sh
# Runs a test program inside a network namespace of its own, where loopback is the only
# interface and carries the multicast routes: what the test announces reaches nobody else.
# Usage: in_net_namespace.sh PROGRAM [ARGUMENTS...]
set -eu
exec unshare --net --map-root-user sh -c '
  ip link set lo up && ip route add 224.0.0.0/4 dev lo
  # A fresh namespace holds loopback alone; anything else and nothing is sent.
  interfaces=$(ip -o link show | cut -d: -f2 | tr -d " ")
  if [ "$interfaces" != "lo" ]; then
    echo "in_net_namespace: not a fresh network namespace: $interfaces" >&2
    exit 1
  fi
  exec "$@"' in_net_namespace "$@"
