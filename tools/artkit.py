"""Drawing helpers of the art generators (Debian's python3-pil): pictures are drawn at twice their
size and scaled down, so every edge is antialiased; text comes from the shipped fonts in
Data/Assets/Font (DejaVu, see Data/Assets/Font/LICENSE-DejaVu.txt). One palette for every screen."""
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data")
TEXTURES = os.path.join(ROOT, "Assets", "textures")
FONTS = os.path.join(ROOT, "Assets", "Font")
BOLD = "UI_Fonts_Graffiti_Fill_v2.ttf"
HAND = "UI_Fonts_Handwriting_v1.ttf"

# The palette: a night stage in violet and indigo, lit in amber and magenta, with cream text.
NIGHT = (18, 14, 36)
INDIGO = (40, 30, 84)
VIOLET = (92, 48, 140)
AMBER = (255, 166, 60)
MAGENTA = (232, 64, 120)
CYAN = (70, 208, 224)
CREAM = (255, 242, 220)
INK = (24, 18, 40)
URBAN = (70, 150, 255)
BOOMBOX = (255, 150, 50)

SS = 2  # supersampling factor


def font(name, size):
    return ImageFont.truetype(os.path.join(FONTS, name), int(size * SS))


class Picture:
    """An RGBA picture drawn at SS times its size; save() scales it down."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.size = (width, height)
        self.image = Image.new("RGBA", (width * SS, height * SS), fill)

    @staticmethod
    def box(x0, y0, x1, y1):
        return [x0 * SS, y0 * SS, x1 * SS, y1 * SS]

    def layer(self):
        return Image.new("RGBA", self.image.size, (0, 0, 0, 0))

    def paste(self, layer, blur=0.0):
        if blur:
            layer = layer.filter(ImageFilter.GaussianBlur(blur * SS))
        self.image = Image.alpha_composite(self.image, layer)

    def add_light(self, layer, blur=0.0):
        """Adds a layer's colour (times its alpha) to the picture: glows and beams. Over clear
        pixels the light keeps its own colour, with its alpha."""
        if blur:
            layer = layer.filter(ImageFilter.GaussianBlur(blur * SS))
        base = np.asarray(self.image, dtype=np.float32) / 255
        light = np.asarray(layer, dtype=np.float32) / 255
        a = light[..., 3:4]
        premultiplied = base[..., :3] * base[..., 3:4] + light[..., :3] * a
        alpha = np.maximum(base[..., 3:4], a)
        rgb = premultiplied / np.maximum(alpha, 1e-6)
        out = np.concatenate([np.clip(rgb, 0, 1), alpha], axis=-1)
        self.image = Image.fromarray((out * 255 + 0.5).astype(np.uint8), "RGBA")

    def gradient(self, top, bottom, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.size[0], self.size[1])
        height = (y1 - y0) * SS
        column = Image.new("RGBA", (1, height))
        for y in range(height):
            t = y / max(1, height - 1)
            column.putpixel((0, y), tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
        layer = self.layer()
        layer.paste(column.resize(((x1 - x0) * SS, height)), (x0 * SS, y0 * SS))
        self.paste(layer)

    def shape(self, method, *args, **kwargs):
        """Draws on a clear layer and lays it over the picture, so translucent shapes blend."""
        layer = self.layer()
        getattr(ImageDraw.Draw(layer), method)(*args, **kwargs)
        self.paste(layer)

    def rounded(self, box, radius, fill, outline=None, width=0):
        self.shape("rounded_rectangle", self.box(*box), radius * SS, fill=fill, outline=outline, width=int(width * SS))

    def ellipse(self, box, fill, outline=None, width=0):
        self.shape("ellipse", self.box(*box), fill=fill, outline=outline, width=int(width * SS))

    def polygon(self, points, fill):
        self.shape("polygon", [(x * SS, y * SS) for x, y in points], fill=fill)

    def line(self, points, fill, width):
        self.shape("line", [(x * SS, y * SS) for x, y in points], fill=fill, width=int(width * SS), joint="curve")

    def text(self, centre, words, size, fill, name=BOLD, outline=None, outline_width=0, shadow=None, anchor="mm"):
        """Text centred on `centre` (or placed by `anchor`), with an optional outline and drop shadow."""
        face = font(name, size)
        at = (centre[0] * SS, centre[1] * SS)
        stroke = int(outline_width * SS)
        if shadow:
            layer = self.layer()
            ImageDraw.Draw(layer).text((at[0] + size * 0.06 * SS, at[1] + size * 0.08 * SS), words, font=face,
                                       fill=shadow, anchor=anchor, stroke_width=stroke, stroke_fill=shadow)
            self.paste(layer, size * 0.04)
        self.shape("text", at, words, font=face, fill=fill, anchor=anchor, stroke_width=stroke,
                   stroke_fill=outline or fill)

    def glow(self, centre, radius, colour, strength=1.0):
        # Clear pixels of the glow's own colour, so the blur fades the colour out, not to black.
        layer = Image.new("RGBA", self.image.size, colour + (0,))
        cx, cy = centre
        ImageDraw.Draw(layer).ellipse(self.box(cx - radius, cy - radius, cx + radius, cy + radius),
                                      fill=colour + (int(255 * strength),))
        self.add_light(layer, radius * 0.6)

    def save(self, relative, mode="RGBA"):
        """Writes the picture under Data/Assets/textures. The frame's last pass squares every colour
        (the display gamma `r_gamma`, 2.0), so the colours are stored as their square roots and the
        screen shows them as drawn here."""
        path = os.path.join(TEXTURES, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        out = self.image.resize(self.size, Image.LANCZOS)
        display = [round(255 * (v / 255) ** 0.5) for v in range(256)]
        out = Image.merge("RGBA", [channel.point(display) for channel in out.split()[:3]] + [out.getchannel("A")])
        if mode != "RGBA":
            out = out.convert(mode)
        out.save(path, optimize=True)
        return path
