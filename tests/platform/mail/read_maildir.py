"""Prints the messages of a Maildir as JSON, oldest first, read with Python's email parser:
recipients (X-RcptTo), sender, subject, the header names, the plain-text body and the attachments
(file name, content type, size and SHA-256 of the bytes)."""
import hashlib
import json
import os
import sys
from email import policy
from email.parser import BytesParser


def describe(path):
    with open(path, "rb") as handle:
        message = BytesParser(policy=policy.default).parse(handle)
    body = message.get_body(preferencelist=("plain",))
    attachments = []
    for part in message.iter_attachments():
        data = part.get_payload(decode=True) or b""
        attachments.append({"name": part.get_filename(), "type": part.get_content_type(), "size": len(data),
                            "sha256": hashlib.sha256(data).hexdigest()})
    return {"rcpt": message.get("X-RcptTo", ""), "from": message.get("From", ""),
            "subject": message.get("Subject", ""), "headers": list(message.keys()),
            "body": body.get_content() if body is not None else "", "attachments": attachments}


def main():
    folder = os.path.join(sys.argv[1], "new")
    names = os.listdir(folder) if os.path.isdir(folder) else []
    paths = sorted((os.path.join(folder, name) for name in names), key=lambda p: (os.path.getmtime(p), p))
    json.dump([describe(path) for path in paths], sys.stdout)


main()
