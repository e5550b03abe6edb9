"""A proxy in front of an FTP server's control connection that cuts the link once.

Run with Debian's /usr/bin/python3. Prints "PORT <n>" once it listens. Every reply line the
server sends ends a reply when it starts with three digits and a blank; replies are counted
over every connection the proxy carries. The cut drops both sides of the connection at the
moment a reply arrives from the server, before the client sees it: the server has done what
the command asked, and the client never learns it.

  --cut-after K       forward K replies in all, cut at the next one
  --cut-reply-to CMD  cut at the reply to the first command CMD (e.g. RNTO)
  --stall-reply-to CMD  instead of cutting, keep the connection open and forward nothing
                      more from the server from the reply to CMD on: a server that stopped
                      answering

After the cut every new connection is carried through untouched. Data connections do not
pass here: in passive mode the client reaches the server's data port on 127.0.0.1 itself.
With --count-file the number of replies forwarded is written there after each one. The
proxy exits when its standard input closes.
"""

import argparse
import os
import re
import socket
import sys
import threading

FINAL_REPLY = re.compile(rb"^\d{3} ")


class Proxy:
    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.replies = 0
        self.cut = False

    def should_cut(self, last_command):
        """Counts one reply; true when it is the one to cut at."""
        with self.lock:
            if self.cut:
                self.replies += 1
                return False
            if self.replies == self.args.cut_after or (
                    self.args.cut_reply_to and last_command == self.args.cut_reply_to):
                self.cut = True
                return True
            self.replies += 1
            if self.args.count_file:
                with open(self.args.count_file, "w") as out:
                    out.write("%d\n" % self.replies)
            return False

    def serve(self, client):
        try:
            server = socket.create_connection(("127.0.0.1", self.args.target_port))
        except OSError:
            client.close()
            return
        state = {"command": b""}

        def close_both():
            for s in (client, server):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                s.close()

        def upstream():
            buffer = b""
            try:
                while True:
                    data = client.recv(4096)
                    if not data:
                        break
                    buffer += data
                    while b"\n" in buffer:
                        line, buffer = buffer.split(b"\n", 1)
                        state["command"] = line.strip().split(b" ", 1)[0].upper()
                        server.sendall(line + b"\n")
            except OSError:
                pass
            close_both()

        threading.Thread(target=upstream, daemon=True).start()
        buffer = b""
        try:
            while True:
                data = server.recv(4096)
                if not data:
                    break
                buffer += data
                while b"\n" in buffer:
                    line, buffer = buffer.split(b"\n", 1)
                    command = state["command"].decode("ascii", "replace")
                    if self.args.stall_reply_to and command == self.args.stall_reply_to:
                        state["stalled"] = True
                    if state.get("stalled"):
                        continue
                    if FINAL_REPLY.match(line) and self.should_cut(command):
                        close_both()
                        return
                    client.sendall(line + b"\n")
        except OSError:
            pass
        close_both()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--target-port", type=int, required=True)
    p.add_argument("--cut-after", type=int, default=-1)
    p.add_argument("--cut-reply-to", default="")
    p.add_argument("--stall-reply-to", default="")
    p.add_argument("--count-file", default="")
    args = p.parse_args()
    proxy = Proxy(args)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    print("PORT %d" % listener.getsockname()[1], flush=True)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=proxy.serve, args=(client,), daemon=True).start()


if __name__ == "__main__":
    main()
