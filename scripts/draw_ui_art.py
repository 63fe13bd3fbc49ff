#!/usr/bin/env python3
"""Draws the UI kit's images as small SVG files under src/ui/resources/images
and lists them in src/ui/resources/ui.qrc. The art is this program's own:
flat shapes in the client's palette. Sizes are in points (the kit renders
each file at twice its size). Run it again after changing a shape; SVG
files drawn by hand in the same folder are kept and listed too."""

import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "ui", "resources")
OUT = os.path.join(ROOT, "images")

BLUE, BLUE_DOWN = "#2B8CE0", "#1F73BD"
GREEN, GREEN_DOWN = "#1AAD19", "#148C13"
RED, RED_DOWN = "#E64340", "#C53633"
SLATE, SLATE_DOWN = "#3A4350", "#2A313B"

art = {}


def svg(name, w, h, body):
    art[name] = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                 f'viewBox="0 0 {w} {h}">{body}</svg>\n')


def rounded(w, h, r, fill, stroke=None, opacity=1.0, inset=0.5):
    s = f' stroke="{stroke}" stroke-width="1"' if stroke else ""
    o = f' fill-opacity="{opacity}"' if opacity != 1.0 else ""
    i = inset if stroke else 0
    return (f'<rect x="{i}" y="{i}" width="{w - 2 * i}" height="{h - 2 * i}" rx="{r}" '
            f'fill="{fill}"{o}{s}/>')


def button(name, fill, stroke=None, opacity=1.0, w=30, h=30, r=5):
    svg(name, w, h, rounded(w, h, r, fill, stroke, opacity))


# Button skins, by the skin numbers of the client's buttons.
button("btn_inBtm", SLATE)
button("btn_inBtm_active", SLATE_DOWN)
button("btn_inMain", "#FFFFFF", "#C9CDD2")
button("btn_inMain_active", "#E9ECEF", "#BFC4CA")
button("btn_inList", "#F4F5F7", "#D5D8DC")
button("btn_inList_active", "#E1E4E8", "#C9CDD2")
button("btn_inSlideMenu", "#FFFFFF", "#FFFFFF", opacity=0.14)
button("btn_inSlideMenu_active", "#FFFFFF", "#FFFFFF", opacity=0.28)
button("btn_inSlideMenu_disabled", "#FFFFFF", None, opacity=0.06)
button("btn_inBtm_emphasize", BLUE)
button("btn_inBtm_emphasize_active", BLUE_DOWN)
button("btn_bg_red", RED)
button("btn_pressed_bg_red", RED_DOWN)
button("LightGrayBtn", "#B3BAC3")
button("LightGrayBtnClick", "#98A0AB")
button("green_button", GREEN)
button("green_button_click", GREEN_DOWN)
button("accessBtn", BLUE)
button("searchCancel", "#E9E9EE")
button("searchNetBtn", "#FFFFFF", "#D0D0D6")
button("loginBtn", "#F7F7F9", "#CACAD0")
button("registerBtn", "#3C4A5C")
button("btn_grayWhite", "#FFFFFF", "#DADADF")
button("btn_grayWhiteClicked", "#EEEEF1", "#D0D0D6")
button("white_button", "#FFFFFF", "#D6D6DB")
button("deleteMixGroup", "#FFFFFF", "#E2E2E6")
button("btn_bg_green", GREEN)

# Row-action icons (grey; the buttons tint them when pressed).
ICON = "#7F8792"
svg("cellChat_normal", 30, 30,
    f'<path d="M6 8.5 a3 3 0 0 1 3-3 h12 a3 3 0 0 1 3 3 v8 a3 3 0 0 1-3 3 h-7 l-5 4 v-4 h0 a3 3 0 0 1-3-3 z" '
    f'fill="none" stroke="{ICON}" stroke-width="1.8" stroke-linejoin="round"/>'
    f'<circle cx="11" cy="12.5" r="1.3" fill="{ICON}"/><circle cx="15" cy="12.5" r="1.3" fill="{ICON}"/>'
    f'<circle cx="19" cy="12.5" r="1.3" fill="{ICON}"/>')
svg("cellSms_normal", 30, 30,
    f'<rect x="5" y="8" width="20" height="14" rx="2.5" fill="none" stroke="{ICON}" stroke-width="1.8"/>'
    f'<path d="M6 9.5 l9 6.5 l9-6.5" fill="none" stroke="{ICON}" stroke-width="1.8" stroke-linejoin="round"/>')
svg("cellCall_normal", 30, 30,
    f'<path d="M10.2 5.8 l2.6 4.6 a1.5 1.5 0 0 1-0.4 1.9 l-1.6 1.2 a12 12 0 0 0 5.7 5.7 l1.2-1.6 '
    f'a1.5 1.5 0 0 1 1.9-0.4 l4.6 2.6 a1.5 1.5 0 0 1 0.6 2 l-1.2 2.1 a3 3 0 0 1-3.2 1.4 '
    f'a18 18 0 0 1-13.5-13.5 a3 3 0 0 1 1.4-3.2 l2.1-1.2 a1.5 1.5 0 0 1 2 0.6 z" fill="{ICON}"/>')
svg("cellGroup_normal", 30, 30,
    f'<circle cx="12" cy="11" r="4" fill="none" stroke="{ICON}" stroke-width="1.8"/>'
    f'<path d="M4.5 23 a7.5 6.5 0 0 1 15 0" fill="none" stroke="{ICON}" stroke-width="1.8" stroke-linecap="round"/>'
    f'<circle cx="20" cy="10" r="3.2" fill="none" stroke="{ICON}" stroke-width="1.6"/>'
    f'<path d="M20.5 15.6 a6 5.4 0 0 1 5.5 5.9" fill="none" stroke="{ICON}" stroke-width="1.6" '
    f'stroke-linecap="round"/>')

# Grouped row backgrounds by position (the stretched-across-the-width kind).
LINE, SELECT = "#D4D4D9", "#E4E4EA"


def grouped(prefix, suffix, fill, w=30, h=44, r=6):
    shapes = {
        "single": f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{r}" fill="{fill}" stroke="{LINE}"/>',
        "top": (f'<path d="M0.5 {h} V{r + 0.5} a{r} {r} 0 0 1 {r} -{r} H{w - r - 0.5} a{r} {r} 0 0 1 {r} {r} '
                f'V{h} Z" fill="{fill}" stroke="{LINE}"/><rect x="1" y="{h - 1}" width="{w - 2}" height="1" '
                f'fill="{LINE}"/>'),
        "middle": (f'<rect x="0" y="0" width="{w}" height="{h}" fill="{fill}"/>'
                   f'<rect x="0" y="0" width="1" height="{h}" fill="{LINE}"/>'
                   f'<rect x="{w - 1}" y="0" width="1" height="{h}" fill="{LINE}"/>'
                   f'<rect x="1" y="{h - 1}" width="{w - 2}" height="1" fill="{LINE}"/>'),
        "bottom": (f'<path d="M0.5 0 V{h - r - 0.5} a{r} {r} 0 0 0 {r} {r} H{w - r - 0.5} a{r} {r} 0 0 0 {r} -{r} '
                   f'V0" fill="{fill}" stroke="{LINE}"/>'),
    }
    for key, names in suffix.items():
        svg(prefix + names, w, h, shapes[key])


