#!/usr/bin/env python3
"""A local event store for the game's analytics and the simulator's games: Debian's
clickhouse-server started in a folder of its own, without a service manager.

    scripts/event-store.py start DIR [--http-port 8123] [--tcp-port 9000]
    scripts/event-store.py stop DIR
    scripts/event-store.py sql DIR "SELECT ..."         # prints the answer (TabSeparated)

`start` writes a small configuration into DIR (ports, data and temporary folders, listening on
127.0.0.1 only, Debian's users.xml plus the game's insert user from docs/operating.md), starts
the server in the background, waits until it answers and creates the tables of
docs/operating.md. `stop` ends the server started in DIR. The tests use the same functions.
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import time
import urllib.parse
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OPERATING = os.path.join(ROOT, "docs", "operating.md")
SERVER = "/usr/sbin/clickhouse-server"
DEBIAN_USERS = "/etc/clickhouse-server/users.xml"


def documented_blocks(kind):
    """The fenced blocks of docs/operating.md marked `<!-- KIND: name -->`, by name."""
    with open(OPERATING, encoding="utf-8") as doc:
        text = doc.read()
    pattern = re.compile(r"<!-- " + kind + r": ([\w-]+) -->\s*```\w*\n(.*?)```", re.S)
    return {name: body.strip() for name, body in pattern.findall(text)}


def config_text(folder, http_port, tcp_port):
    return f"""<?xml version="1.0"?>
<yandex>
  <logger>
    <level>warning</level>
    <log>{folder}/log/server.log</log>
    <errorlog>{folder}/log/error.log</errorlog>
    <console>0</console>
  </logger>
  <http_port>{http_port}</http_port>
  <tcp_port>{tcp_port}</tcp_port>
  <listen_host>127.0.0.1</listen_host>
  <path>{folder}/data/</path>
  <tmp_path>{folder}/tmp/</tmp_path>
  <users_config>{folder}/users.xml</users_config>
  <default_profile>default</default_profile>
  <default_database>default</default_database>
  <mark_cache_size>5368709120</mark_cache_size>
</yandex>
"""


def query(http_port, sql, data=None, user=None, timeout=30):
    params = {"query": sql}
    if user:
        params["user"] = user
    url = f"http://127.0.0.1:{http_port}/?" + urllib.parse.urlencode(params)
    request = urllib.request.Request(url, data=data if data is not None else b"", method="POST")
    with urllib.request.urlopen(request, timeout=timeout) as answer:
        return answer.read().decode("utf-8")


def start(folder, http_port, tcp_port, schema=True):
    folder = os.path.abspath(folder)
    for sub in ("log", "data", "tmp", "users.d"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    with open(os.path.join(folder, "config.xml"), "w") as out:
        out.write(config_text(folder, http_port, tcp_port))
    with open(DEBIAN_USERS) as source, open(os.path.join(folder, "users.xml"), "w") as out:
        out.write(source.read())
    with open(os.path.join(folder, "users.d", "game.xml"), "w") as out:
        out.write(documented_blocks("xml")["game-user"] + "\n")
    with open(os.path.join(folder, "log", "console.txt"), "ab") as log:
        process = subprocess.Popen([SERVER, "--config-file=" + os.path.join(folder, "config.xml")],
                                   stdout=log, stderr=log, stdin=subprocess.DEVNULL, cwd=folder,
                                   start_new_session=True)
    with open(os.path.join(folder, "server.pid"), "w") as out:
        out.write(str(process.pid))
    deadline = time.monotonic() + 30
    while True:
        if process.poll() is not None:
            raise RuntimeError(f"clickhouse-server ended at start (see {folder}/log)")
        try:
            if query(http_port, "SELECT 1", timeout=2).strip() == "1":
                break
        except OSError:
            pass
        if time.monotonic() > deadline:
            raise RuntimeError("clickhouse-server did not answer within 30 s")
        time.sleep(0.05)
    if schema:
        for statement in documented_blocks("sql")["schema"].split(";"):
            if statement.strip():
                query(http_port, statement.strip())
    return process


def stop(folder):
    path = os.path.join(os.path.abspath(folder), "server.pid")
    if not os.path.exists(path):
        return
    with open(path) as pid_file:
        pid = int(pid_file.read())
    try:
        os.kill(pid, signal.SIGTERM)
        for _ in range(200):
            os.kill(pid, 0)
            time.sleep(0.05)
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    except PermissionError:
        pass
    os.remove(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    s = sub.add_parser("start")
    s.add_argument("folder")
    s.add_argument("--http-port", type=int, default=8123)
    s.add_argument("--tcp-port", type=int, default=9000)
    t = sub.add_parser("stop")
    t.add_argument("folder")
    q = sub.add_parser("sql")
    q.add_argument("folder")
    q.add_argument("statement")
    q.add_argument("--http-port", type=int, default=8123)
    args = parser.parse_args()
    if args.command == "start":
        start(args.folder, args.http_port, args.tcp_port)
        print(f"event store on http://127.0.0.1:{args.http_port}/ (data in {os.path.abspath(args.folder)})")
    elif args.command == "stop":
        stop(args.folder)
    else:
        sys.stdout.write(query(args.http_port, args.statement))


if __name__ == "__main__":
    main()
