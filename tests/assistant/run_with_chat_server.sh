#!/usr/bin/env bash
# Runs a test program beside its own loopback chat service (plain HTTP and HTTPS with a throw-away
# self-signed certificate), passing the ports in CHAT_SERVER_PORT and CHAT_SERVER_TLS_PORT.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
shift

source "$here/../e2e/process_cleanup.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-chat-server-XXXXXX")
remove_on_exit "$work"

openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
/usr/bin/python3 "$here/chat_server.py" --port-file "$work/ports" \
  --tls-cert "$work/cert.pem" --tls-key "$work/key.pem" &
server_pid=$!
stop_on_exit "$server_pid"

for _ in $(seq 200); do
  [ -s "$work/ports" ] && break
  kill -0 "$server_pid" 2>/dev/null || { echo "chat server did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/ports" ] || { echo "chat server did not report its port" >&2; exit 1; }
read -r port tls_port < "$work/ports"

CHAT_SERVER_PORT=$port CHAT_SERVER_TLS_PORT=$tls_port run_in_background "$program" "$@"