grouped("TableCellBg_", {"single": "single", "top": "Top", "middle": "middle", "bottom": "Bottom"}, "#FFFFFF")
grouped("TableCellSelectBg_", {"single": "single", "top": "Top", "middle": "middle", "bottom": "Bottom"}, SELECT)
grouped("cell_bg_", {"single": "single", "top": "top", "middle": "middle", "bottom": "bottom"}, "#FFFFFF", 20, 20, 5)
grouped("cell_selected_", {"single": "single", "top": "top", "middle": "middle", "bottom": "bottom"}, SELECT,
        20, 20, 5)

svg("arrow_right", 9, 16,
    '<path d="M1.5 1.5 l6 6.5 l-6 6.5" fill="none" stroke="#C4C4CA" stroke-width="2" '
    'stroke-linecap="round" stroke-linejoin="round"/>')

# Contact rows.
svg("avatarMask", 44, 44, '<rect width="44" height="44" rx="3.5" fill="#ECECEF" fill-opacity="0.9"/>')
svg("stopMsg", 13, 13,
    '<circle cx="6.5" cy="6.5" r="6" fill="#E64340" stroke="#FFFFFF" stroke-width="1"/>'
    '<rect x="3.5" y="5.75" width="6" height="1.5" rx="0.75" fill="#FFFFFF"/>')
svg("checkbox2", 30, 30, '<circle cx="15" cy="15" r="10.5" fill="#FFFFFF" stroke="#C4C4CA" stroke-width="1.5"/>')
svg("checkbox2_greenpressed", 30, 30,
    f'<circle cx="15" cy="15" r="11.25" fill="{GREEN}"/>'
    '<path d="M10 15.2 l3.4 3.4 l6.6-6.8" fill="none" stroke="#FFFFFF" stroke-width="2" '
    'stroke-linecap="round" stroke-linejoin="round"/>')
# Contacts tab: a unit, category or group row, the row that creates a group,
# and the search bar's magnifier.
svg("enterprise", 44, 44,
    f'<rect width="44" height="44" rx="3.5" fill="{BLUE}"/>'
    '<rect x="13" y="11" width="12" height="23" rx="1" fill="#FFFFFF"/>'
    '<rect x="25" y="18" width="7" height="16" rx="1" fill="#FFFFFF" fill-opacity="0.8"/>'
    + ''.join(f'<rect x="{x}" y="{y}" width="2.5" height="2.5" fill="{BLUE}"/>'
              for x in (15.5, 20) for y in (14, 19, 24))
    + f'<rect x="17.5" y="29" width="3" height="5" fill="{BLUE}"/>')
svg("groupdis_add", 44, 44,
    f'<rect width="44" height="44" rx="3.5" fill="{GREEN}"/>'
    '<rect x="20.75" y="11" width="2.5" height="22" rx="1.25" fill="#FFFFFF"/>'
    '<rect x="11" y="20.75" width="22" height="2.5" rx="1.25" fill="#FFFFFF"/>')
svg("search_magnifier", 14, 14,
    '<circle cx="6" cy="6" r="4.5" fill="none" stroke="#8E8E93" stroke-width="1.6"/>'
    '<path d="M9.3 9.3 l3.5 3.5" stroke="#8E8E93" stroke-width="1.8" stroke-linecap="round"/>')
# Laid over avatars: white outside rounded corners and a faint inner line.
svg("btn_mask1", 20, 20,
    '<path fill-rule="evenodd" fill="#FFFFFF" d="M0 0 H20 V20 H0 Z M4 0.5 H16 a3.5 3.5 0 0 1 3.5 3.5 V16 '
    'a3.5 3.5 0 0 1-3.5 3.5 H4 a3.5 3.5 0 0 1-3.5-3.5 V4 a3.5 3.5 0 0 1 3.5-3.5 Z"/>'
    '<rect x="0.75" y="0.75" width="18.5" height="18.5" rx="3.25" fill="none" stroke="#000000" '
    'stroke-opacity="0.08" stroke-width="0.5"/>')

# Navigation bar.
svg("new_nav_back", 30, 44,
    '<path d="M19 12.5 l-9 9.5 l9 9.5" fill="none" stroke="#FFFFFF" stroke-width="2.6" '
    'stroke-linecap="round" stroke-linejoin="round"/>')
svg("new_nav_menu", 44, 44,
    ''.join(f'<rect x="12" y="{y}" width="20" height="2.2" rx="1.1" fill="#FFFFFF"/>' for y in (14.5, 21, 27.5)))
# The chat's right button: a person's card (single chat) and the group's
# settings (a group chat), white on the bar.
svg("new_nav_card", 44, 44,
    '<rect x="9" y="13" width="26" height="18" rx="3" fill="none" stroke="#FFFFFF" stroke-width="2"/>'
    '<circle cx="17" cy="20" r="3" fill="#FFFFFF"/>'
    '<path d="M12.5 27.5 a4.5 4 0 0 1 9 0 z" fill="#FFFFFF"/>'
    '<path d="M25 19 h6 M25 23 h6" stroke="#FFFFFF" stroke-width="1.8" stroke-linecap="round"/>')
svg("new_GroupSetting", 44, 44,
    '<circle cx="18" cy="18" r="4" fill="#FFFFFF"/>'
    '<path d="M10 31 a8 7 0 0 1 16 0 z" fill="#FFFFFF"/>'
    '<circle cx="29" cy="19" r="3" fill="none" stroke="#FFFFFF" stroke-width="1.8"/>'
    '<path d="M27.5 30 a6 5.5 0 0 1 8.5-5" fill="none" stroke="#FFFFFF" stroke-width="1.8" stroke-linecap="round"/>')
