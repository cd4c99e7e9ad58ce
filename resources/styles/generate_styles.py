#!/usr/bin/env python3
"""Writes the C++ source that embeds the program's visual styles.

Each style is a style file: the ASCII signature "VCL_STYLE 2.0", then one zlib stream holding
the descriptive fields (display name, version, author, author e-mail, author URL; each a 32-bit
little-endian count of UTF-16 code units and the UTF-16LE text) followed by the style data, a
GTK 3 CSS sheet drawn from the style's palette.

The sheets style windows, dialogs, the menu bar and its top-level items, buttons, entries,
views and lists, progress bars, header bars and tooltips. Popup menus (drop-down lists of the menu bar,
context menus) are left alone on purpose: they keep the system look under every style.

Usage: generate_styles.py OUTPUT.cpp
"""

import struct
import sys
import zlib

SIGNATURE = b"VCL_STYLE 2.0"
AUTHOR = ("Velarin", "", "")

# Resource name, display name, version, then the palette: window background, text, menu bar
# background, menu bar text, menu bar item under the pointer, accent, button, progress bar,
# dialog background, entry background.
STYLES = [
    ("AMAKRITS", "Amakrits", "1.0",
     "#2F2A24", "#E8E0D0", "#1F1B17", "#E8DCC4", "#4A3B28", "#D98C2B", "#3E362D", "#D98C2B", "#37312A", "#1A1714"),
    ("AMETHYSTKAMRI", "Amethyst Kamri", "1.0",
     "#EEE8F3", "#2A1F33", "#6B4C8A", "#FFFFFF", "#8A6BAA", "#7B52A6", "#E0D5EA", "#9361C2", "#F4F0F7", "#FFFFFF"),
    ("AQUAGRAPHITE", "Aqua Graphite", "1.0",
     "#3A3D41", "#E6E9EC", "#2B2E31", "#DDE3E8", "#2F5F66", "#33B5C5", "#4A4E53", "#2FB8C9", "#41454A", "#2A2C2F"),
    ("AQUALIGHTSLATE", "Aqua Light Slate", "2.0",
     "#DDE3E8", "#1E2A33", "#B9C6D0", "#1A2630", "#9ED8DE", "#1D9AA8", "#CAD4DC", "#22A7B5", "#E6EBEF", "#F7F9FA"),
    ("AURIC", "Auric", "1.0",
     "#2A2418", "#F3E7C6", "#1A160E", "#F0D27A", "#5A4717", "#B8860B", "#3A3222", "#DAA520", "#31291C", "#1C180F"),
    ("CARBON", "Carbon", "1.0",
     "#1E1F21", "#D8D8D8", "#141516", "#CFCFCF", "#4A2A1E", "#E05A2B", "#2C2E31", "#E05A2B", "#232427", "#121314"),
    ("CHARCOALDARKSLATE", "Charcoal Dark Slate", "1.0",
     "#2F353B", "#E3E7EA", "#22272B", "#D5DCE1", "#4A5A6E", "#6C8EA8", "#3B4249", "#6F93AF", "#353C42", "#242A2F"),
    ("COBALTXEMEDIA", "Cobalt XEMedia", "1.0",
     "#1B2A4A", "#E4ECF7", "#10203D", "#CFE0FF", "#24467F", "#3C7DFF", "#263A62", "#3C7DFF", "#213356", "#122039"),
    ("CYANDUSK", "Cyan Dusk", "1.0",
     "#263238", "#E0F2F1", "#1C262B", "#B2EBF2", "#2C4F57", "#26C6DA", "#34444C", "#00BCD4", "#2B383E", "#1A2327"),
    ("CYANNIGHT", "Cyan Night", "1.0",
     "#0F1A24", "#D6F4FA", "#0A121A", "#7FE3F3", "#113446", "#00B8D9", "#1A2A38", "#00A5C7", "#142230", "#08111A"),
    ("EMERALDLIGHTSLATE", "Emerald Light Slate", "1.0",
     "#E1E6E4", "#1D2A25", "#C3CDC9", "#17261F", "#A7DCC2", "#1E9E63", "#CFD8D4", "#21A86A", "#E9EDEB", "#F8FAF9"),
    ("GLOSSY", "Glossy", "2.0",
     "#202428", "#EEF2F5", "#0E1013", "#FFFFFF", "#2E5E8C", "#4DA3FF", "#30363C", "#3A8EE6", "#262B30", "#15181B"),
    ("GLOW", "Glow", "2.0",
     "#1A1D22", "#E8F0E8", "#111317", "#A6F5A6", "#234A2E", "#5CE65C", "#272C33", "#4CD94C", "#1F2329", "#0F1114"),
    ("GOLDENGRAPHITE", "Golden Graphite", "1.0",
     "#3A3936", "#EDE6D6", "#2A2927", "#F2C75C", "#55503F", "#E0A526", "#4A4946", "#E8AE2E", "#42413E", "#282725"),
    ("ICEBERGCLASSICO", "Iceberg Classico", "2.0",
     "#E8F1F7", "#14283A", "#CFE2F0", "#0F2233", "#A8CDEB", "#2F7DBF", "#D6E6F2", "#3A8DD1", "#F0F6FA", "#FFFFFF"),
    ("LAVENDERCLASSICO", "Lavender Classico", "2.0",
     "#ECE9F5", "#261F3D", "#D7D1EC", "#221B38", "#B9AEE3", "#6A5ACD", "#DFDAF0", "#7B6BD6", "#F3F1F9", "#FFFFFF"),
    ("LIGHT", "Light", "1.0",
     "#FAFAFA", "#1A1A1A", "#FFFFFF", "#1A1A1A", "#E5F1FB", "#3399FF", "#EDEDED", "#3399FF", "#F5F5F5", "#FFFFFF"),
    ("LUNA", "Luna", "1.0",
     "#ECE9D8", "#000000", "#245EDB", "#FFFFFF", "#3D7BF0", "#316AC5", "#F4F3EE", "#37B837", "#F1EFE2", "#FFFFFF"),
    ("METROPOLISUIBLACK", "Metropolis UI Black", "1.0",
     "#0A0A0A", "#F0F0F0", "#000000", "#FFFFFF", "#333333", "#1BA1E2", "#262626", "#1BA1E2", "#141414", "#1C1C1C"),
    ("METROPOLISUIBLUE", "Metropolis UI Blue", "1.0",
     "#0F3C64", "#FFFFFF", "#0A2E4F", "#FFFFFF", "#1B5A91", "#2D89EF", "#174A78", "#5DB2FF", "#134570", "#0B2F50"),
    ("METROPOLISUIDARK", "Metropolis UI Dark", "1.0",
     "#2D2D30", "#F1F1F1", "#1E1E1E", "#F1F1F1", "#3E3E40", "#007ACC", "#3F3F46", "#007ACC", "#333337", "#252526"),
    ("METROPOLISUIGREEN", "Metropolis UI Green", "1.0",
     "#0E3B2A", "#F0FFF6", "#082A1D", "#FFFFFF", "#17603F", "#00A300", "#145238", "#2DCB70", "#124732", "#0A2F21"),
    ("OBSIDIAN", "Obsidian", "1.0",
     "#1B1B1F", "#E2E2E6", "#101013", "#C9C9D1", "#2D2D38", "#7E6BD9", "#2A2A31", "#7E6BD9", "#212126", "#0E0E11"),
    ("ONYXBLUE", "Onyx Blue", "1.0",
     "#16202B", "#DCE6F0", "#0D141C", "#9CC4F0", "#1F3A57", "#3D8BD9", "#223142", "#3D8BD9", "#1B2735", "#0C131A"),
    ("RUBYGRAPHITE", "Ruby Graphite", "1.0",
     "#302C2D", "#F0E4E6", "#221F20", "#F7B7C1", "#5A1E2A", "#C3203F", "#3F393A", "#D42A4B", "#373233", "#211E1F"),
    ("SAPPHIREKAMRI", "Sapphire Kamri", "1.0",
     "#E7ECF5", "#14213D", "#0F4C81", "#FFFFFF", "#2466A3", "#0F52BA", "#D5DEEE", "#1F5FC8", "#EEF2F8", "#FFFFFF"),
    ("SILVER", "Silver", "1.0",
     "#D9DBDE", "#1C1D1F", "#C4C7CB", "#1C1D1F", "#C9D3E0", "#6B7B8C", "#E6E8EA", "#71879E", "#E2E4E6", "#F7F7F8"),
    ("SKY", "Sky", "2.0",
     "#E3F2FD", "#0D2C4A", "#64B5F6", "#0B2540", "#90CAF9", "#1E88E5", "#CFE7FA", "#42A5F5", "#EEF7FE", "#FFFFFF"),
    ("SLATECLASSICO", "Slate Classico", "2.0",
     "#C9CFD6", "#1A2028", "#8C98A6", "#0E141B", "#A6B3C2", "#3E5C7A", "#D7DCE2", "#5A7594", "#D3D8DE", "#F2F4F6"),
    ("SMOKEYQUARTZKAMRI", "Smokey Quartz Kamri", "1.0",
     "#D8D1CB", "#2B231E", "#5E5049", "#F5EDE6", "#7A685E", "#8B6F5C", "#E3DDD8", "#9C7A63", "#E2DCD6", "#F7F4F1"),
    ("TABLETDARK", "Tablet Dark", "2.0",
     "#232629", "#EFF0F1", "#1A1C1E", "#EFF0F1", "#2B4A5E", "#3DAEE9", "#31363B", "#3DAEE9", "#2A2E32", "#1B1E20"),
    ("TABLETLIGHT", "Tablet Light", "2.0",
     "#ECEFF4", "#232629", "#E4E6E9", "#232629", "#C9E6F7", "#2E9BD6", "#FCFCFC", "#2E9BD6", "#F8F9FA", "#FFFFFF"),
    ("TURQUOISEGRAY", "Turquoise Gray", "1.0",
     "#D5DADA", "#1F2626", "#3D4747", "#E6F5F3", "#1F7F78", "#1AA39A", "#E1E5E5", "#1FB5AA", "#DDE1E1", "#F6F8F8"),
    ("WINDOWS", "Windows10", "2.0",
     "#F0F0F0", "#000000", "#FFFFFF", "#000000", "#CCE8FF", "#0078D7", "#E1E1E1", "#06B025", "#F0F0F0", "#FFFFFF"),
    ("WINDOWSBLUE", "Windows10 Blue", "2.0",
     "#E6EEF8", "#0A1F3C", "#1E5AA8", "#FFFFFF", "#2F6FC2", "#0063B1", "#D0DDEF", "#0078D7", "#EEF3FA", "#FFFFFF"),
    ("WINDOWSDARK", "Windows10 Dark", "2.0",
     "#2B2B2B", "#FFFFFF", "#1F1F1F", "#FFFFFF", "#414141", "#0078D7", "#333333", "#0078D7", "#2B2B2B", "#1F1F1F"),
    ("WINDOWSGREEN", "Windows10 Green", "2.0",
     "#E7F2EA", "#0C2614", "#107C10", "#FFFFFF", "#1E901E", "#107C10", "#D3E8D8", "#16A016", "#EFF7F1", "#FFFFFF"),
    ("WINDOWSPURPLE", "Windows10 Purple", "2.0",
     "#ECE6F5", "#22103A", "#5C2D91", "#FFFFFF", "#7440AE", "#5C2D91", "#DDD2EA", "#8764B8", "#F4F0F8", "#FFFFFF"),
    ("WINDOWSSLATEGRAY", "Windows10 SlateGray", "2.0",
     "#E4E7EB", "#1B2430", "#5A6B7D", "#FFFFFF", "#708296", "#4F6B88", "#D3D9E0", "#6A8299", "#ECEEF1", "#FFFFFF"),
]

