#!/usr/bin/env python3
"""Draws the program's pictures into this folder.

keysmall.jpg      one organ manual seen from above, the keyboard rows' backdrop
newsplash.jpg     the start-up window's backdrop
<icon>.png        the five toolbar icons, each with its <icon>-mask.png twin:
                  black in the mask keeps the icon's pixel, white hides it
zulconfig.png     the program's icon for the desktop's menus (64 x 64)

Run: python3 resources/draw_pictures.py   (needs Pillow: Debian python3-pil)
"""

import math
import os

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
ICON = 24          # icon size in pixels
SCALE = 8          # icons are drawn this much larger, then reduced, for smooth edges


def save_jpeg(image, name):
    image.save(os.path.join(HERE, name), "JPEG", quality=92, optimize=True)


# ---------------------------------------------------------------- keysmall

def draw_keysmall():
    w, h = 734, 45
    img = Image.new("RGB", (w, h), (58, 36, 22))
    d = ImageDraw.Draw(img)
    cheek = 9                       # wooden key cheeks at both ends
    whites = 36                     # C to C, five octaves: 61 keys
    span = (w - 2 * cheek) / whites
    # Wood grain on the cheeks and the key slip along the top.
    for x in range(w):
        shade = 8 * math.sin(x * 0.9) + 6 * math.sin(x * 0.23)
        for y in list(range(0, 4)):
            d.point((x, y), fill=(int(70 + shade), int(44 + shade / 2), 26))
    for y in range(4, h):
        for x in list(range(cheek)) + list(range(w - cheek, w)):
            shade = 10 * math.sin(y * 0.7 + x)
            d.point((x, y), fill=(int(84 + shade), int(52 + shade / 2), 30))
    top, bottom = 4, h - 2
    for i in range(whites):
        x0 = round(cheek + i * span)
        x1 = round(cheek + (i + 1) * span) - 1
        d.rectangle([x0, top, x1, bottom], fill=(246, 240, 222))
        d.line([x0, top, x0, bottom], fill=(150, 140, 120))
        d.line([x0 + 1, bottom - 3, x1, bottom - 3], fill=(226, 218, 196))
    # Sharps: C#, D#, F#, G#, A# in each octave.
    black_after = {0, 1, 3, 4, 5}
    bw = span * 0.58
    for i in range(whites - 1):
        if i % 7 in black_after:
            cx = cheek + (i + 1) * span
            x0, x1 = round(cx - bw / 2), round(cx + bw / 2)
            d.rectangle([x0, top, x1, top + 25], fill=(24, 20, 18))
            d.line([x0 + 2, top + 2, x0 + 2, top + 22], fill=(80, 74, 70))
    d.line([0, h - 1, w, h - 1], fill=(40, 24, 14))
    save_jpeg(img, "keysmall.jpg")


# ---------------------------------------------------------------- newsplash