svg("nav_rightbg1", 60, 30, rounded(60, 30, 5, "#FFFFFF", None, 0.12))
# The group members' text-message button: a speech bubble.
svg("message", 44, 44,
    '<path d="M11 15 a3 3 0 0 1 3-3 h16 a3 3 0 0 1 3 3 v10 a3 3 0 0 1-3 3 h-9 l-5 4 v-4 h-2 '
    'a3 3 0 0 1-3-3 z" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linejoin="round"/>'
    '<path d="M16 18 h12 M16 22 h8" stroke="#FFFFFF" stroke-width="1.8" stroke-linecap="round"/>')
svg("nav_rightbg1_pressed", 60, 30, rounded(60, 30, 5, "#FFFFFF", None, 0.25))
# The contact details' personal-contact button: a person with a plus while
# not among the personal contacts, with a tick once added.
PERSON = ('<circle cx="19" cy="17" r="5" fill="none" stroke="#FFFFFF" stroke-width="2"/>'
          '<path d="M10 31 a9 7.5 0 0 1 18 0" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round"/>')
svg("add_press", 44, 44, PERSON +
    '<path d="M33 17 v8 M29 21 h8" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round"/>')
svg("add_ok", 44, 44, PERSON +
    '<path d="M29 21.5 l2.8 2.8 l5-5.6" fill="none" stroke="#FFFFFF" stroke-width="2" '
    'stroke-linecap="round" stroke-linejoin="round"/>')
# The contact details' "Create Group" row: two people.
svg("user_detail_create_groupdis", 24, 24,
    '<circle cx="9" cy="9" r="3.2" fill="#459DE5"/><path d="M3 19 a6 5.5 0 0 1 12 0 z" fill="#459DE5"/>'
    '<circle cx="16.5" cy="8" r="2.6" fill="#459DE5" fill-opacity="0.6"/>'
    '<path d="M13.5 12.8 a5.5 5 0 0 1 8.5 5.2 h-5.5" fill="#459DE5" fill-opacity="0.6"/>')

# The history viewer's page bar: first, previous, next and last, each "1"
# while it can be pressed and "2" (grey) when it cannot.
def page_button(name, arrows, bar, fill):
    shapes = ''.join(f'<path d="M{x} 8 l-6 5.5 l6 5.5 z" fill="{fill}"/>' if d == "<" else
                     f'<path d="M{x} 8 l6 5.5 l-6 5.5 z" fill="{fill}"/>' for x, d in arrows)
    if bar is not None:
        shapes += f'<rect x="{bar}" y="8" width="2" height="11" rx="0.5" fill="{fill}"/>'
    svg(name, 32, 27, rounded(32, 27, 5, "#FFFFFF", "#D5D9DF") + shapes)


for state, colour in (("1", BLUE), ("2", "#C4C8CE")):
    page_button("firstbtn" + state, [(19, "<")], 11, colour)
    page_button("probtn" + state, [(19, "<")], None, colour)
    page_button("nextbtn" + state, [(13, ">")], None, colour)
    page_button("lastbtn" + state, [(13, ">")], 20, colour)
# The picture browser's back button (on the dark navigation bar).
svg("new_nav_back1", 30, 44,
    '<path d="M19 12.5 l-9 9.5 l9 9.5" fill="none" stroke="#FFFFFF" stroke-width="2.6" '
    'stroke-linecap="round" stroke-linejoin="round"/>')

# Small widgets.
svg("inactive_page_image", 7, 7, '<circle cx="3.5" cy="3.5" r="3.5" fill="#5B636E"/>')
svg("active_page_image", 7, 7, '<circle cx="3.5" cy="3.5" r="3.5" fill="#C9CDD3"/>')
svg("textFieldBg", 40, 40, rounded(40, 40, 5, "#FFFFFF", "#CFD2D8"))

# Main screen: the tab bar (dark, as the navigation bars), its pictures
# (icon over caption; grey, and blue while selected) and the slide menu.
TAB_GREY, TAB_BLUE = "#8C949E", "#3D9BF0"
svg("new_nav_bot7", 20, 49,
    '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
    '<stop offset="0" stop-color="#2A3038"/><stop offset="1" stop-color="#1C2025"/></linearGradient></defs>'
    '<rect width="20" height="49" fill="url(#g)"/><rect width="20" height="0.5" fill="#000000" fill-opacity="0.6"/>'
    '<rect y="0.5" width="20" height="0.5" fill="#FFFFFF" fill-opacity="0.06"/>')
svg("tab_selected", 20, 49, '<rect width="20" height="49" fill="#FFFFFF" fill-opacity="0.06"/>')

TAB_ICONS = {
    "message": lambda c: (
        f'<path d="M5 6.5 a3.5 3.5 0 0 1 3.5-3.5 h13 a3.5 3.5 0 0 1 3.5 3.5 v9 a3.5 3.5 0 0 1-3.5 3.5 h-8 '
        f'l-5.5 4.5 v-4.5 h0 a3.5 3.5 0 0 1-3.5-3.5 z" fill="none" stroke="{c}" stroke-width="2" '
        f'stroke-linejoin="round"/><circle cx="10.5" cy="11" r="1.4" fill="{c}"/>'
        f'<circle cx="15" cy="11" r="1.4" fill="{c}"/><circle cx="19.5" cy="11" r="1.4" fill="{c}"/>'),
    "contact": lambda c: (
        f'<circle cx="15" cy="8.5" r="5" fill="none" stroke="{c}" stroke-width="2"/>'
        f'<path d="M5 24 a10 8.5 0 0 1 20 0" fill="none" stroke="{c}" stroke-width="2" stroke-linecap="round"/>'),
    "doc": lambda c: (
        f'<path d="M4 7 a2 2 0 0 1 2-2 h6 l2.5 2.5 h9.5 a2 2 0 0 1 2 2 v12.5 a2 2 0 0 1-2 2 h-18 '
        f'a2 2 0 0 1-2-2 z" fill="none" stroke="{c}" stroke-width="2" stroke-linejoin="round"/>'
        f'<path d="M4 11 h22" stroke="{c}" stroke-width="2"/>'),
    "setting": lambda c: (
        ''.join(f'<rect x="13.2" y="2" width="3.6" height="5" rx="1" fill="{c}" '
                f'transform="rotate({a} 15 13.5)"/>' for a in range(0, 360, 45)) +
        f'<circle cx="15" cy="13.5" r="7.2" fill="none" stroke="{c}" stroke-width="2.4"/>'
        f'<circle cx="15" cy="13.5" r="2.8" fill="none" stroke="{c}" stroke-width="2"/>'),
}
TAB_CAPTIONS = {"message": "Messages", "contact": "Contacts", "doc": "Documents", "setting": "Settings"}
for key, icon in TAB_ICONS.items():
    for suffix, colour in (("", TAB_GREY), ("_press", TAB_BLUE)):
        svg(f"tab_{key}{suffix}", 64, 46,
            f'<g transform="translate(17 3)">{icon(colour)}</g>'
            f'<text x="32" y="42" font-family="DejaVu Sans, Noto Sans, sans-serif" font-size="10" '
            f'text-anchor="middle" fill="{colour}">{TAB_CAPTIONS[key]}</text>')