PALETTE_KEYS = ("window", "text", "menubar", "menutext", "hover", "accent", "button", "progress", "dialog", "entry")

# The window background of GTK's default theme; every style must look different from it.
SYSTEM_WINDOW = "#F6F5F4"

# Text on these pairs must stay readable (WCAG AA for normal text).
READABLE = (("text", "window"), ("text", "dialog"), ("text", "entry"), ("menutext", "menubar"))
MIN_CONTRAST = 4.5


def rgb(color):
    return tuple(int(color[i:i + 2], 16) for i in (1, 3, 5))


def hex_color(channels):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(c))) for c in channels)


def mix(a, b, weight):
    """`weight` of b over a."""
    return hex_color(x + (y - x) * weight for x, y in zip(rgb(a), rgb(b)))


def luminance(color):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb(color))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def text_on(background, preferred):
    """The preferred text colour when it reads well on the background, else black or white."""
    if contrast(preferred, background) >= MIN_CONTRAST:
        return preferred
    return max(("#000000", "#FFFFFF"), key=lambda c: contrast(c, background))


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(rgb(a), rgb(b))) ** 0.5


def check_styles():
    """Build-time guard: every palette readable and every style a look of its own."""
    problems = []
    for row in STYLES:
        palette = dict(zip(PALETTE_KEYS, row[3:]))
        for fore, back in READABLE:
            ratio = contrast(palette[fore], palette[back])
            if ratio < MIN_CONTRAST:
                problems.append("%s: %s on %s has contrast %.2f" % (row[1], fore, back, ratio))
        if distance(palette["window"], SYSTEM_WINDOW) < 8:
            problems.append("%s: window background too close to the system look" % row[1])
    for i, first in enumerate(STYLES):
        for second in STYLES[i + 1:]:
            if distance(first[3], second[3]) < 3:
                problems.append("%s and %s share a window background" % (first[1], second[1]))
            differing = sum(distance(a, b) >= 24 for a, b in zip(first[3:], second[3:]))
            if differing < 3:
                problems.append("%s and %s look alike" % (first[1], second[1]))
    names = [row[1].lower() for row in STYLES]
    if len(set(names)) != len(names) or "windows" in names:
        problems.append("display names must be unique and differ from the system look's")
    if problems:
        sys.exit("generate_styles.py: " + "; ".join(problems))


