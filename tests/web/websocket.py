"""A WebSocket client (RFC 6455) small enough for Chromium's debugging
protocol: the opening handshake over a plain socket, masked client frames,
text messages in one frame or in fragments, ping answered, close said.

Only what a client needs: no extensions (the handshake asks for none, so a
server must not compress), no binary messages on the way out.
"""
import base64
import hashlib
import os
import socket
import struct

GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"

CONTINUATION, TEXT, BINARY, CLOSE, PING, PONG = 0x0, 0x1, 0x2, 0x8, 0x9, 0xA


class WebSocketError(Exception):
    pass


def accept_key(key):
    """The Sec-WebSocket-Accept a server answers to Sec-WebSocket-Key `key`."""
    return base64.b64encode(hashlib.sha1(key.encode("ascii") + GUID).digest()).decode("ascii")


def encode_frame(opcode, payload, mask_key=None, fin=True):
    """One frame; masked with the 4 bytes `mask_key` (a client's frames
    always are), unmasked when it is None (a server's)."""
    header = bytearray([(0x80 if fin else 0) | opcode])
    mask_bit = 0x80 if mask_key is not None else 0
    n = len(payload)
    if n < 126:
        header.append(mask_bit | n)
    elif n < 1 << 16:
        header.append(mask_bit | 126)
        header += struct.pack(">H", n)
    else:
        header.append(mask_bit | 127)
        header += struct.pack(">Q", n)
    if mask_key is None:
        return bytes(header) + bytes(payload)
    return bytes(header) + bytes(mask_key) + apply_mask(payload, mask_key)


def apply_mask(payload, mask_key):
    # XOR by whole 4-byte words through one big integer: a Python loop over
    # each byte of a screenshot (megabytes) would take seconds.
    n = len(payload)
    if n == 0:
        return b""
    repeated = (bytes(mask_key) * (n // 4 + 1))[:n]
    return (int.from_bytes(payload, "little") ^ int.from_bytes(repeated, "little")).to_bytes(n, "little")


def read_frame(read_exactly):
    """(fin, opcode, payload) of the next frame; `read_exactly(n)` returns
    n bytes or raises. A masked frame (a client's, as a test server reads
    them) is unmasked."""
    b0, b1 = read_exactly(2)
    fin, opcode = bool(b0 & 0x80), b0 & 0x0F
    if b0 & 0x70:
        raise WebSocketError("reserved bits set in a frame (no extension was agreed)")
    n = b1 & 0x7F
    if n == 126:
        n = struct.unpack(">H", read_exactly(2))[0]
    elif n == 127:
        n = struct.unpack(">Q", read_exactly(8))[0]
    mask_key = read_exactly(4) if b1 & 0x80 else None
    payload = read_exactly(n)
    if mask_key is not None:
        payload = apply_mask(payload, mask_key)
    if opcode >= CLOSE and (not fin or n > 125):
        raise WebSocketError("a control frame fragmented or over 125 bytes")
    return fin, opcode, payload


class WebSocket:
    """A connection to ws://host:port/path. recv() returns whole messages."""

    def __init__(self, host, port, path, timeout=60.0, mask_source=os.urandom):
        self._mask_source = mask_source
        self._sock = socket.create_connection((host, port), timeout=timeout)
        self._buffer = bytearray()
        try:
            self._handshake(host, port, path)
        except BaseException:
            self._sock.close()
            raise

    def _handshake(self, host, port, path):
        key = base64.b64encode(self._mask_source(16)).decode("ascii")
        request = (f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self._sock.sendall(request.encode("ascii"))
        while b"\r\n\r\n" not in self._buffer:
            self._fill()
        head, _, rest = bytes(self._buffer).partition(b"\r\n\r\n")
        self._buffer = bytearray(rest)   # a server may send its first frame at once
        lines = head.decode("latin-1").split("\r\n")
        if len(lines[0].split()) < 2 or lines[0].split()[1] != "101":
            raise WebSocketError(f"no upgrade to a WebSocket: {lines[0]!r}")
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        if headers.get("sec-websocket-accept") != accept_key(key):
            raise WebSocketError("the server's Sec-WebSocket-Accept does not answer our key")

    def _fill(self):
        chunk = self._sock.recv(1 << 16)
        if not chunk:
            raise WebSocketError("the connection closed")
        self._buffer += chunk

    def _read_exactly(self, n):
        while len(self._buffer) < n:
            self._fill()
        data = bytes(self._buffer[:n])
        del self._buffer[:n]
        return data

    def _send_frame(self, opcode, payload, fin=True):
        self._sock.sendall(encode_frame(opcode, payload, self._mask_source(4), fin))

    def send_text(self, text, fragment_size=None):
        """A text message; in fragments of `fragment_size` bytes when given."""
        data = text.encode("utf-8")
        if fragment_size is None or len(data) <= fragment_size:
            self._send_frame(TEXT, data)
            return
        pieces = [data[i:i + fragment_size] for i in range(0, len(data), fragment_size)]
        for i, piece in enumerate(pieces):
            self._send_frame(TEXT if i == 0 else CONTINUATION, piece, fin=i == len(pieces) - 1)

    def recv(self):
        """The next whole text message as a string (binary ones as bytes).
        Pings are answered on the way; a close raises WebSocketError."""
        message, message_opcode = bytearray(), None
        while True:
            fin, opcode, payload = read_frame(self._read_exactly)
            if opcode == PING:
                self._send_frame(PONG, payload)
                continue
            if opcode == PONG:
                continue
            if opcode == CLOSE:
                code = struct.unpack(">H", payload[:2])[0] if len(payload) >= 2 else None
                try:
                    self._send_frame(CLOSE, payload[:2])
                except OSError:
                    pass
                raise WebSocketError(f"the server closed the connection (code {code})")
            if opcode == CONTINUATION:
                if message_opcode is None:
                    raise WebSocketError("a continuation frame with no message begun")
            elif opcode in (TEXT, BINARY):
                if message_opcode is not None:
                    raise WebSocketError("a new message inside a fragmented one")
                message_opcode = opcode
            else:
                raise WebSocketError(f"unknown opcode {opcode:#x}")
            message += payload
            if fin:
                return message.decode("utf-8") if message_opcode == TEXT else bytes(message)

    def settimeout(self, seconds):
        self._sock.settimeout(seconds)

    def close(self):
        try:
            self._send_frame(CLOSE, struct.pack(">H", 1000))
        except OSError:
            pass
        # Shut down first: a recv() blocked on another thread returns then,
        # where a plain close() may leave it waiting.
        try:
            self._sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self._sock.close()