svg("slide_menu_bg", 320, 568,
    '<defs><linearGradient id="g" x1="0" y1="0" x2="0.35" y2="1">'
    '<stop offset="0" stop-color="#2C3440"/><stop offset="1" stop-color="#171B21"/></linearGradient></defs>'
    '<rect width="320" height="568" fill="url(#g)"/>')
svg("mixGroupSelectedBg", 20, 45,
    '<rect width="20" height="45" fill="#FFFFFF" fill-opacity="0.08"/><rect width="3" height="45" fill="#3D9BF0"/>')
for name, colour in (("sliderArrows_normal", "#7E8792"), ("sliderArrows_pressed", "#FFFFFF")):
    svg(name, 8, 13, f'<path d="M1.5 1.5 l5 5 l-5 5" fill="none" stroke="{colour}" stroke-width="1.8" '
                     'stroke-linecap="round" stroke-linejoin="round"/>')
# The own avatar before one is known.
svg("avatar_default", 60, 60,
    '<rect width="60" height="60" fill="#7C8794"/><circle cx="30" cy="23" r="11" fill="#E8ECF0"/>'
    '<path d="M9 60 a21 19 0 0 1 42 0 z" fill="#E8ECF0"/>')

# The conversation list: the unread dot, a group's picture and the announcements row's picture.
svg("tab_news_red", 15, 15, f'<circle cx="7.5" cy="7.5" r="7" fill="{RED}" stroke="#FFFFFF" stroke-width="1"/>')
# The unread mark of an announcement row, and its read twin (kept hidden).
svg("red_point", 8, 8, f'<circle cx="4" cy="4" r="4" fill="{RED}"/>')
svg("grary_point", 8, 8, '<circle cx="4" cy="4" r="4" fill="#C7C7CC"/>')
svg("fix_team", 44, 44,
    '<rect width="44" height="44" fill="#4A90D9"/>'
    '<circle cx="16" cy="17" r="6" fill="#DCE9F7"/><path d="M5 36 a11 10 0 0 1 22 0 z" fill="#DCE9F7"/>'
    '<circle cx="29" cy="15" r="6.5" fill="#FFFFFF"/><path d="M17 36 a12 11 0 0 1 24 0 z" fill="#FFFFFF"/>')
svg("notify_avatar", 44, 44,
    '<rect width="44" height="44" fill="#F0A030"/>'
    '<path d="M11 19 h6 l11 -7 v20 l-11 -7 h-6 z" fill="#FFFFFF"/>'
    '<path d="M15 25 l2 7 h4 l-2 -7 z" fill="#FFFFFF"/>'
    '<path d="M31 17 q4 5 0 10" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round"/>')

# The expression and emoji boards (the faces and stickers themselves are
# drawn at build time from the colour emoji font, see src/screens/messages/art).
svg("expressionBg", 320, 184,
    '<rect width="320" height="184" fill="#F4F4F6"/><rect width="320" height="0.5" fill="#D6D6DB"/>')
svg("defaultExpressionTab", 120, 32,
    '<rect width="120" height="32" fill="#A3AAB4"/><rect x="119.5" width="0.5" height="32" fill="#8E959F"/>')
svg("defaultExpressionTabClick", 120, 32,
    '<rect width="120" height="32" fill="#F4F4F6"/><rect x="119.5" width="0.5" height="32" fill="#D6D6DB"/>')
svg("send_name", 64, 28,
    f'<rect width="64" height="28" rx="5" fill="{BLUE}"/>'
    '<path d="M22 8 l21 6 l-21 6 l3.5-6 z" fill="#FFFFFF"/>'
    f'<path d="M25.5 14 h8" stroke="{BLUE}" stroke-width="1.4" stroke-linecap="round"/>')


def backspace(name, w, h, fill, mark):
    """A delete key: a tag pointing left with a cross."""
    svg(name, w, h,
        f'<path d="M{w * 0.32} {h * 0.18} H{w * 0.86} a2.5 2.5 0 0 1 2.5 2.5 V{h * 0.82 - 2.5} '
        f'a2.5 2.5 0 0 1 -2.5 2.5 H{w * 0.32} L{w * 0.08} {h / 2} Z" fill="{fill}" stroke="#7F8792" '
        f'stroke-width="1.4" stroke-linejoin="round"/>'
        f'<path d="M{w * 0.49} {h * 0.36} l{w * 0.2} {h * 0.28} M{w * 0.69} {h * 0.36} l-{w * 0.2} {h * 0.28}" '
        f'stroke="{mark}" stroke-width="1.6" stroke-linecap="round"/>')


backspace("backFace", 34, 34, "#FFFFFF", "#7F8792")
backspace("backFaceSelect", 34, 34, "#7F8792", "#FFFFFF")
backspace("emojiDelete", 34, 34, "#FFFFFF", "#7F8792")
# The emoji magnifier's balloon: the glyph shows in its round top, the stem
# points down at the glyph's cell.
svg("emoji_touch", 82, 111,
    '<path d="M12 2 H70 a10 10 0 0 1 10 10 V62 a10 10 0 0 1 -10 10 H56 L49 96 a6 6 0 0 1 -5 5 H38 '
    'a6 6 0 0 1 -5 -5 L26 72 H12 a10 10 0 0 1 -10 -10 V12 a10 10 0 0 1 10 -10 Z" fill="#FFFFFF" '
    'stroke="#C9CDD3" stroke-width="1.2"/>')

# Message rows: the bubbles by direction (stretched by caps of 20 and 21, the
# tail inside the caps), the failure mark, the date background, the
# separator, the picture placeholder, the voice waves and the file icons.
BUBBLE_IN, BUBBLE_IN_LINE = "#FFFFFF", "#D5D7DC"
BUBBLE_OUT, BUBBLE_OUT_LINE = "#A4E36B", "#8CCB55"


def bubble(name, fill, line, mirrored):
    body = ('<path d="M11.5 0.5 H34.5 a5 5 0 0 1 5 5 V34.5 a5 5 0 0 1 -5 5 H11.5 a5 5 0 0 1 -5 -5 V21 '
            f'L0.8 15.5 L6.5 11 V5.5 a5 5 0 0 1 5 -5 Z" fill="{fill}" stroke="{line}" stroke-width="1" '
            'stroke-linejoin="round"/>')
    if mirrored:
        body = f'<g transform="translate(40 0) scale(-1 1)">{body}</g>'
    svg(name, 40, 40, body)