def style_sheet(name, version, p):
    """The CSS of one style. No rule reaches a popup menu: it is a toplevel of its own
    (window.popup), so it inherits nothing from the windows and dialogs styled here, and the
    rules for menu items name only the menu bar's own."""
    c = dict(p)
    c["buttontext"] = text_on(p["button"], p["text"])
    c["hovertext"] = text_on(p["hover"], p["menutext"])
    c["accenttext"] = text_on(p["accent"], "#FFFFFF")
    c["border"] = mix(p["button"], p["text"], 0.3)
    c["buttonhover"] = mix(p["button"], p["accent"], 0.18)
    c["disabled"] = mix(p["text"], p["window"], 0.5)
    c["disabledbutton"] = mix(p["button"], p["window"], 0.5)
    c["trough"] = mix(p["window"], p["text"], 0.15)
    c["headerborder"] = mix(p["menubar"], p["menutext"], 0.2)

    scopes = ("window.background:not(.popup)", "dialog.background", "messagedialog.background")

    def within(*selectors):
        return ",".join("%s %s" % (scope, selector) for scope in scopes for selector in selectors)

    rules = [
        ("window.background:not(.popup)", "background-color:{window};color:{text}"),
        ("dialog.background,messagedialog.background", "background-color:{dialog};color:{text}"),
        (within("label:disabled"), "color:{disabled}"),
        (within("label selection", "entry selection", ".view:selected", ".view text:selected"),
         "background-color:{accent};color:{accenttext}"),
        ("menubar", "background-color:{menubar};background-image:none;color:{menutext};"
                    "border-color:{headerborder};box-shadow:none"),
        ("menubar>menuitem", "color:{menutext};background-color:transparent"),
        ("menubar>menuitem:hover", "background-color:{hover};color:{hovertext};box-shadow:inset 0 -2px {accent}"),
        ("menubar>menuitem:disabled", "color:" + mix(p["menutext"], p["menubar"], 0.5)),
        ("headerbar,.titlebar", "background-color:{menubar};background-image:none;color:{menutext};"
                                "border-color:{headerborder};box-shadow:none"),
        ("headerbar .title,headerbar .subtitle,.titlebar .title", "color:{menutext}"),
        (within("button"),
         "background-color:{button};background-image:none;color:{buttontext};border-color:{border};"
         "box-shadow:none;text-shadow:none;-gtk-icon-shadow:none"),
        (within("button:hover"), "background-color:{buttonhover}"),
        (within("button:active", "button:checked"),
         "background-color:{accent};color:{accenttext}"),
        (within("button:disabled"), "background-color:{disabledbutton};color:{disabled}"),
        (within("entry"), "background-color:{entry};background-image:none;color:{text};"
                          "border-color:{border};box-shadow:none"),
        (within("entry:focus"), "border-color:{accent};box-shadow:inset 0 0 0 1px {accent}"),
        (within(".view", "textview text", "list", ".sidebar"), "background-color:{entry};color:{text}"),
        (within("list row:selected", ".sidebar row:selected"), "background-color:{accent};color:{accenttext}"),
        (within("progressbar trough"), "background-color:{trough};background-image:none;border-color:{border}"),
        (within("progressbar progress"), "background-color:{progress};background-image:none;border-color:{progress}"),
        ("tooltip.background", "background-color:{menubar};color:{menutext};border-color:{headerborder}"),
        ("tooltip *", "color:{menutext}"),
    ]
    lines = ["/* %s %s */" % (name, version)]
    lines += ["%s{%s}" % (selector, body.format(**c)) for selector, body in rules]
    return "\n".join(lines) + "\n"


