"""Test mail sinks on a loopback port, beside the plain aiosmtpd sink.

mail_sink.py login PORT MAILDIR   asks for a login (SINK_USER, SINK_PASSWORD) before it takes mail and
                                  notes every login name it was sent in "logins" beside MAILDIR; it
                                  offers no STARTTLS
mail_sink.py raw PORT MAILDIR     files the data of each message exactly as it arrived
mail_sink.py refuse PORT MAILDIR  refuses every recipient whose address contains "nobody"
mail_sink.py tls PORT MAILDIR     takes mail only after STARTTLS, with SINK_CERT and SINK_KEY
mail_sink.py stall PORT           accepts connections and never answers
mail_sink.py refusetls PORT MAILDIR  offers STARTTLS and answers it with 454, as a server whose TLS is
                                  broken does
mail_sink.py brokentls PORT HOW   offers STARTTLS, answers it with 220 and then breaks the handshake: HOW
                                  is "silent" (sends nothing), "close" (hangs up) or "garbage" (sends
                                  text that is no TLS record)
"""
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword, syntax


class RefusingMailbox(Mailbox):
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if "nobody" in address:
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"


class RawMaildir:
    def __init__(self, maildir):
        for sub in ("tmp", "new", "cur"):
            os.makedirs(os.path.join(maildir, sub), exist_ok=True)
        self.maildir = maildir
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        name = "%06d.raw" % self.count
        temporary = os.path.join(self.maildir, "tmp", name)
        with open(temporary, "wb") as handle:
            handle.write(envelope.original_content)
        os.rename(temporary, os.path.join(self.maildir, "new", name))
        return "250 OK"


class TlsRefusingSmtp(SMTP):
    @syntax("STARTTLS", when="tls_context")
    async def smtp_STARTTLS(self, arg):
        await self.push("454 4.7.0 TLS not available due to temporary reason")


class TlsRefusingController(Controller):
    def factory(self):
        return TlsRefusingSmtp(self.handler, **self.SMTP_kwargs)


def listen_on(port):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(16)
    return listener


def stall(port):
    listener = listen_on(port)
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def broken_tls_session(connection, how, held):
    """Plays an SMTP server up to STARTTLS by hand, so nothing of a TLS library answers after it."""
    reader = connection.makefile("rb")
    connection.sendall(b"220 127.0.0.1 ESMTP sink\r\n")
    for line in reader:
        command = line.strip().upper()
        if command.startswith(b"EHLO"):
            connection.sendall(b"250-127.0.0.1\r\n250-STARTTLS\r\n250 8BITMIME\r\n")
        elif command == b"STARTTLS":
            connection.sendall(b"220 2.0.0 Ready to start TLS\r\n")
            break
        elif command == b"QUIT":
            connection.sendall(b"221 Bye\r\n")
            connection.close()
            return
        else:
            connection.sendall(b"250 OK\r\n")
    else:
        connection.close()
        return
    if how == "close":
        connection.close()
    elif how == "garbage":
        connection.sendall(b"250 this is no TLS record\r\n" * 4)
        held.append(connection)
    else:
        held.append(connection)


def broken_tls(port, how):
    listener = listen_on(port)
    held = []
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=broken_tls_session, args=(connection, how, held), daemon=True).start()


def main():
    mode, port = sys.argv[1], int(sys.argv[2])
    if mode == "stall":
        stall(port)
        return
    if mode == "brokentls":
        broken_tls(port, sys.argv[3])
        return
    maildir = sys.argv[3]
    if mode == "login":
        user = os.environ["SINK_USER"].encode()
        password = os.environ["SINK_PASSWORD"].encode()

        logins = os.path.join(os.path.dirname(os.path.abspath(maildir)), "logins")

        def authenticate(server, session, envelope, mechanism, auth_data):
            if isinstance(auth_data, LoginPassword):
                with open(logins, "ab") as handle:
                    handle.write(auth_data.login + b"\n")
            ok = isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password
            return AuthResult(success=ok, handled=False)

        controller = Controller(Mailbox(maildir), hostname="127.0.0.1", port=port, authenticator=authenticate,
                                auth_required=True, auth_require_tls=False)
    elif mode == "tls":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(os.environ["SINK_CERT"], os.environ["SINK_KEY"])
        controller = Controller(Mailbox(maildir), hostname="127.0.0.1", port=port, tls_context=context,
                                require_starttls=True)
    elif mode == "refusetls":
        # The context only makes the server offer STARTTLS; it never takes a handshake.
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        controller = TlsRefusingController(Mailbox(maildir), hostname="127.0.0.1", port=port, tls_context=context)
    elif mode == "raw":
        controller = Controller(RawMaildir(maildir), hostname="127.0.0.1", port=port)
    else:
        controller = Controller(RefusingMailbox(maildir), hostname="127.0.0.1", port=port)
    controller.start()
    threading.Event().wait()


main()