bubble("white-bubble", BUBBLE_IN, BUBBLE_IN_LINE, False)
bubble("green-bubble", BUBBLE_OUT, BUBBLE_OUT_LINE, True)
svg("status_fail", 18, 18,
    f'<circle cx="9" cy="9" r="8.5" fill="{RED}"/><rect x="8" y="4" width="2" height="6.5" rx="1" fill="#FFFFFF"/>'
    '<circle cx="9" cy="13.2" r="1.2" fill="#FFFFFF"/>')
svg("bg_time", 20, 19, '<rect width="20" height="19" rx="4" fill="#000000" fill-opacity="0.2"/>')
svg("chatDetailSpeLine", 20, 2, '<rect y="0.5" width="20" height="1" fill="#000000" fill-opacity="0.14"/>')
svg("UndownloadImage", 68, 50,
    '<rect width="68" height="50" rx="6" fill="#E3E6EA"/><circle cx="46" cy="16" r="5" fill="#C3C9D1"/>'
    '<path d="M10 40 L25 22 L34 32 L41 25 L58 40 Z" fill="#B6BDC6"/>')


def voice_wave(bucket, width, side, frame):
    """The wave of a voice clip: a speaker dot with three arcs on the side of
    the sender's avatar (left for others, right for oneself), bars after it in
    the longer buckets. The still picture (frame 0) lights every arc; the
    play frames light more arcs in their playing order."""
    colour = "#5D6876" if side == "other" else "#2E5A1C"
    order = [1, 2, 3, 4] if side == "other" else [4, 3, 2, 1]
    lit = 3 if frame == 0 else order.index(frame)
    parts = [f'<circle cx="3" cy="9" r="2.2" fill="{colour}"/>']
    for i, r in enumerate([5.5, 9.5, 13.5]):
        opacity = 1.0 if i < lit else 0.25
        parts.append(f'<path d="M{3 + r * 0.64:.2f} {9 - r * 0.77:.2f} a{r} {r} 0 0 1 0 {r * 1.54:.2f}" fill="none" '
                     f'stroke="{colour}" stroke-opacity="{opacity}" stroke-width="1.8" stroke-linecap="round"/>')
    heights = [6, 10, 14, 9, 12, 16, 7, 11, 14, 8, 5, 12, 15, 9, 6, 11, 13, 7, 10, 15, 8, 12]
    x, i = 22.0, 0
    while x + 2 <= width - 1:
        h = heights[i % len(heights)]
        parts.append(f'<rect x="{x:.1f}" y="{9 - h / 2:.1f}" width="2" height="{h}" rx="1" fill="{colour}" '
                     'fill-opacity="0.55"/>')
        x, i = x + 4.5, i + 1
    body = "".join(parts)
    if side == "self":
        body = f'<g transform="translate({width} 0) scale(-1 1)">{body}</g>'
    svg(f"voice_{bucket}_{side}_{frame}", width, 18, body)


for bucket, width in (("short", 25), ("mid", 66), ("long", 106)):
    for side in ("other", "self"):
        for frame in range(5):
            voice_wave(bucket, width, side, frame)


def file_icon(ext, colour, label):
    """A page with a folded corner and the type's band, 35 x 40."""
    size = 8 if len(label) <= 3 else 6.5
    svg(f"file_{ext}", 35, 40,
        '<path d="M5 1 H23.5 L33 10.5 V37 a2 2 0 0 1 -2 2 H5 a2 2 0 0 1 -2 -2 V3 a2 2 0 0 1 2 -2 Z" '
        'fill="#FFFFFF" stroke="#C9CDD3" stroke-width="1"/>'
        '<path d="M23.5 1 V8.5 a2 2 0 0 0 2 2 H33" fill="#EEF0F3" stroke="#C9CDD3" stroke-width="1"/>'
        f'<rect x="3" y="23" width="30" height="12" fill="{colour}"/>'
        f'<text x="18" y="{32 if size == 8 else 31.5}" font-family="sans-serif" font-size="{size}" '
        f'font-weight="bold" fill="#FFFFFF" text-anchor="middle">{label}</text>')


FILE_TYPES = {
    "pdf": "#E0463A", "doc": "#2B79D8", "docx": "#2B79D8", "xls": "#1E9E5A", "xlsx": "#1E9E5A",
    "ppt": "#E8772E", "pptx": "#E8772E", "txt": "#7F8792", "zip": "#8E6FC7", "rar": "#8E6FC7", "7z": "#8E6FC7",
    "jpg": "#D99A00", "jpeg": "#D99A00", "png": "#D99A00", "gif": "#D99A00", "bmp": "#D99A00",
    "mp3": "#E0457B", "m4a": "#E0457B", "wav": "#E0457B", "amr": "#E0457B",
    "mp4": "#B5419B", "3gp": "#B5419B", "mov": "#B5419B", "avi": "#B5419B", "html": "#F0642B", "htm": "#F0642B",
}
for ext, colour in FILE_TYPES.items():
    file_icon(ext, colour, ext.upper())
file_icon("unknow", "#A3AAB4", "?")
svg("file_folder", 35, 40,
    '<path d="M2 8 a2 2 0 0 1 2 -2 H13 l3 3 H31 a2 2 0 0 1 2 2 V33 a2 2 0 0 1 -2 2 H4 a2 2 0 0 1 -2 -2 Z" '
    'fill="#E8A92F"/>'
    '<path d="M2 13 a2 2 0 0 1 2 -2 H31 a2 2 0 0 1 2 2 V33 a2 2 0 0 1 -2 2 H4 a2 2 0 0 1 -2 -2 Z" '
    'fill="#F6C54E"/>')

# Document browser: a folder the user may open, and one that is locked.
DOC_FOLDER = ('<path d="M4 12 a3 3 0 0 1 3 -3 H17 l4 4 H37 a3 3 0 0 1 3 3 V33 a3 3 0 0 1 -3 3 H7 a3 3 0 0 1 -3 -3 Z" '
              'fill="#3F8FD8"/>'
              '<path d="M4 18 a3 3 0 0 1 3 -3 H37 a3 3 0 0 1 3 3 V33 a3 3 0 0 1 -3 3 H7 a3 3 0 0 1 -3 -3 Z" '
              'fill="#62A9EA"/>')
