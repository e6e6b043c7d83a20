"""Test mail sinks on a loopback port, beside the plain aiosmtpd sink.

mail_sink.py login PORT MAILDIR   asks for a login (SINK_USER, SINK_PASSWORD) before it takes mail
mail_sink.py refuse PORT MAILDIR  refuses every recipient whose address contains "nobody"
mail_sink.py tls PORT MAILDIR     takes mail only after STARTTLS, with SINK_CERT and SINK_KEY
mail_sink.py stall PORT           accepts connections and never answers
"""
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import AuthResult, LoginPassword


class RefusingMailbox(Mailbox):
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if "nobody" in address:
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"


def stall(port):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(16)
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def main():
    mode, port = sys.argv[1], int(sys.argv[2])
    if mode == "stall":
        stall(port)
        return
    maildir = sys.argv[3]
    if mode == "login":
        user = os.environ["SINK_USER"].encode()
        password = os.environ["SINK_PASSWORD"].encode()

        def authenticate(server, session, envelope, mechanism, auth_data):
            ok = isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password
            return AuthResult(success=ok, handled=False)

        controller = Controller(Mailbox(maildir), hostname="127.0.0.1", port=port, authenticator=authenticate,
                                auth_required=True, auth_require_tls=False)
    elif mode == "tls":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(os.environ["SINK_CERT"], os.environ["SINK_KEY"])
        controller = Controller(Mailbox(maildir), hostname="127.0.0.1", port=port, tls_context=context,
                                require_starttls=True)
    else:
        controller = Controller(RefusingMailbox(maildir), hostname="127.0.0.1", port=port)
    controller.start()
    threading.Event().wait()


main()
