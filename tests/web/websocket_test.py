"""The WebSocket client's framing and handshake, against the examples of
RFC 6455 and a small server in this process that plays a script of frames.
Masks come from a fixed sequence, so every byte on the wire is known."""
import itertools
import socket
import threading
import unittest

import websocket
from websocket import (CLOSE, CONTINUATION, PING, PONG, TEXT, WebSocket, WebSocketError,
                       accept_key, encode_frame, read_frame)


def counting_masks():
    # 0x00 0x01 0x02 ... : the handshake key and then each frame's mask.
    counter = itertools.count()
    return lambda n: bytes(next(counter) & 0xFF for _ in range(n))


class ScriptedServer:
    """Accepts one connection, answers the handshake (with a wrong accept
    key when told to), then runs `script(conn, read_exactly)` on a thread."""

    def __init__(self, script, wrong_accept=False, first_frame=b""):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.script = script
        self.wrong_accept = wrong_accept
        self.first_frame = first_frame
        self.request_headers = {}
        self.error = None
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        try:
            conn, _ = self.listener.accept()
            conn.settimeout(30)
            buffer = bytearray()

            def read_exactly(n):
                while len(buffer) < n:
                    chunk = conn.recv(65536)
                    if not chunk:
                        raise EOFError("client closed")
                    buffer.extend(chunk)
                data = bytes(buffer[:n])
                del buffer[:n]
                return data

            while b"\r\n\r\n" not in buffer:
                buffer.extend(conn.recv(65536))
            head, _, rest = bytes(buffer).partition(b"\r\n\r\n")
            buffer[:] = rest
            lines = head.decode().split("\r\n")
            self.request_line = lines[0]
            for line in lines[1:]:
                name, _, value = line.partition(":")
                self.request_headers[name.strip().lower()] = value.strip()
            key = self.request_headers["sec-websocket-key"]
            accept = accept_key(key + ("x" if self.wrong_accept else ""))
            # The first frame in the same write as the answer: the client must
            # keep what came after the headers.
            conn.sendall(("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                          f"Connection: Upgrade\r\nSec-WebSocket-Accept: {accept}\r\n\r\n").encode()
                         + self.first_frame)
            self.script(conn, read_exactly)
            conn.close()
        except Exception as error:   # reported by the test that joins
            self.error = error
        finally:
            self.listener.close()

    def join(self):
        self.thread.join(30)
        if self.error is not None:
            raise self.error


class RfcExamples(unittest.TestCase):
    # RFC 6455, sections 1.3 and 5.7.
    def test_accept_key(self):
        self.assertEqual(accept_key("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=")

    def test_frames(self):
        cases = [
            ("unmasked text", encode_frame(TEXT, b"Hello"), "81 05 48 65 6c 6c 6f"),
            ("masked text", encode_frame(TEXT, b"Hello", bytes.fromhex("37fa213d")),
             "81 85 37 fa 21 3d 7f 9f 4d 51 58"),
            ("first fragment", encode_frame(TEXT, b"Hel", fin=False), "01 03 48 65 6c"),
            ("last fragment", encode_frame(CONTINUATION, b"lo"), "80 02 6c 6f"),
            ("ping", encode_frame(PING, b"Hello"), "89 05 48 65 6c 6c 6f"),
            ("masked pong", encode_frame(PONG, b"Hello", bytes.fromhex("37fa213d")),
             "8a 85 37 fa 21 3d 7f 9f 4d 51 58"),
            ("256 bytes", encode_frame(2, bytes(256))[:4], "82 7e 01 00"),
            ("64 KiB", encode_frame(2, bytes(65536))[:10], "82 7f 00 00 00 00 00 01 00 00"),
        ]
        for what, frame, expected in cases:
            with self.subTest(what):
                self.assertEqual(frame.hex(" "), expected)

    def test_read_frame_unmasks_and_reads_each_length_form(self):
        for n in (0, 1, 125, 126, 127, 65535, 65536, 70001):
            with self.subTest(length=n):
                payload = bytes((i * 7 + 3) & 0xFF for i in range(n))
                wire = bytearray(encode_frame(TEXT, payload, b"\x01\x80\xfe\x7f"))
                fin, opcode, got = read_frame(lambda k: bytes([wire.pop(0) for _ in range(k)]))
                self.assertEqual((fin, opcode, got), (True, TEXT, payload))
                self.assertEqual(len(wire), 0)

    def test_read_frame_refuses_broken_control_frames_and_reserved_bits(self):
        for what, wire in [("fragmented ping", b"\x09\x00"), ("long close", b"\x88\x7e\x00\x7e" + bytes(126)),
                           ("reserved bit", b"\xc1\x00")]:
            with self.subTest(what):
                data = bytearray(wire)
                with self.assertRaises(WebSocketError):
                    read_frame(lambda k: bytes([data.pop(0) for _ in range(k)]))


class AgainstServer(unittest.TestCase):
    def test_handshake_and_masked_client_frames(self):
        received = []

        def script(conn, read_exactly):
            for _ in range(4):
                received.append(read_frame_raw(read_exactly))

        server = ScriptedServer(script)
        ws = WebSocket("127.0.0.1", server.port, "/devtools/browser/abc", mask_source=counting_masks())
        for text in ["", "x" * 125, "é" * 100, "y" * 70000]:
            ws.send_text(text)
        server.join()
        ws.close()
        self.assertEqual(server.request_line, "GET /devtools/browser/abc HTTP/1.1")
        self.assertEqual(server.request_headers["upgrade"].lower(), "websocket")
        self.assertEqual(server.request_headers["sec-websocket-version"], "13")
        # The key is the first 16 bytes of the mask source, base64.
        self.assertEqual(server.request_headers["sec-websocket-key"], "AAECAwQFBgcICQoLDA0ODw==")
        masks = [received[i][2] for i in range(4)]
        self.assertEqual(masks, [bytes([16 + 4 * i + j for j in range(4)]) for i in range(4)])
        self.assertEqual([r[:2] for r in received], [(True, TEXT)] * 4)
        self.assertEqual([r[3].decode() for r in received], ["", "x" * 125, "é" * 100, "y" * 70000])

    def test_client_fragments_a_message(self):
        received = []

        def script(conn, read_exactly):
            while True:
                frame = read_frame_raw(read_exactly)
                received.append(frame)
                if frame[0]:
                    break

        server = ScriptedServer(script)
        ws = WebSocket("127.0.0.1", server.port, "/", mask_source=counting_masks())
        ws.send_text("abcdefghij", fragment_size=4)
        server.join()
        ws.close()
        self.assertEqual([(fin, op, data) for fin, op, _, data in received],
                         [(False, TEXT, b"abcd"), (False, CONTINUATION, b"efgh"), (True, CONTINUATION, b"ij")])
        self.assertTrue(all(mask is not None for _, _, mask, _ in received))

    def test_fragmented_message_with_a_ping_between_and_a_first_frame_in_the_handshake_packet(self):
        pongs = []
        text = "ün coração " * 20
        data = text.encode()
        # Split inside a two-byte character: only the whole message decodes.
        cut = data.index("ç".encode()) + 1

        def script(conn, read_exactly):
            conn.sendall(encode_frame(TEXT, data[:cut], fin=False))
            conn.sendall(encode_frame(PING, b"are you there"))
            conn.sendall(encode_frame(CONTINUATION, data[cut:cut + 10], fin=False))
            conn.sendall(encode_frame(CONTINUATION, data[cut + 10:]))
            pongs.append(read_frame_raw(read_exactly))
            conn.sendall(encode_frame(CLOSE, b"\x03\xe8"))
            pongs.append(read_frame_raw(read_exactly))

        server = ScriptedServer(script, first_frame=encode_frame(TEXT, b'{"first": true}'))
        ws = WebSocket("127.0.0.1", server.port, "/", mask_source=counting_masks())
        self.assertEqual(ws.recv(), '{"first": true}')
        self.assertEqual(ws.recv(), text)
        with self.assertRaisesRegex(WebSocketError, "code 1000"):
            ws.recv()
        server.join()
        ws.close()
        self.assertEqual([(op, payload) for _, op, _, payload in pongs],
                         [(PONG, b"are you there"), (CLOSE, b"\x03\xe8")])

    def test_refuses_a_wrong_accept_key_and_a_stray_continuation(self):
        server = ScriptedServer(lambda conn, read_exactly: None, wrong_accept=True)
        with self.assertRaisesRegex(WebSocketError, "Accept"):
            WebSocket("127.0.0.1", server.port, "/", mask_source=counting_masks())
        server.join()

        def script(conn, read_exactly):
            conn.sendall(encode_frame(CONTINUATION, b"no start"))
            read_exactly(2)   # until the client closes

        server = ScriptedServer(script)
        ws = WebSocket("127.0.0.1", server.port, "/", mask_source=counting_masks())
        with self.assertRaisesRegex(WebSocketError, "continuation"):
            ws.recv()
        ws.close()
        server.join()


def read_frame_raw(read_exactly):
    """(fin, opcode, mask key or None, unmasked payload): what read_frame
    gives, plus the mask the client chose."""
    head = read_exactly(2)
    n = head[1] & 0x7F
    extra = read_exactly({126: 2, 127: 8}.get(n, 0))
    mask = read_exactly(4) if head[1] & 0x80 else None
    length = int.from_bytes(extra, "big") if extra else n
    payload = read_exactly(length)
    if mask is not None:
        payload = websocket.apply_mask(payload, mask)
    return bool(head[0] & 0x80), head[0] & 0x0F, mask, payload


if __name__ == "__main__":
    unittest.main()
