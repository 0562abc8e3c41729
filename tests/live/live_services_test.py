#!/usr/bin/env python3
"""The live services, end to end: the real game executable (headless script runner) against a
real event store (Debian's clickhouse-server, started here on free ports with the tables and the
insert user of docs/operating.md) and a local HTTPS server for the remote configuration (a
certificate made here with openssl, trusted through MERGE_TLS_CA_FILE; documents signed here with
an Ed25519 key made with openssl).

Run by ctest as `live_services`; MERGE_GAME_EXE and MERGE_SOURCE_DIR name the executable and the
source tree. Nothing here waits on a guess: every game run ends by itself and the checks read
what it left in the store, its data folder and its log.
"""
import base64
import http.server
import importlib.util
import json
import os
import signal
import socket
import ssl
import subprocess
import tempfile
import threading
import unittest
import urllib.parse

EXE = os.environ.get("MERGE_GAME_EXE", "build/merge-game")
SOURCE = os.environ.get("MERGE_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
HERE = os.path.join(SOURCE, "tests", "live")

_spec = importlib.util.spec_from_file_location("event_store", os.path.join(SOURCE, "scripts", "event-store.py"))
event_store = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(event_store)

RETURNING = '{"tutorial_complete": 1}\n'


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs)


def game_command(script, data, seed, clock):
    return [EXE, "--headless", "--script", script, "--data-dir", data, "--seed", str(seed), "--clock", clock]


def game_env(**settings):
    env = {k: v for k, v in os.environ.items() if not k.startswith("MERGE_")}
    env.update({"SDL_AUDIODRIVER": "dummy", "MERGE_ADS": "finish"})
    env.update({k: v for k, v in settings.items() if v is not None})
    return env


def play(script, data, seed, clock, cwd, **settings):
    """Runs a script to its end; the run's whole log (standard output and error)."""
    result = subprocess.run(game_command(script, data, seed, clock), cwd=cwd, env=game_env(**settings),
                            capture_output=True, text=True, timeout=120)
    log = result.stdout + result.stderr
    if result.returncode != 0:
        raise AssertionError(f"the game ended with {result.returncode}:\n{log[-3000:]}")
    return log


def local_events(data):
    lines = []
    for name in ("analytics.jsonl.1", "analytics.jsonl"):
        path = os.path.join(data, name)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as log:
                lines += [json.loads(line) for line in log if line.strip()]
    return lines


# ---------------------------------------------------------------------------------------------
# The event store


class EventStore:
    def __init__(self, folder):
        self.folder = folder
        self.http_port = free_port()
        self.process = event_store.start(folder, self.http_port, free_port())

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)

    def sql(self, statement):
        return event_store.query(self.http_port, statement)

    def rows(self, statement):
        return [json.loads(line) for line in self.sql(statement + " FORMAT JSONEachRow").splitlines() if line]

    def insert_url(self, port=None):
        """The address the game posts to: the documented one, on this store's port."""
        url = event_store.documented_blocks("text")["analytics-url"]
        return url.replace("events.example.com:8443", f"127.0.0.1:{port or self.http_port}").replace("https://", "http://")