def field(text):
    units = text.encode("utf-16-le")
    return struct.pack("<I", len(units) // 2) + units


def style_file(name, version, sheet):
    data = b"".join(field(text) for text in (name, version) + AUTHOR) + sheet.encode("utf-8")
    return SIGNATURE + zlib.compress(data, 9)


def c_literal(data, width=100):
    """Adjacent string literals; octal escapes always take three digits, so a digit after one
    cannot extend it."""
    pieces, line = [], ""
    for byte in data:
        ch = chr(byte)
        if 0x20 <= byte < 0x7F and ch not in '"\\?':
            token = ch
        else:
            token = "\\%03o" % byte
        if len(line) + len(token) > width:
            pieces.append('"%s"' % line)
            line = ""
        line += token
    pieces.append('"%s"' % line)
    return "\n      ".join(pieces)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: generate_styles.py OUTPUT.cpp")
    check_styles()
    out = [
        "// Generated by resources/styles/generate_styles.py at build time; edit that script instead.",
        '#include "resources/styles/EmbeddedStyles.h"',
        "",
        "#include <cstddef>",
        "#include <iterator>",
        "",
        "namespace velarin::resources {",
        "",
        "namespace {",
        "",
        "struct TEmbeddedStyle {",
        "  const char* ResourceName;",
        "  const char* Bytes;",
        "  std::size_t Size;",
        "};",
        "",
        "constexpr TEmbeddedStyle kStyles[] = {",
    ]
    for row in STYLES:
        resource, name, version = row[:3]
        data = style_file(name, version, style_sheet(name, version, dict(zip(PALETTE_KEYS, row[3:]))))
        out.append('    {"%s",\n      %s,\n      %d},' % (resource, c_literal(data), len(data)))
    out += [
        "};",
        "",
        "}  // namespace",
        "",
        "std::vector<TStyleResource> EmbeddedStyleResources() {",
        "  std::vector<TStyleResource> resources;",
        "  resources.reserve(std::size(kStyles));",
        "  for (const TEmbeddedStyle& style : kStyles) {",
        "    resources.push_back({style.ResourceName, std::string_view(style.Bytes, style.Size)});",
        "  }",
        "  return resources;",
        "}",
        "",
        "}  // namespace velarin::resources",
        "",
    ]
    with open(sys.argv[1], "w", encoding="ascii", newline="\n") as output:
        output.write("\n".join(out))


if __name__ == "__main__":
    main()