def draw_newsplash():
    w, h = 499, 264
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    # A calm gradient, lightest where the texts and choices stand.
    for y in range(h):
        t = y / (h - 1)
        r = int(226 + (250 - 226) * t)
        g = int(233 + (251 - 233) * t)
        b = int(242 + (252 - 242) * t)
        d.line([0, y, w, y], fill=(r, g, b))
    # Two soft flats of organ pipes at the sides, clear of the middle.
    pipes = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    p = ImageDraw.Draw(pipes)
    def flat(x_start, step, count, tallest, shrink):
        for k in range(count):
            x = x_start + k * step
            height = tallest - abs(k - count // 2) * shrink
            top = 228 - height
            p.rectangle([x, top, x + step - 5, 228], fill=(164, 178, 196, 120))
            p.rectangle([x + 2, top + 4, x + 4, 224], fill=(255, 255, 255, 90))
            mouth = 228 - 22
            p.polygon([(x, mouth), (x + step - 5, mouth), (x + (step - 5) // 2, mouth + 7)],
                      fill=(120, 134, 156, 140))
    flat(14, 11, 9, 170, 14)
    flat(390, 11, 9, 170, 14)
    pipes = pipes.filter(ImageFilter.GaussianBlur(0.6))
    img.paste(pipes, (0, 0), pipes)
    # A thin console rail along the bottom.
    d = ImageDraw.Draw(img)
    d.rectangle([0, 236, w, h], fill=(120, 84, 58))
    d.line([0, 236, w, 236], fill=(160, 118, 86))
    for x in range(0, w, 7):
        d.line([x, 244, x, 256], fill=(236, 230, 212))
    save_jpeg(img, "newsplash.jpg")


# ---------------------------------------------------------------- icons

def canvas():
    big = ICON * SCALE
    return Image.new("RGBA", (big, big), (0, 0, 0, 0))


def s(*values):
    return [v * SCALE for v in values]


def finish(image, name):
    small = image.resize((ICON, ICON), Image.LANCZOS)
    white = Image.new("RGB", small.size, (255, 255, 255))
    white.paste(small, (0, 0), small)
    white.save(os.path.join(HERE, name + ".png"))
    alpha = small.getchannel("A")
    # Fully opaque wherever any of the icon shows.
    mask = alpha.point(lambda a: 0 if a > 24 else 255).convert("L")
    mask.save(os.path.join(HERE, name + "-mask.png"))


def icon_document_open():
    im = canvas()
    d = ImageDraw.Draw(im)
    d.rounded_rectangle(s(2, 5, 21, 20), radius=SCALE, fill=(176, 128, 40), outline=(120, 80, 20), width=SCALE)
    d.polygon(s(2, 5, 8, 5, 10, 7, 10, 8, 2, 8), fill=(196, 148, 56))
    d.rectangle(s(6, 3, 18, 14), fill=(255, 255, 255), outline=(140, 140, 140), width=SCALE // 2)
    for y in (6, 8, 10):
        d.line(s(8, y, 16, y), fill=(160, 160, 170), width=SCALE // 2)
    d.polygon(s(4, 11, 23, 11, 20, 21, 1, 21), fill=(232, 184, 72), outline=(150, 100, 24))
    finish(im, "document-open")


def icon_media_floppy():
    im = canvas()
    d = ImageDraw.Draw(im)
    d.rounded_rectangle(s(2, 2, 22, 22), radius=SCALE * 2, fill=(52, 72, 124), outline=(24, 36, 72), width=SCALE)
    d.rectangle(s(6, 3, 17, 9), fill=(196, 200, 210), outline=(110, 116, 130), width=SCALE // 2)
    d.rectangle(s(13, 4, 15, 8), fill=(70, 78, 96))
    d.rectangle(s(5, 13, 19, 21), fill=(246, 246, 240), outline=(160, 160, 150), width=SCALE // 2)
    for y in (15, 17, 19):
        d.line(s(7, y, 17, y), fill=(180, 60, 60) if y == 15 else (170, 170, 180), width=SCALE // 2)
    finish(im, "media-floppy")


def icon_system_search():
    im = canvas()
    d = ImageDraw.Draw(im)
    d.line(s(14, 14, 21, 21), fill=(80, 60, 40), width=SCALE * 4)
    d.line(s(14, 14, 21, 21), fill=(150, 110, 70), width=SCALE * 2)
    d.ellipse(s(2, 2, 16, 16), fill=(200, 226, 250), outline=(70, 80, 96), width=SCALE * 2)
    d.arc(s(5, 5, 13, 13), 190, 260, fill=(255, 255, 255), width=SCALE)
    finish(im, "system-search")


def icon_view_refresh():
    im = canvas()
    d = ImageDraw.Draw(im)
    d.arc(s(3, 3, 21, 21), 30, 320, fill=(40, 120, 40), width=SCALE * 4)
    d.arc(s(4, 4, 20, 20), 30, 320, fill=(90, 180, 70), width=SCALE * 2)
    tip = [(19.5, 1.5), (22.5, 10.5), (13.5, 9.0)]
    d.polygon([(x * SCALE, y * SCALE) for x, y in tip], fill=(60, 150, 50), outline=(40, 110, 40))
    finish(im, "view-refresh")


def icon_preferences_system():
    im = canvas()
    d = ImageDraw.Draw(im)
    cx = cy = 12 * SCALE
    teeth = 8
    points = []
    for k in range(teeth * 4):
        angle = 2 * math.pi * k / (teeth * 4)
        radius = (10.5 if (k % 4) in (0, 1) else 7.5) * SCALE
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    d.polygon(points, fill=(150, 156, 166), outline=(80, 86, 96))
    d.ellipse(s(6, 6, 18, 18), fill=(176, 182, 192), outline=(96, 100, 110), width=SCALE)
    d.ellipse(s(9, 9, 15, 15), fill=(0, 0, 0, 0))
    ring = Image.new("L", im.size, 0)
    ImageDraw.Draw(ring).ellipse(s(9, 9, 15, 15), fill=255)
    im.putalpha(Image.composite(Image.new("L", im.size, 0), im.getchannel("A"), ring))
    d = ImageDraw.Draw(im)
    d.ellipse(s(9, 9, 15, 15), outline=(80, 86, 96), width=SCALE)
    finish(im, "preferences-system")


# ---------------------------------------------------------------- program icon

def draw_app_icon():
    size, k = 64, 8
    big = size * k
    im = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([k, k, big - k, big - k], radius=12 * k, fill=(133, 191, 255),
                        outline=(70, 110, 170), width=2 * k)
    # A flat of five pipes over one manual.
    widths, heights = 7, [22, 30, 36, 30, 22]
    x0 = (big - (5 * widths + 4 * 2) * k) // 2
    for i, h in enumerate(heights):
        x = x0 + i * (widths + 2) * k
        top = (42 - h) * k
        d.rectangle([x, top, x + widths * k, 42 * k], fill=(236, 238, 242), outline=(90, 96, 110), width=k)
        d.polygon([(x + k, 36 * k), (x + (widths - 1) * k, 36 * k), (x + widths * k // 2, 39 * k)],
                  fill=(90, 96, 110))
    d.rectangle([8 * k, 44 * k, 56 * k, 55 * k], fill=(246, 240, 222), outline=(58, 36, 22), width=k)
    for i in range(1, 8):
        x = 8 * k + i * 6 * k
        d.line([x, 44 * k, x, 55 * k], fill=(150, 140, 120), width=k // 2)
        if i % 7 not in (3,):
            d.rectangle([x - 2 * k, 44 * k, x + 2 * k, 50 * k], fill=(24, 20, 18))
    im.resize((size, size), Image.LANCZOS).save(os.path.join(HERE, "zulconfig.png"))


def main():
    draw_keysmall()
    draw_newsplash()
    icon_document_open()
    icon_media_floppy()
    icon_system_search()
    icon_view_refresh()
    icon_preferences_system()
    draw_app_icon()


if __name__ == "__main__":
    main()
