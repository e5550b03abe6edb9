"""Head office on one machine: the FTP account with /lorvane and the update script.

For the tests and for trying the program without the real update server. Run with Debian's
/usr/bin/python3 (the one that has pyftpdlib). Prints "FTP <port>" and "HTTP <port>" once
both listen. Without --forever it exits when its standard input closes, so a crashed test
leaves nothing behind.

The update script answers GET /lorvane/Update.asp?Password=..&verbose=True&action=compress
&object=AGENT: after --delay seconds it packs /lorvane/AGENT.mdb into /lorvane/AGENT.cab with
the gcab tool, and writes the cabinet in --grow-steps pieces, as a slow server would show it
(first empty, then growing).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--home", required=True, help="folder shown as / (gets a lorvane folder)")
    p.add_argument("--user", default="ftpfolaro")
    p.add_argument("--password", default="ftp-qubrin")
    p.add_argument("--update-password", default="plomek")
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--ftp-port", type=int, default=0)
    p.add_argument("--http-port", type=int, default=0)
    p.add_argument("--delay", type=float, default=1.0, help="seconds before packing starts")
    p.add_argument("--grow-steps", type=int, default=3, help="pieces the cabinet is written in")
    p.add_argument("--step-seconds", type=float, default=0.7)
    p.add_argument("--master-data", help="a master-data database to offer as AGENT.mdb and "
                   "AGENT.cab")
    p.add_argument("--agent", help="agent code for --master-data")
    p.add_argument("--forever", action="store_true", help="run until killed")
    return p.parse_args()


def find(folder, name):
    """The file of that name in folder, ignoring case, as the FTP listing look-up does."""
    for entry in os.listdir(folder):
        if entry.lower() == name.lower():
            return os.path.join(folder, entry)
    return None


def pack_slowly(folder, agent, delay, steps, step_seconds):
    time.sleep(delay)
    database = find(folder, agent + ".mdb")
    if database is None:
        return
    target = os.path.join(folder, agent + ".cab")
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(database, os.path.join(work, agent + ".mdb"))
        subprocess.run(["gcab", "-c", "-z", "out.cab", agent + ".mdb"], cwd=work, check=True)
        with open(os.path.join(work, "out.cab"), "rb") as packed:
            content = packed.read()
    open(target, "wb").close()
    steps = max(steps, 1)
    piece = (len(content) + steps - 1) // steps
    with open(target, "ab") as out:
        for start in range(0, len(content), piece):
            time.sleep(step_seconds)
            out.write(content[start:start + piece])
            out.flush()


def main():
    args = parse_args()
    folder = os.path.join(args.home, "lorvane")
    os.makedirs(folder, exist_ok=True)
    if args.master_data and args.agent:
        # Offered ready, packed too, as a server that prepared it overnight.
        shutil.copy(args.master_data, os.path.join(folder, args.agent.upper() + ".mdb"))
        pack_slowly(folder, args.agent.upper(), 0, 1, 0)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = False
    ftp = FTPServer((args.host, args.ftp_port), handler)

    class Update(BaseHTTPRequestHandler):
        def do_GET(self):
            url = urlparse(self.path)
            query = {k: v[-1] for k, v in parse_qs(url.query).items()}
            if url.path.lower() != "/lorvane/update.asp":
                self.send_error(404)
                return
            if query.get("Password") != args.update_password:
                self.send_error(403)
                return
            agent = query.get("object", "")
            if query.get("action") != "compress" or not agent or "/" in agent or ".." in agent:
                self.send_error(400)
                return
            threading.Thread(target=pack_slowly, daemon=True,
                             args=(folder, agent, args.delay, args.grow_steps,
                                   args.step_seconds)).start()
            body = b"Compressione avviata\n"
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, format, *arguments):
            sys.stderr.write("http: " + format % arguments + "\n")

    http = ThreadingHTTPServer((args.host, args.http_port), Update)
    threading.Thread(target=http.serve_forever, daemon=True).start()

    if not args.forever:
        def watch_stdin():
            sys.stdin.read()
            os._exit(0)
        threading.Thread(target=watch_stdin, daemon=True).start()

    print("FTP %d" % ftp.address[1], flush=True)
    print("HTTP %d" % http.server_address[1], flush=True)
    ftp.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
