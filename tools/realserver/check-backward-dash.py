#!/usr/bin/env python3
# Checks on the real server that a backward dash as the player sends it
# moves the player backwards, while the classic negative power does nothing.
# "(dash 71 180)" is the text the player renders for a dash of power -50
# (50 / back_dash_rate 0.7, cut to an integer); expected: 71 * 0.7 * 0.006 =
# 0.2982 m backwards in the first cycle, speed 0.1193 after it.
#   tools/realserver/check-backward-dash.py /path/to/rcssserver [port]
# Loopback only; the server gets its own configuration folder and is stopped
# by its process id.
import os, re, signal, socket, subprocess, sys, tempfile, time, glob

SERVER = sys.argv[1]
P = int(sys.argv[2]) if len(sys.argv) > 2 else 23750
D = tempfile.mkdtemp(prefix="backdash-")
env = dict(os.environ, RCSS_CONF_DIR=D)
srv = subprocess.Popen([SERVER, f"server::port={P}", f"server::coach_port={P+1}",
    f"server::olcoach_port={P+2}", "server::coach=true", "server::synch_mode=false",
    "server::game_logging=true", "server::text_logging=true",
    f"server::game_log_dir={D}", f"server::text_log_dir={D}",
    "server::game_log_dated=false", "server::game_log_fixed=true",
    "server::game_log_fixed_name=backdash", "server::player_rand=0"],
    env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=D)
try:
    time.sleep(1.0)
    pl = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); pl.settimeout(2)
    tr = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); tr.settimeout(2)
    def send(s, text, addr): s.sendto(text.encode() + b"\0", addr)
    send(pl, "(init Quellor (version 9))", ("127.0.0.1", P))
    _, paddr = pl.recvfrom(8192)
    send(tr, "(init (version 9))", ("127.0.0.1", P + 1))
    reply, taddr = tr.recvfrom(8192)
    send(tr, "(move (player Quellor 1) 0 0 0 0 0)", taddr)
    send(tr, "(change_mode play_on)", taddr)
    time.sleep(0.3)
    plan = ["(dash -50)"] * 8 + ["(dash 71 180)"] * 8
    sent = []
    while plan:
        data, _ = pl.recvfrom(8192)
        m = re.match(rb"\(sense_body (\d+)", data)
        if not m:
            continue
        cmd = plan.pop(0)
        send(pl, cmd, paddr)
        sent.append((int(m.group(1)), cmd))
    time.sleep(0.5)
finally:
    srv.send_signal(signal.SIGINT); srv.wait(timeout=10)

rcg = glob.glob(os.path.join(D, "*.rcg"))[0]
xs = {}
for line in open(rcg, errors="replace"):
    m = re.match(r"\(show (\d+) .*?\(\(l 1\) \S+ \S+ (\S+) (\S+) (\S+) (\S+) (\S+)", line)
    if m:
        xs[int(m.group(1))] = tuple(float(v) for v in m.group(2, 3, 4, 5, 6))
for t, cmd in sent:
    if t + 1 in xs:
        x, y, vx, vy, body = xs[t + 1]
        print(f"cycle {t:3d} {cmd:15s} -> x {x:8.4f} vx {vx:8.4f} body {body:6.1f}")
back = [xs[t + 1][0] for t, c in sent if c.startswith("(dash 71") and t + 1 in xs]
still = [xs[t + 1][0] for t, c in sent if c == "(dash -50)" and t + 1 in xs]
ok = len(back) > 2 and back[-1] < back[0] - 1.0 and max(still) - min(still) < 1e-6
print("logs in", D)
print("backward dash moves the player backwards:", "yes" if ok else "NO")
sys.exit(0 if ok else 1)