svg("document", 44, 44, DOC_FOLDER)
svg("document_locked", 44, 44,
    DOC_FOLDER.replace("#3F8FD8", "#8C959F").replace("#62A9EA", "#AEB5BD")
    + '<rect x="15.5" y="22.5" width="13" height="10" rx="1.5" fill="#FFFFFF"/>'
    '<path d="M18.5 22.5 v-3 a3.5 3.5 0 0 1 7 0 v3" fill="none" stroke="#FFFFFF" stroke-width="2"/>'
    '<circle cx="22" cy="27.5" r="1.5" fill="#8C959F"/>')

# Login and server settings: the program's icon (also the login screen's
# logo), the two login buttons, the switch boxes, the settings dialog's
# buttons and its close button.
svg("app_icon", 64, 64,
    f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
    f'<stop offset="0" stop-color="#3D9BF0"/><stop offset="1" stop-color="{BLUE_DOWN}"/></linearGradient></defs>'
    '<rect width="64" height="64" rx="14" fill="url(#g)"/>'
    '<path d="M20 14 h24 a8 8 0 0 1 8 8 v14 a8 8 0 0 1-8 8 h-14 l-9 7 v-7 h-1 a8 8 0 0 1-8-8 v-14 '
    'a8 8 0 0 1 8-8 z" fill="#FFFFFF"/>'
    f'<path d="M26 21 v16 M38 21 l-10.5 8.5 M29.5 28 l9 9" fill="none" stroke="{BLUE}" stroke-width="4.2" '
    'stroke-linecap="round" stroke-linejoin="round"/>')
button("QZButton_Custom", BLUE)
button("QZButton_Select", BLUE_DOWN)
button("QZButton_grayCustom", "#EEF0F3", "#D3D7DC")
button("QZButton1", BLUE)
button("QZButton_pressed", BLUE_DOWN)
svg("button_normal", 22, 22, rounded(22, 22, 4, "#FFFFFF", "#B3BAC3"))
svg("button_select", 22, 22, rounded(22, 22, 4, BLUE) +
    '<path d="M6 11.5 l3.6 3.6 l6.6-7.2" fill="none" stroke="#FFFFFF" stroke-width="2.2" '
    'stroke-linecap="round" stroke-linejoin="round"/>')
for name, fill, cross in (("btn_close_normal", "#E6E8EB", "#7F8792"), ("btn_close_selected", "#C9CDD2", "#3A4350")):
    svg(name, 32, 32, f'<circle cx="16" cy="16" r="11" fill="{fill}"/>'
                      f'<path d="M12 12 l8 8 M20 12 l-8 8" stroke="{cross}" stroke-width="2" stroke-linecap="round"/>')

button("QZButton_logout", RED)
button("Button", "#C4C9D0")


# The settings tab's row pictures: a white sign on a coloured tile.
def settings_tile(name, fill, mark):
    svg(name, 24, 24, rounded(24, 24, 5, fill) + mark)


settings_tile("sign", "#F0A030",
              '<path d="M6 17.5 l1-3.5 l8.5-8.5 l2.5 2.5 l-8.5 8.5 z" fill="#FFFFFF"/>'
              '<path d="M6 19 h12" stroke="#FFFFFF" stroke-width="1.4" stroke-linecap="round"/>')
settings_tile("code", "#3D9BF0",
              '<rect x="6.5" y="11" width="11" height="8" rx="1.5" fill="#FFFFFF"/>'
              '<path d="M8.8 11 v-2.3 a3.2 3.2 0 0 1 6.4 0 V11" fill="none" stroke="#FFFFFF" stroke-width="1.6"/>')
settings_tile("Personal", "#1AAD19",
              '<circle cx="12" cy="9" r="3.6" fill="#FFFFFF"/><path d="M5.5 19 a6.5 5.8 0 0 1 13 0 z" fill="#FFFFFF"/>')
settings_tile("messeng", "#E64340",
              '<path d="M12 5 a5 5 0 0 1 5 5 v3.5 l1.5 2.5 h-13 l1.5-2.5 V10 a5 5 0 0 1 5-5 z" fill="#FFFFFF"/>'
              '<circle cx="12" cy="18" r="1.6" fill="#FFFFFF"/>')
settings_tile("downLoadFile", "#7B68D9",
              '<path d="M12 5 v9 M8 10.5 l4 4 l4-4" fill="none" stroke="#FFFFFF" stroke-width="1.8" '
              'stroke-linecap="round" stroke-linejoin="round"/><path d="M6.5 18.5 h11" stroke="#FFFFFF" '
              'stroke-width="1.8" stroke-linecap="round"/>')
settings_tile("korvex", "#3A4350",
              '<path d="M8 6 v12 M16 6 l-6.5 6 l6.5 6" fill="none" stroke="#FFFFFF" stroke-width="2" '
              'stroke-linecap="round" stroke-linejoin="round"/>')

# The voice recording overlay: a microphone outline that holds the level
# image, and the level images themselves (more bars lit for a louder voice).
svg("icon_speechBox", 108, 108,
    '<rect x="37" y="5" width="34" height="70" rx="17" fill="none" stroke="#FFFFFF" stroke-width="3"/>'
    '<path d="M27 58 a27 27 0 0 0 54 0" fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round"/>'
    '<path d="M54 85 V97 M40 98 H68" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round"/>')


def recorder_level(index):
    """Eight bars from the bottom up; the first index + 1 of them lit."""
    bars = []
    for row in range(8):
        y = 61 - (row + 1) * 7.5 + 1.5
        w = 10 + row * 2
        opacity = 1.0 if row <= index else 0.18
        bars.append(f'<rect x="{(26 - w) / 2:.1f}" y="{y:.1f}" width="{w}" height="4.5" rx="2.25" '
                    f'fill="#FFFFFF" fill-opacity="{opacity}"/>')
    svg("recoder" if index == 0 else f"recoder{index}", 26, 61, "".join(bars))


for level in range(8):
    recorder_level(level)

# The chat input bar: its background, the text input's frame (also the
# hold-to-talk button), the round switch, faces and attachment buttons, and
# the send key's skin.
svg("bg_chat_bar", 40, 45, '<rect width="40" height="45" fill="#F4F4F6"/><rect width="40" height="1" fill="#CFD1D6"/>')
svg("hvtoolbar_speech", 30, 34, rounded(30, 34, 5, "#FFFFFF", "#C8CAD0"))
svg("hvtoolbar_speech_active", 30, 34, rounded(30, 34, 5, "#DCDEE2", "#B4B7BE"))
button("bg_send", "#F7F7F9", "#C3C6CC", w=30, h=35)
button("bg_send_pressed", "#E3E5E9", "#B4B7BE", w=30, h=35)