class HoldingFront:
    """Between the game and the store: passes each batch on to the store, and once `hold` is set,
    keeps the store's answer from the game. `held` is set as soon as such a batch has been read
    (the game is then waiting for the answer and the test kills it), `stored` once the store has
    its rows (the store has the batch, the game never heard)."""

    def __init__(self, store_port):
        self.store_port = store_port
        self.hold = False
        self.held = threading.Event()
        self.stored = threading.Event()
        front = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                body = self.rfile.read(int(self.headers["Content-Length"]))
                holding = front.hold
                if holding:
                    front.held.set()
                target = f"http://127.0.0.1:{front.store_port}{self.path}"
                request = urllib.request.Request(target, data=body, method="POST")
                for name in ("Content-Type", "Content-Encoding"):
                    if self.headers.get(name):
                        request.add_header(name, self.headers[name])
                with urllib.request.urlopen(request, timeout=120) as answer:
                    status, text = answer.status, answer.read()
                if holding:
                    front.stored.set()
                    return  # no answer: the game is killed meanwhile
                self.send_response(status)
                self.send_header("Content-Length", str(len(text)))
                self.end_headers()
                self.wfile.write(text)

            def log_message(self, *args):
                pass

        import urllib.request  # noqa: F401  (used by the handler)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class EventStoreTest(unittest.TestCase):
    # A store of its own for each test (it starts in a fraction of a second), so the documented
    # queries see that test's players only.
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory(prefix="merge-live-")
        self.addCleanup(self.temp.cleanup)
        self.store = EventStore(os.path.join(self.temp.name, "store"))
        self.addCleanup(self.store.stop)

    def folder(self, name):
        path = os.path.join(self.temp.name, self.id().split(".")[-1], name)
        os.makedirs(path, exist_ok=True)
        return path

    def stored(self, sessions, final=True):
        listed = ",".join("'" + s + "'" for s in sorted(sessions))
        return self.store.rows(
            f"SELECT name, param_keys, param_values, session, seq, level, build, device_id "
            f"FROM analytics.events {'FINAL' if final else ''} WHERE session IN ({listed}) ORDER BY session, seq")

    def assertAllArrivedOnce(self, data):
        events = local_events(data)
        self.assertGreater(len(events), 0)
        sessions = {e["session"] for e in events}
        final = self.stored(sessions)
        expected = [(e["name"], list(e["parameters"].keys()), list(e["parameters"].values()), e["session"], e["seq"],
                     e.get("level", "")) for e in sorted(events, key=lambda e: (e["session"], e["seq"]))]
        got = [(r["name"], r["param_keys"], r["param_values"], r["session"], int(r["seq"]), r["level"]) for r in final]
        self.assertEqual(got, expected)
        return events, final

    def test_a_players_first_days_arrive_and_the_documented_queries_answer(self):
        data, work = self.folder("data"), self.folder("work")
        url = self.store.insert_url()
        day1 = play(os.path.join(HERE, "tutorial.txt"), data, 1, "2026-06-01T12:00:00Z", work, MERGE_ANALYTICS_URL=url)
        play(os.path.join(HERE, "next-day.txt"), data, 2, "2026-06-02T12:00:00Z", work, MERGE_ANALYTICS_URL=url)
        self.assertIn("analytics: ", day1)
        events, rows = self.assertAllArrivedOnce(data)
        self.assertEqual(len(self.stored({e["session"] for e in events}, final=False)), len(rows), "no duplicates")
        names = {e["name"] for e in events}
        for name in ("element_merge", "round_start", "game_load", "Retention_D1", "main_menu_open", "ad_bottom_banner"):
            self.assertIn(name, names)
        # Consent (no dialog is asked for where the local consent places the player): a device id.
        self.assertEqual({r["device_id"] for r in rows} - {""}, {r["device_id"] for r in rows})
        self.assertEqual({r["build"] for r in rows}, {"1.0.0"})
        # The log is sent and the cursor says so.
        with open(os.path.join(data, "analytics.sent.json")) as sent:
            cursor = json.load(sent)
        self.assertEqual(cursor["offset"], os.path.getsize(os.path.join(data, "analytics.jsonl")))

        # Every documented query runs on this store (its SQL is of 2018) and tells this player.
        queries = {name: sql for name, sql in event_store.documented_blocks("sql").items() if name != "schema"}
        self.assertTrue({"daily-active", "retention", "tutorial-funnel", "ad-impressions", "coins"} <= set(queries))
        answers = {name: self.store.rows(sql) for name, sql in queries.items()}
        device = rows[0]["device_id"]
        daily = [r for r in answers["daily-active"] if r["event_date"] in ("2026-06-01", "2026-06-02")]
        self.assertEqual([(r["event_date"], int(r["players"])) for r in daily], [("2026-06-01", 1), ("2026-06-02", 1)])
        retention = {(r["first_day"], int(r["day"])): int(r["players"]) for r in answers["retention"]}
        self.assertEqual(retention.get(("2026-06-01", 0)), 1)
        self.assertEqual(retention.get(("2026-06-01", 1)), 1)
        funnel = answers["tutorial-funnel"][0]
        self.assertEqual([int(funnel[k]) for k in ("launched", "first_merge", "tutorial_done", "came_back")], [1, 1, 1, 1])
        ads = {r["player"]: int(r["ad_requests"]) for r in answers["ad-impressions"]}
        self.assertGreaterEqual(ads.get(device, 0), 3)

    def test_the_store_down_then_up_every_event_arrives_once(self):
        data, work = self.folder("data"), self.folder("work")
        down = self.store.insert_url(port=free_port())  # nothing listens there
        log = play(os.path.join(HERE, "tutorial.txt"), data, 3, "2026-06-03T12:00:00Z", work, MERGE_ANALYTICS_URL=down)
        self.assertIn("the event store did not take a batch", log)
        self.assertFalse(os.path.exists(os.path.join(data, "analytics.sent.json")))
        waiting = local_events(data)
        self.assertEqual(self.stored({e["session"] for e in waiting}), [])

        play(os.path.join(HERE, "next-day.txt"), data, 4, "2026-06-04T12:00:00Z", work,
             MERGE_ANALYTICS_URL=self.store.insert_url())
        events, rows = self.assertAllArrivedOnce(data)
        self.assertGreater(len(events), len(waiting))
        self.assertEqual(len(self.stored({e["session"] for e in events}, final=False)), len(rows), "no duplicates")

    def test_a_kill_in_the_middle_of_a_send_loses_nothing_and_duplicates_one_batch_at_most(self):
        data, work = self.folder("data"), self.folder("work")
        front = HoldingFront(self.store.http_port)
        self.addCleanup(front.close)
        front.hold = True
        url = self.store.insert_url(port=front.port)
        # The first batch the game sends is held, whenever it goes: during the play when the
        # machine is slow enough for the send interval to pass, else the last attempt as the game
        # quits (which comes after the log's queued lines are written). The game is killed while
        # it waits for the answer.
        game = subprocess.Popen(game_command(os.path.join(HERE, "tutorial.txt"), data, 5, "2026-06-05T12:00:00Z"),
                                cwd=work, env=game_env(MERGE_ANALYTICS_URL=url),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: game.poll() is not None or game.kill())
        self.assertTrue(front.held.wait(120), "the game sent no batch")
        game.send_signal(signal.SIGKILL)
        self.assertEqual(game.wait(timeout=60), -signal.SIGKILL, "killed while it waited for the answer")
        self.assertTrue(front.stored.wait(120), "the store took the batch in flight")
        first = local_events(data)
        self.assertGreater(len(self.stored({e["session"] for e in first}, final=False)), 0)

        # The next launch, whatever the killed one had saved by then: it only has to send the queue.
        front.hold = False
        again = os.path.join(work, "again.txt")
        with open(again, "w") as out:
            out.write("wait 3\n")
        play(again, data, 6, "2026-06-06T12:00:00Z", work, MERGE_ANALYTICS_URL=url)
        events, rows = self.assertAllArrivedOnce(data)
        duplicated = len(self.stored({e["session"] for e in events}, final=False)) - len(rows)
        self.assertGreater(duplicated, 0, "the batch in flight is sent again")
        self.assertLessEqual(duplicated, 50, "one batch at most")

    def test_the_simulators_lines_load_with_the_documented_command(self):
        work = self.folder("work")
        run([EXE, "--simulate", "--games", "20", "--seed", "7", "--out", "games.jsonl"], cwd=work,
            env=game_env())
        command = event_store.documented_blocks("sh")["load-simulation"].replace("8123", str(self.store.http_port))
        subprocess.run(command, shell=True, check=True, cwd=work, capture_output=True)
        with open(os.path.join(work, "games.jsonl")) as games:
            lines = [json.loads(line) for line in games]
        stored = self.store.rows("SELECT count() AS games, sum(adsShown) AS ads FROM analytics.sim_games WHERE seed >= 7 AND seed < 27")
        self.assertEqual(int(stored[0]["games"]), 20)
        self.assertEqual(int(stored[0]["ads"]), sum(line["adsShown"] for line in lines))
        per_hour = self.store.rows(event_store.documented_blocks("sql")["simulated-ads-per-hour"])
        self.assertTrue(any(float(r["ads_per_hour"]) > 0 for r in per_hour))


