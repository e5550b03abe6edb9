"""A throw-away FTP server on 127.0.0.1 for the FTP client tests.

Run with Debian's /usr/bin/python3 (the one that has pyftpdlib). Prints "PORT <n>" once it
listens, and exits when its standard input closes, so a crashed test leaves nothing behind.
"""

import argparse
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import (BufferedIteratorProducer, DTPHandler, FTPHandler,
                                ThrottledDTPHandler, TLS_DTPHandler, TLS_FTPHandler)
from pyftpdlib.servers import FTPServer


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--home", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--port", type=int, default=0)
    # Refuse an unknown account at USER, as servers with a user list do (pyftpdlib itself
    # answers 331 to every USER and refuses only at PASS).
    p.add_argument("--reject-unknown-users", action="store_true")
    # Cut both connections once a data transfer has moved this many bytes.
    p.add_argument("--drop-after", type=int, default=-1)
    p.add_argument("--max-cons-per-ip", type=int, default=0)
    p.add_argument("--no-mlsd", action="store_true")
    # Close every control connection this many seconds after its login, as a server does
    # with a client that stays idle too long.
    p.add_argument("--close-after-login", type=float, default=0)
    # Behave like vsftpd: no MLST/MLSD, LIST times in UTC, and LIST of a missing folder
    # answers with an empty listing instead of an error. Unknown commands are logged.
    p.add_argument("--vsftpd", action="store_true")
    # LIST and MLSD send entries without end.
    p.add_argument("--endless-listing", action="store_true")
    # Data connections move this many bytes a second, one byte at a time.
    p.add_argument("--bytes-per-second", type=int, default=0)
    p.add_argument("--max-seconds", type=int, default=600)
    # Offer explicit TLS (AUTH TLS) with this certificate and key, one PEM file.
    p.add_argument("--tls-cert")
    # Refuse USER, PASS and data connections without TLS.
    p.add_argument("--tls-required", action="store_true")
    return p.parse_args()


class DroppingDTPHandler(DTPHandler):
    drop_after = -1

    def _maybe_drop(self):
        if 0 <= self.drop_after <= self.get_transmitted_bytes():
            # No reply on the control channel: the peer just goes away.
            cmd = self.cmd_channel
            self._resp = ()
            self.close()
            cmd.close()

    def send(self, data):
        if self.drop_after >= 0:
            # Hand out small pieces so the cut lands mid-file.
            data = data[:4096]
        result = DTPHandler.send(self, data)
        self._maybe_drop()
        return result

    def handle_read(self):
        DTPHandler.handle_read(self)
        if not self._closed:
            self._maybe_drop()

    handle_read_event = handle_read


class SlowDTPHandler(ThrottledDTPHandler):
    # One byte per send and per receive: the throttle then waits between single bytes.
    ac_out_buffer_size = 1
    ac_in_buffer_size = 1


class EarlyTLSDTPHandler(TLS_DTPHandler):
    # libcurl starts the data connection's handshake before it sends the transfer command;
    # pyftpdlib would take a data connection that wants reading then for a lost one.
    def readable(self):
        if self._ssl_accepting:
            return True
        if not self.receive and not self._initialized:
            return False
        return TLS_DTPHandler.readable(self)


def endless_entries(mlsd):
    n = 0
    while True:
        n += 1
        if mlsd:
            line = "type=file;size=10;modify=20240101000000; file%09d.txt\r\n" % n
        else:
            line = "-rw-r--r--   1 owner group 10 Jan 01  2024 file%09d.txt\r\n" % n
        yield line.encode()


def main():
    args = parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")

    base = TLS_FTPHandler if args.tls_cert else FTPHandler

    class Handler(base):
        def ftp_USER(self, line):
            if (args.reject_unknown_users and not self.authenticated
                    and not self.authorizer.has_user(line)):
                self.respond("530 User %s unknown." % line)
                return
            FTPHandler.ftp_USER(self, line)

        def pre_process_command(self, line, cmd, arg):
            # Every command the client sent, without its argument (a password stays out).
            sys.stderr.write("COMMAND %s\n" % cmd)
            sys.stderr.flush()
            if args.vsftpd and cmd not in self.proto_cmds:
                sys.stderr.write("UNKNOWN %s\n" % cmd)
                sys.stderr.flush()
            base.pre_process_command(self, line, cmd, arg)

        def ftp_LIST(self, path):
            if args.endless_listing:
                self.push_dtp_data(BufferedIteratorProducer(endless_entries(False)),
                                   isproducer=True, cmd="LIST")
                return path
            if args.vsftpd and not self.fs.lexists(path):
                self.push_dtp_data(b"", cmd="LIST")
                return path
            return FTPHandler.ftp_LIST(self, path)

        def ftp_MLSD(self, path):
            if args.endless_listing:
                self.push_dtp_data(BufferedIteratorProducer(endless_entries(True)),
                                   isproducer=True, cmd="MLSD")
                return path
            return FTPHandler.ftp_MLSD(self, path)

        def on_login(self, username):
            if args.close_after_login > 0:
                self.ioloop.call_later(args.close_after_login, self.handle_timeout,
                                       _errback=self.handle_error)

    Handler.authorizer = authorizer
    if args.tls_cert:
        Handler.certfile = args.tls_cert
        Handler.tls_control_required = args.tls_required
        Handler.tls_data_required = args.tls_required
        Handler.dtp_handler = EarlyTLSDTPHandler
    Handler.permit_foreign_addresses = False
    if args.drop_after >= 0:
        DroppingDTPHandler.drop_after = args.drop_after
        Handler.dtp_handler = DroppingDTPHandler
        Handler.use_sendfile = False
    if args.bytes_per_second > 0:
        SlowDTPHandler.read_limit = args.bytes_per_second
        SlowDTPHandler.write_limit = args.bytes_per_second
        Handler.dtp_handler = SlowDTPHandler
        Handler.use_sendfile = False
    if args.no_mlsd or args.vsftpd:
        Handler.proto_cmds = {k: v for k, v in base.proto_cmds.items()
                              if k not in ("MLSD", "MLST")}

    server = FTPServer(("127.0.0.1", args.port), Handler)
    if args.max_cons_per_ip:
        server.max_cons_per_ip = args.max_cons_per_ip

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    threading.Timer(args.max_seconds, lambda: os._exit(0)).start()

    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
