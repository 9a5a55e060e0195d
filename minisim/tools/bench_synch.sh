#!/usr/bin/env bash
# Times a synchronous match of 2 x 3000 cycles with 22 trivial clients (one dash and (done)
# per cycle each). Run by hand:  minisim/tools/bench_synch.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build}"
server="$build/minisim/minisim"
clients="$build/minisim/minisim_synch_clients"
port=$(( 20000 + RANDOM % 20000 ))
start=$(date +%s.%N)
"$server" --synch --port "$port" --coach-port $(( port + 2 )) --expect 22 --kickoff-wait 1 \
  --synch-timeout 2000 > /tmp/minisim_bench_server.$$ &
server_pid=$!
sleep 0.2
"$clients" "$port" 22
wait "$server_pid"
end=$(date +%s.%N)
cat /tmp/minisim_bench_server.$$
rm -f /tmp/minisim_bench_server.$$
echo "elapsed: $(echo "$end - $start" | bc) s"
