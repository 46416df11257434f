#!/usr/bin/python3
# Draws the two pictures of the log-in dialogs (src/pages/accounts/*.png): the large
# dialog icon, a white maze ring with a rodent on blue, and the 20 x 20 user
# picture of the list. Supersampled shapes, no image library needed.
import math, struct, zlib, sys, os

def png(path, w, h, pixel, ss=4):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            acc = [0.0] * 4
            for sy in range(ss):
                for sx in range(ss):
                    c = pixel(x + (sx + 0.5) / ss, y + (sy + 0.5) / ss)
                    for i in range(4):
                        acc[i] += c[i]
            rows.extend(int(round(a / (ss * ss))) for a in acc)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))

BLUE = (45, 111, 214, 255)
WHITE = (255, 255, 255, 255)
NONE = (0, 0, 0, 0)

def login_icon(x, y):
    # rounded square
    r = 10
    cx, cy = min(max(x, 2 + r), 62 - r), min(max(y, 2 + r), 62 - r)
    if math.hypot(x - cx, y - cy) > r:
        return NONE
    d = math.hypot(x - 32, y - 32)
    if 19 <= d <= 22:  # maze ring
        return WHITE
    # the rodent: an ellipse body, a round head and a thin tail
    if ((x - 30) / 10) ** 2 + ((y - 36) / 6) ** 2 <= 1:
        return WHITE
    if math.hypot(x - 41, y - 33) <= 4.2:
        return BLUE if math.hypot(x - 42.5, y - 32) <= 1.0 else WHITE
    if math.hypot(x - 39, y - 28) <= 2.0:
        return WHITE
    if 14 <= x <= 21 and abs(y - (38 + (21 - x) * 0.6)) <= 0.8:
        return WHITE
    return BLUE

def user_item(x, y):
    c = (58, 111, 196, 255)
    if math.hypot(x - 10, y - 6.5) <= 4:
        return c
    if y >= 11.5 and y <= 19 and ((x - 10) / 7.5) ** 2 + ((y - 19) / 7.5) ** 2 <= 1:
        return c
    return NONE

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src", "pages", "accounts")
png(os.path.join(out, "login_icon.png"), 64, 64, login_icon)
png(os.path.join(out, "user_item.png"), 20, 20, user_item)