GLYPHS = {
    # A sound wave: the voice switch.
    "chatBox_speech": '<path d="M13 12 a5 5 0 0 1 0 8 M16.5 9 a9.5 9.5 0 0 1 0 14 M20 6.5 a13 13 0 0 1 0 19" '
                      'fill="none" stroke="{c}" stroke-width="1.8" stroke-linecap="round"/>'
                      '<circle cx="10.5" cy="16" r="1.8" fill="{c}"/>',
    # A keyboard: back to text.
    "chatBox_text": '<rect x="7" y="10.5" width="18" height="11" rx="2" fill="none" stroke="{c}" stroke-width="1.6"/>'
                    '<path d="M10 14 h1.5 M13.5 14 h1.5 M17 14 h1.5 M20.5 14 h1 M12 18 h8" stroke="{c}" '
                    'stroke-width="1.5" stroke-linecap="round"/>',
    # A smiling face: the faces board.
    "chatBox_emotion": '<circle cx="12.5" cy="13.5" r="1.4" fill="{c}"/><circle cx="19.5" cy="13.5" r="1.4" fill="{c}"/>'
                       '<path d="M11 18.5 a5.5 5.5 0 0 0 10 0" fill="none" stroke="{c}" stroke-width="1.7" '
                       'stroke-linecap="round"/>',
    # A plus: the attachment board.
    "chatBox_accessory": '<path d="M16 9.5 V22.5 M9.5 16 H22.5" stroke="{c}" stroke-width="1.9" stroke-linecap="round"/>',
}
for glyph_name, glyph in GLYPHS.items():
    for suffix, colour in (("", "#7D828C"), ("_pressed", "#4B5059")):
        svg(glyph_name + suffix, 32, 32,
            f'<circle cx="16" cy="16" r="14.5" fill="#FFFFFF" stroke="{colour}" stroke-width="1.4"/>'
            + glyph.format(c=colour))

# The attachment board: its tiled ground, the strip along its top, the
# column lines and the six item pictures.
svg("menuItemBg", 20, 20, '<rect width="20" height="20" fill="#F1F2F5"/>')
svg("attachboard_top", 20, 2, '<rect width="20" height="1" fill="#D5D8DE"/><rect y="1" width="20" height="1" fill="#FFFFFF"/>')
svg("vLineBg", 2, 20, '<rect width="1" height="20" fill="#DDE0E5"/><rect x="1" width="1" height="20" fill="#FFFFFF"/>')

ITEMS = {
    "hvtoobar_camera": '<rect x="11" y="17" width="26" height="18" rx="3" fill="none" stroke="#6F7786" stroke-width="2"/>'
                       '<path d="M18 17 l2.5 -4 h7 l2.5 4" fill="none" stroke="#6F7786" stroke-width="2" stroke-linejoin="round"/>'
                       '<circle cx="24" cy="26" r="5" fill="none" stroke="#6F7786" stroke-width="2"/>',
    "pic": '<rect x="11" y="13" width="26" height="22" rx="3" fill="none" stroke="#6F7786" stroke-width="2"/>'
           '<path d="M13 32 l7 -8 l5 5 l4 -4 l6 7" fill="none" stroke="#6F7786" stroke-width="2" stroke-linejoin="round"/>'
           '<circle cx="30" cy="19" r="2.2" fill="#6F7786"/>',
    "hvtoolbar_Blessing_Press": '<path d="M15 11 h12 l7 7 v19 h-19 z" fill="none" stroke="#6F7786" stroke-width="2" '
                                'stroke-linejoin="round"/><path d="M27 11 v7 h7 M19 25 h11 M19 30 h11" fill="none" '
                                'stroke="#6F7786" stroke-width="2"/>',
    "hvtoolbar_video": '<rect x="9" y="16" width="21" height="16" rx="3" fill="none" stroke="#6F7786" stroke-width="2"/>'
                       '<path d="M30 21 l9 -4 v14 l-9 -4 z" fill="none" stroke="#6F7786" stroke-width="2" stroke-linejoin="round"/>',
    "hvtoolbar_audio": '<path d="M16 12 c-3 1 -5 4 -4 7 c2 7 7 13 14 16 c3 1 6 -1 7 -4 l-5 -4 l-3 2 c-3 -2 -6 -5 -7 -8 '
                       'l2 -3 z" fill="none" stroke="#6F7786" stroke-width="2" stroke-linejoin="round"/>',
    "hvtoolbar_videoCapture": '<rect x="9" y="16" width="21" height="16" rx="3" fill="none" stroke="#6F7786" stroke-width="2"/>'
                              '<path d="M30 21 l9 -4 v14 l-9 -4 z" fill="none" stroke="#6F7786" stroke-width="2" '
                              'stroke-linejoin="round"/><circle cx="19.5" cy="24" r="3" fill="#E64340"/>',
}
# Drawn on a 48-point grid and shown at 36 points, so the caption under
# each button stays clear of it.
for item_name, body in ITEMS.items():
    art[item_name] = (f'<svg xmlns="http://www.w3.org/2000/svg" width="36" height="36" viewBox="0 0 48 48">'
                      f'{rounded(48, 48, 8, "#FFFFFF", "#D3D6DC")}{body}</svg>\n')
# The group settings rows' icons (a blue tile with a white sign), the
# disabled skin of the blue buttons and the shadowed white bar under a list.
def group_icon(name, sign, tile=BLUE):
    svg(name, 30, 30, rounded(30, 30, 7, tile) + sign)


W2 = 'fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"'
group_icon("Group_documents", f'<path d="M9 7 h8 l4 4 v12 h-12 z M17 7 v4 h4" {W2}/>')
group_icon("Group_CheckMember", f'<circle cx="13" cy="11" r="3.5" {W2}/><path d="M7 22 a6 6 0 0 1 12 0" {W2}/>'
                                f'<path d="M20 11 a3 3 0 0 1 0 6 M21 22 h2 a5 5 0 0 0-3-4.5" {W2}/>')
group_icon("Group_AddMember", f'<circle cx="12" cy="11" r="3.5" {W2}/><path d="M6 22 a6 6 0 0 1 12 0" {W2}/>'
                              f'<path d="M22 10 v6 M19 13 h6" {W2}/>', GREEN)
group_icon("Group_DeleteMember", f'<circle cx="12" cy="11" r="3.5" {W2}/><path d="M6 22 a6 6 0 0 1 12 0" {W2}/>'
                                 f'<path d="M19 13 h6" {W2}/>', "#F0A030")