# ---------------------------------------------------------------------------------------------
# The remote configuration


class Signer:
    def __init__(self, folder):
        self.key = os.path.join(folder, "signing.pem")
        run(["openssl", "genpkey", "-algorithm", "ed25519", "-out", self.key])
        der = subprocess.run(["openssl", "pkey", "-in", self.key, "-pubout", "-outform", "DER"],
                             check=True, capture_output=True).stdout
        self.public_hex = der[-32:].hex()
        self.folder = folder

    def sign(self, body):
        message = os.path.join(self.folder, "message")
        with open(message, "wb") as out:
            out.write(body)
        signature = subprocess.run(["openssl", "pkeyutl", "-sign", "-inkey", self.key, "-rawin", "-in", message],
                                   check=True, capture_output=True).stdout
        return base64.b64encode(signature).decode()


class ConfigServer:
    """An HTTPS server with a certificate made for 127.0.0.1, answering as `answer` says."""

    def __init__(self, folder):
        self.cert = os.path.join(folder, "cert.pem")
        key = os.path.join(folder, "key.pem")
        run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", key, "-out", self.cert, "-days", "2", "-subj", "/CN=127.0.0.1",
             "-addext", "subjectAltName=IP:127.0.0.1"])
        self.answer = {}
        self.requests = []
        self.release = threading.Event()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                a = server.answer
                server.requests.append(dict(self.headers))
                if a.get("delay"):
                    server.release.wait(a["delay"])
                if a.get("etag") and self.headers.get("If-None-Match") == a["etag"]:
                    self.send_response(304)
                    self.send_header("ETag", a["etag"])
                    self.end_headers()
                    return
                body = a.get("body", b"")
                self.send_response(a.get("status", 200))
                self.send_header("Content-Type", a.get("type", "application/json"))
                self.send_header("Content-Length", str(len(body)))
                if a.get("etag"):
                    self.send_header("ETag", a["etag"])
                if a.get("signature"):
                    self.send_header("X-Config-Signature", a["signature"])
                self.end_headers()
                try:
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass

            def log_message(self, *args):
                pass

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                pass  # a client that does not trust the certificate hangs up mid-handshake

        self.server = Server(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(self.cert, key)
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        self.url = f"https://127.0.0.1:{self.server.server_address[1]}/merge/config.json"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.release.set()
        self.server.shutdown()
        self.server.server_close()


class RemoteConfigTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory(prefix="merge-config-")
        cls.signer = Signer(cls.temp.name)
        cls.server = ConfigServer(cls.temp.name)
        cls.script = os.path.join(cls.temp.name, "play.txt")
        with open(cls.script, "w") as out:
            out.write("wait 2\ntap MainPanel/buttonPlay\nwait 3\n")

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        cls.temp.cleanup()

    def setUp(self):
        self.data = os.path.join(self.temp.name, self.id().split(".")[-1])
        os.makedirs(self.data)
        self.server.answer = {}
        self.server.requests.clear()

    def serve(self, document, etag=None, sign=True, **extra):
        body = document if isinstance(document, bytes) else json.dumps(document).encode()
        signature = extra.pop("signature", self.signer.sign(body) if sign else None)
        self.server.answer = dict(body=body, etag=etag, signature=signature, **extra)

    def launch(self, url=None, trusted=True, key=True):
        """One launch: Play on the main menu. The ad-break interval it started the game with, and
        the log. Each launch is a returning player's first: only the cached document stays."""
        for name in os.listdir(self.data):
            if name != "remote_config.cache.json":
                os.remove(os.path.join(self.data, name))
        with open(os.path.join(self.data, "settings.json"), "w") as out:
            out.write(RETURNING)
        log = play(self.script, self.data, 1, "2026-06-01T12:00:00Z", self.temp.name,
                   MERGE_REMOTE_CONFIG_URL=url or self.server.url,
                   MERGE_REMOTE_CONFIG_KEY=self.signer.public_hex if key else None,
                   MERGE_TLS_CA_FILE=self.server.cert if trusted else None)
        counters = [line.rsplit(" ", 1)[1] for line in log.splitlines() if "Reseting ad break counter to" in line]
        self.assertTrue(counters, log[-2000:])
        return int(counters[-1]), log

    def cache(self):
        path = os.path.join(self.data, "remote_config.cache.json")
        if not os.path.exists(path):
            return None
        with open(path) as cache:
            return json.load(cache)

    def test_changes_reach_the_next_launch_an_unchanged_document_costs_a_304_and_offline_uses_the_cache(self):
        self.serve({"AD_BREAK_INTERVAL": "4", "continue_game_coin_cost": 150}, etag='"v1"')
        interval, log = self.launch()
        self.assertEqual(interval, 4)
        self.assertIn('activated from the server\'s document (ETag "v1")', log)
        self.assertNotIn("If-None-Match", self.server.requests[-1])
        self.assertEqual(self.cache()["etag"], '"v1"')

        self.serve({"AD_BREAK_INTERVAL": "6"}, etag='"v2"')
        interval, log = self.launch()
        self.assertEqual(interval, 6)
        self.assertEqual(self.server.requests[-1].get("If-None-Match"), '"v1"')

        interval, log = self.launch()  # unchanged: 304
        self.assertEqual(interval, 6)
        self.assertEqual(self.server.requests[-1].get("If-None-Match"), '"v2"')
        self.assertIn("the server has no newer one", log)

        interval, log = self.launch(url=f"https://127.0.0.1:{free_port()}/merge/config.json")  # offline
        self.assertEqual(interval, 6)
        self.assertIn("the server could not be reached", log)

    def test_a_refused_document_keeps_the_cache(self):
        self.serve({"AD_BREAK_INTERVAL": "6"}, etag='"good"')
        self.assertEqual(self.launch()[0], 6)
        good = self.cache()
        other = self.signer.sign(b'{"AD_BREAK_INTERVAL": "2"}')  # another document's
        padding = {"AD_BREAK_INTERVAL": "0", "padding": "x" * (300 * 1024)}
        cases = [
            ("not JSON", dict(document=b'{"AD_BREAK_INTERVAL": "0"', etag='"b1"'), "not a JSON object"),
            ("not JSON's type", dict(document={"AD_BREAK_INTERVAL": "0"}, etag='"b2"', type="text/html"),
             'of type "text/html"'),
            ("a signature of another document", dict(document={"AD_BREAK_INTERVAL": "0"}, etag='"b3"', sign=False,
                                                    signature=other), "does not match"),
            ("no signature", dict(document={"AD_BREAK_INTERVAL": "0"}, etag='"b4"', sign=False), "not signed"),
            ("too large", dict(document=padding, etag='"b5"'), "larger than"),
            ("an error answer", dict(document={"AD_BREAK_INTERVAL": "0"}, etag='"b6"', status=500),
             "the server answered 500"),
            ("a slow server", dict(document={"AD_BREAK_INTERVAL": "0"}, etag='"b7"', delay=8), "could not be reached"),
        ]
        for what, answer, said in cases:
            with self.subTest(what):
                self.serve(**answer)
                interval, log = self.launch()
                self.assertEqual(interval, 6, log[-2000:])
                self.assertIn(said, log)
                self.assertIn("activated from the cached document", log)
                self.assertEqual(self.cache(), good)
        self.server.release.set()

    def test_an_untrusted_certificate_is_not_talked_to(self):
        self.serve({"AD_BREAK_INTERVAL": "4"}, etag='"v1"')
        interval, log = self.launch(trusted=False)
        self.assertEqual(interval, 1)  # the default
        self.assertIn("the server could not be reached", log)
        self.assertIn("no earlier document is cached; the defaults stay in force", log)
        self.assertIsNone(self.cache())

    def test_each_value_is_still_checked_and_a_cache_not_signed_by_the_key_is_not_used(self):
        self.serve({"AD_BREAK_INTERVAL": "4", "continue_game_coin_cost": "lots"}, etag='"v1"')
        interval, log = self.launch()
        self.assertEqual(interval, 4)
        self.assertIn('the value of "continue_game_coin_cost" is not a number; the default is kept', log)

        # Someone edits the cached document on the device: it no longer matches its signature.
        cache = self.cache()
        cache["document"] = json.dumps({"AD_BREAK_INTERVAL": "9"})
        with open(os.path.join(self.data, "remote_config.cache.json"), "w") as out:
            json.dump(cache, out)
        interval, log = self.launch(url=f"https://127.0.0.1:{free_port()}/merge/config.json")
        self.assertEqual(interval, 1)
        self.assertIn("the cached document is refused", log)


if __name__ == "__main__":
    unittest.main(verbosity=2)