group_icon("Group_Rename", f'<path d="M8 22 l1-4 l9-9 l3 3 l-9 9 z M16 11 l3 3" {W2}/>', "#7A6FD8")
group_icon("Group_transfer", f'<path d="M8 11 h13 l-3-3 M22 19 h-13 l3 3" {W2}/>', "#20A8A0")
group_icon("Group_Delete", f'<path d="M8 10 h14 M12 10 v-2 h6 v2 M10 10 l1 13 h8 l1-13" {W2}/>', RED)
button("QZButton_Disable", "#B3BAC3")
svg("bg_white_shadow", 30, 30, '<rect width="30" height="30" fill="#FFFFFF"/>'
                               '<rect width="30" height="1" fill="#000000" fill-opacity="0.12"/>'
                               '<rect y="1" width="30" height="2" fill="#000000" fill-opacity="0.04"/>')
# The call views: round 48-point buttons (a translucent white disc with a
# white glyph when a switch is off, a white disc with a dark glyph when it is
# on), the coloured answer buttons, the hang-up bar and the backdrop tile.
SPEAKER = ('<path d="M14 20 h5 l7 -6 v20 l-7 -6 h-5 z" fill="{c}"/>')
SPEAKER_WAVES = ('<path d="M30 19 a7 7 0 0 1 0 10 M33 15.5 a12 12 0 0 1 0 17" fill="none" stroke="{c}" '
                 'stroke-width="2" stroke-linecap="round"/>')
MIC = ('<rect x="20" y="12" width="8" height="15" rx="4" fill="{c}"/>'
       '<path d="M15.5 23 a8.5 8.5 0 0 0 17 0 M24 31.5 V36 M19.5 36 H28.5" fill="none" stroke="{c}" '
       'stroke-width="2" stroke-linecap="round"/>')
SLASH = '<path d="M14 14 L34 34" stroke="{c}" stroke-width="2.5" stroke-linecap="round"/>'
VIDEO = ('<rect x="12" y="17" width="17" height="14" rx="3" fill="{c}"/>'
         '<path d="M30 22 l7 -4 v12 l-7 -4 z" fill="{c}"/>')
HANDSET = ('<path d="M{x} {y} c0 -4 5 -6 {hw} -6 s{hw} 2 {hw} 6 l-0.5 2.5 c-0.2 1 -1.2 1.6 -2.2 1.4 l-3.2 -0.7 '
           'c-0.9 -0.2 -1.5 -1 -1.5 -1.9 v-2 c-2.2 -0.8 -4.8 -0.8 -7 0 v2 c0 0.9 -0.6 1.7 -1.5 1.9 l-3.2 0.7 '
           'c-1 0.2 -2 -0.4 -2.2 -1.4 z" fill="{c}"/>')


def call_disc(name, on, glyph):
    disc = ('<circle cx="24" cy="24" r="24" fill="#FFFFFF"/>' if on else
            '<circle cx="24" cy="24" r="23.5" fill="#FFFFFF" fill-opacity="0.18" stroke="#FFFFFF" '
            'stroke-opacity="0.6"/>')
    colour = "#2A313B" if on else "#FFFFFF"
    svg(name, 48, 48, disc + glyph.format(c=colour))


call_disc("av_speaker_open", True, SPEAKER + SPEAKER_WAVES)
call_disc("av_speaker_close", False, SPEAKER)
call_disc("av_mute_open", True, MIC + SLASH)
call_disc("av_mute_close", False, MIC)
call_disc("av_video_close", False, VIDEO)
call_disc("av_video_open", True, VIDEO + SLASH)


# A lifted handset: the earpiece up left, the mouthpiece down right, the
# handle bowed down left between them (symmetric about the disc's rising
# diagonal), large enough to read at a glance.
LIFTED_HANDSET = ('<path d="M16 15 C14 26 22 34 33 32" fill="none" stroke="{c}" stroke-width="5.5" '
                  'stroke-linecap="round"/>'
                  '<rect x="-6.5" y="-3.5" width="13" height="7" rx="3.2" fill="{c}" '
                  'transform="translate(16.3 13.2) rotate(10.3)"/>'
                  '<rect x="-6.5" y="-3.5" width="13" height="7" rx="3.2" fill="{c}" '
                  'transform="translate(34.8 31.7) rotate(79.7)"/>')


def answer_button(name, fill, down):
    """The green accept disc with a lifted handset, or the red refuse disc
    with one laid down."""
    if down:
        handset = HANDSET.format(x=12.5, y=27, hw=11.5, c="#FFFFFF")
        handset = f'<g transform="rotate(135 24 24)">{handset}</g>'
    else:
        handset = LIFTED_HANDSET.format(c="#FFFFFF")
    svg(name, 48, 48, f'<circle cx="24" cy="24" r="24" fill="{fill}"/>{handset}')


answer_button("av_agree_normal", GREEN, False)
answer_button("av_agree_press", GREEN_DOWN, False)
answer_button("av_refuse_normal", RED, True)
answer_button("av_refuse_press", RED_DOWN, True)

for suffix, fill in (("normal", RED), ("press", RED_DOWN)):
    svg(f"av_hang_up_{suffix}", 150, 44,
        rounded(150, 44, 10, fill) + HANDSET.format(x=63.5, y=26, hw=11.5, c="#FFFFFF"))

for suffix, opacity in (("nomal", 0.35), ("press", 0.6)):
    svg(f"av_switch_camera_{suffix}", 32, 32,
        f'<circle cx="16" cy="16" r="16" fill="#000000" fill-opacity="{opacity}"/>'
        '<path d="M8 12 h4 l2 -2.5 h4 l2 2.5 h4 v11 h-16 z" fill="none" stroke="#FFFFFF" stroke-width="1.6" '
        'stroke-linejoin="round"/>'
        '<path d="M13 17 a3 3 0 0 1 5.2 -2 M19 17 a3 3 0 0 1 -5.2 2" fill="none" stroke="#FFFFFF" '
        'stroke-width="1.4" stroke-linecap="round"/>')

# The call views' backdrop, tiled: dark slate with faint diagonals.
svg("av_background", 24, 24,
    '<rect width="24" height="24" fill="#1E252E"/>'
    '<path d="M-6 6 L6 -6 M0 24 L24 0 M18 30 L30 18" stroke="#FFFFFF" stroke-opacity="0.04" stroke-width="3"/>')


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, text in sorted(art.items()):
        with open(os.path.join(OUT, name + ".svg"), "w") as f:
            f.write(text)
    # Every picture in the folder is listed, those drawn by hand included.
    names = sorted(n[:-4] for n in os.listdir(OUT) if n.endswith(".svg"))
    with open(os.path.join(ROOT, "ui.qrc"), "w") as f:
        f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/">\n')
        for name in names:
            f.write(f"  <file>images/{name}.svg</file>\n")
        f.write("</qresource>\n</RCC>\n")
    print(f"{len(art)} images drawn, {len(names)} listed")


if __name__ == "__main__":
    main()
