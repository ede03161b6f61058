"""The levels document "xml/levels.xml": the board layouts and puzzle pictures, the adventure with
its locations and levels, the survival mode, and the game's tables (comb weights and prices,
bonus prices, lives at the start, puzzle scoring).

Board geometry: the cell skin's size set (cells.SIZE_SETS, named "simple" like its flower set)
draws cells 50 pixels wide with rows 45 pixels apart (odd rows shifted right by half a cell); a
board of C columns and R rows therefore takes C * 50 + 25 by (R - 1) * 45 + 45 pixels. Every board
is centred on the same point, so that the full 9 x 11 board lies at (145, 50), where the first
lesson's pointers expect its cells.
"""
import os

from cells import SIZE_SETS
from documents import E, GENERATED, write_document

SIZE = SIZE_SETS[0]
CELL_W, CELL_H = SIZE.cell
ROW_PITCH = CELL_H + SIZE.gap[1]
COLUMN_PITCH = CELL_W + SIZE.gap[0]
FULL_BOARD = (9, 11)
FULL_BOARD_POSITION = (145, 50)


def board_size(width, height):
    return width * COLUMN_PITCH - SIZE.gap[0] + CELL_W // 2, (height - 1) * ROW_PITCH + CELL_H


BOARD_CENTRE = tuple(p + d // 2 for p, d in zip(FULL_BOARD_POSITION, board_size(*FULL_BOARD)))

# Board code bits.
RANDOM, FIXED, REFILL, ICE = 0x01, 0x02, 0x04, 0x08

# The six board cells (column, row) that hold the fairy's bonds, in the order of her bond images.
FAIRY_BONDS = [(2, 3), (5, 3), (5, 5), (4, 7), (3, 7), (2, 5)]

FLOWER_SET = SIZE.flower_set
SIZE_SET = SIZE.name


def board_geometry(width, height):
    w, h = board_size(width, height)
    return (BOARD_CENTRE[0] - w // 2, BOARD_CENTRE[1] - h // 2), (w, h)


def with_refill(rows):
    """Adds the refill bit below every position that nothing can fall through (a hole, a fixed
    or an iced flower), so the cells beneath get new flowers in place."""
    out = [list(r) for r in rows]
    for y in range(1, len(rows)):
        for x, code in enumerate(rows[y]):
            above = rows[y - 1][x]
            if code and (above == 0 or above & (FIXED | ICE)):
                out[y][x] |= REFILL
    return out


def full(width, height):
    return [[RANDOM] * width for _ in range(height)]


def honeycomb(width, height):
    """Odd rows one cell shorter: both sides of the board are straight edges of half cells."""
    rows = full(width, height)
    for y in range(1, height, 2):
        rows[y][width - 1] = 0
    return rows


def punched(width, height, holes):
    rows = full(width, height)
    for x, y in holes:
        rows[y][x] = 0
    return with_refill(rows)


def iced(width, height, ice):
    rows = full(width, height)
    for x, y in ice:
        rows[y][x] = RANDOM | ICE
    return with_refill(rows)


def fairy_board(width, height, holes=()):
    rows = full(width, height)
    for x, y in holes:
        rows[y][x] = 0
    for x, y in FAIRY_BONDS:
        rows[y][x] = RANDOM | FIXED
    return with_refill(rows)


# Puzzle pictures: one character per position, "." leaves the board, a digit asks for flower kind
# digit - 1. The board of a picture has a cell wherever the picture has one. Odd rows stand half a
# cell to the right, so a picture symmetric on the screen has one cell fewer in its odd rows. A
# flower moves only by turning a triangle of three neighbouring cells of the picture, so every
# cell lies in such a triangle and the triangles join up over the whole picture; and some kind
# appears twice, so that the turns (which only ever permute three cells at a time) can bring any
# deal into the picture.
PICTURES = {
    "daisy": [
        ".555.",
        "5225.",
        "52225",
        "5225.",
        ".555.",
    ],
    "tulip": [
        ".4.4.",
        "4444.",
        "44744",
        "4444.",
        "..8..",
        ".88..",
        ".888.",
    ],
    "rose_bed": [
        "5111115",
        "1122211",
        "1223221",
        "1122211",
        "5114115",
        "5544455",
        "5554555",
    ],
    "sunflower": [
        "6611166",
        "6122216",
        "1233321",
        "1234321",
        "1233321",
        "6122216",
        "6615166",
        "5555555",
        "5556555",
    ],
}


def picture_values(name):
    return [[0 if ch == "." else int(ch) for ch in row] for row in PICTURES[name]]


def puzzle_board(name):
    return [[RANDOM if v else 0 for v in row] for row in picture_values(name)]


BOARDS = {
    "full": full(9, 11),
    "honeycomb": honeycomb(9, 11),
    "meadow_holes": punched(9, 11, [(4, 4), (4, 5), (3, 6), (4, 6)]),
    "hollow": punched(9, 11, [(0, 0), (8, 0), (0, 10), (8, 10), (3, 5), (4, 5), (5, 5)]),
    "frozen_pond": iced(9, 11, [(3, 4), (4, 4), (5, 4), (3, 6), (4, 6), (5, 6)]),
    "glacier": iced(9, 11, [(1, 2), (7, 2), (2, 5), (4, 5), (6, 5), (1, 8), (7, 8)]),
    "fairy_glade": fairy_board(9, 11),
    "fairy_tower": fairy_board(9, 11, [(0, 0), (8, 0), (0, 10), (8, 10)]),
}
for _name in PICTURES:
    BOARDS["puzzle_" + _name] = puzzle_board(_name)


def board_element(name, rows, with_position=True):
    height, width = len(rows), len(rows[0])
    attrs = {"width": width, "height": height}
    if with_position:
        (x, y), (w, h) = board_geometry(width, height)
        attrs.update(position="%d,%d" % (x, y), dimensions="%d,%d" % (w, h))
    attrs["cells"] = ", ".join(",".join(str(c) for c in row) for row in rows)
    return E(name, attrs)


# The adventure. Each location: (name, attributes, levels); each level a dict of the attributes
# that differ from the adventure's defaults. Within a location the goals only grow, the kinds in
# play only grow, and flowers fall ill sooner and may die less often from level to level.
ADVENTURE_DEFAULTS = {
    "board": "full", "petalines_count": 5, "petalines_set": FLOWER_SET, "skin_size_set": SIZE_SET,
    "mode": "gather_petalines", "count": 10, "turns_to_ill": 40, "dead_limit": 8, "combs": 0,
    "butterfly": 0,
}

CALM = 1000  # turns_to_ill of the first lessons: no flower falls ill in them

ADVENTURE = [
    ("prehistory", {"enable": "grandma_home"}, []),
    ("grandma_home", {"background": "grandma_home", "enable": "garden", "enable_bonuses": "cut",
                      "money_prize": 100}, [
        # The first lesson: gather flowers, nothing ages, no buyers yet.
        {"petalines_count": 5, "count": 10, "turns_to_ill": CALM, "dead_limit": 10},
        # The bouquets lesson: the buyers come.
        {"petalines_count": 6, "count": 10, "turns_to_ill": CALM, "dead_limit": 10, "combs": 3},
        {"petalines_count": 6, "count": 14, "turns_to_ill": 48, "dead_limit": 8, "combs": 4, "butterfly": 2,
         "ill": "0.02"},
    ]),
    ("garden", {"background": "garden", "enable": "meadow", "enable_bonuses": "heal_all_ill",
                "bonus_prize": "cut", "money_prize": 150}, [
        {"mode": "clear_weed", "percent": "0.15", "turns_to_ill": 44, "combs": 4, "butterfly": 2},
        {"mode": "clear_weed", "board": "honeycomb", "percent": "0.25", "turns_to_ill": 40, "combs": 5,
         "butterfly": 2, "ill": "0.02"},
        {"mode": "clear_weed", "board": "honeycomb", "percent": "0.35", "petalines_count": 6, "turns_to_ill": 36,
         "dead_limit": 7, "combs": 5, "butterfly": 3, "ill": "0.03", "grass": "0.02"},
    ]),
    ("meadow", {"background": "meadow", "enable": "forest; lake", "money_prize": 200}, [
        {"mode": "clear_web", "percent": "0.2", "turns_to_ill": 38, "combs": 5, "butterfly": 3},
        {"board": "meadow_holes", "count": 14, "turns_to_ill": 36, "combs": 5, "butterfly": 3, "ill": "0.03"},
        {"mode": "clear_web", "board": "meadow_holes", "percent": "0.3", "turns_to_ill": 34, "dead_limit": 7,
         "combs": 6, "butterfly": 3, "ill": "0.03"},
        {"mode": "clear_web", "board": "honeycomb", "percent": "0.4", "petalines_count": 6, "turns_to_ill": 32,
         "dec_turns": 150, "dead_limit": 7, "combs": 6, "butterfly": 4, "ill": "0.04", "grass": "0.02"},
    ]),
    ("forest", {"background": "forest", "enable": "orchard", "bonus_prize": "heal_all_ill",
                "money_prize": 200}, [
        {"mode": "fairy", "board": "fairy_glade", "turns_to_ill": 34, "combs": 5, "butterfly": 3},
        {"mode": "fairy", "board": "fairy_glade", "turns_to_ill": 32, "dead_limit": 7, "combs": 6, "butterfly": 3,
         "ill": "0.03"},
        {"mode": "fairy", "board": "fairy_tower", "petalines_count": 6, "turns_to_ill": 30, "dec_turns": 150,
         "dead_limit": 6, "combs": 6, "butterfly": 4, "ill": "0.04", "grass": "0.02"},
    ]),
    ("lake", {"background": "lake", "enable": "orchard", "money_prize": 250}, [
        {"mode": "puzzle", "board": "puzzle_daisy", "puzzle_map": "daisy", "turns_to_ill": 34},
        {"mode": "puzzle", "board": "puzzle_tulip", "puzzle_map": "tulip", "turns_to_ill": 34},
        {"mode": "puzzle", "board": "puzzle_rose_bed", "puzzle_map": "rose_bed", "turns_to_ill": 34},
    ]),
    ("orchard", {"background": "orchard", "enable": "mountain", "enable_bonuses": "heal_all",
                 "enable_mode": "survival", "money_prize": 300}, [
        {"board": "hollow", "petalines_count": 6, "count": 15, "turns_to_ill": 30, "dead_limit": 7, "combs": 6,
         "butterfly": 3, "ill": "0.04"},
        {"mode": "clear_weed", "board": "hollow", "percent": "0.4", "petalines_count": 6, "turns_to_ill": 28,
         "dec_turns": 140, "dead_limit": 6, "combs": 6, "butterfly": 4, "ill": "0.04", "grass": "0.03"},
        {"mode": "fairy", "board": "fairy_glade", "petalines_count": 6, "turns_to_ill": 28, "dec_turns": 140,
         "dead_limit": 6, "combs": 6, "butterfly": 4, "ill": "0.05"},
        {"mode": "clear_web", "board": "hollow", "percent": "0.45", "petalines_count": 6, "turns_to_ill": 26,
         "dec_turns": 130, "dead_limit": 6, "combs": 7, "butterfly": 4, "ill": "0.05", "grass": "0.03"},
    ]),
    ("mountain", {"background": "mountain", "enable": "castle", "bonus_prize": "heal_all",
                  "money_prize": 400}, [
        {"mode": "clear_web", "board": "frozen_pond", "percent": "0.4", "petalines_count": 6, "turns_to_ill": 26,
         "dec_turns": 120, "dead_limit": 6, "combs": 7, "butterfly": 4, "ill": "0.05"},
        {"board": "frozen_pond", "petalines_count": 6, "count": 16, "turns_to_ill": 25, "dec_turns": 120,
         "dead_limit": 6, "combs": 7, "butterfly": 4, "ill": "0.05", "grass": "0.03"},
        {"mode": "puzzle", "board": "puzzle_sunflower", "puzzle_map": "sunflower", "turns_to_ill": 25},
        {"mode": "clear_weed", "board": "glacier", "percent": "0.5", "petalines_count": 7, "turns_to_ill": 24,
         "dec_turns": 110, "dead_limit": 5, "combs": 8, "butterfly": 5, "ill": "0.06", "grass": "0.03"},
        {"mode": "clear_web", "board": "glacier", "percent": "0.5", "petalines_count": 7, "turns_to_ill": 24,
         "dec_turns": 110, "dead_limit": 5, "combs": 8, "butterfly": 5, "ill": "0.06", "grass": "0.03"},
    ]),
    ("castle", {"background": "castle", "money_prize": 1000}, [
        {"petalines_count": 7, "count": 18, "board": "hollow", "turns_to_ill": 24, "dec_turns": 100,
         "dead_limit": 5, "combs": 8, "butterfly": 5, "ill": "0.06", "grass": "0.03"},
        {"mode": "clear_weed", "board": "glacier", "percent": "0.55", "petalines_count": 7, "turns_to_ill": 22,
         "dec_turns": 100, "dead_limit": 5, "combs": 8, "butterfly": 5, "ill": "0.06", "grass": "0.04"},
        {"mode": "fairy", "board": "fairy_tower", "fairy_type": "blue", "petalines_count": 7, "turns_to_ill": 22,
         "dec_turns": 90, "dead_limit": 5, "combs": 8, "butterfly": 5, "ill": "0.06", "grass": "0.03"},
        {"mode": "clear_web", "board": "hollow", "percent": "0.6", "petalines_count": 7, "turns_to_ill": 20,
         "dec_turns": 90, "dead_limit": 4, "combs": 9, "butterfly": 6, "ill": "0.07", "grass": "0.04"},
        {"board": "glacier", "petalines_count": 8, "count": 20, "turns_to_ill": 20, "dec_turns": 80,
         "dead_limit": 4, "combs": 9, "butterfly": 6, "ill": "0.07", "grass": "0.04"},
    ]),
]

# Puzzle levels deal exactly the picture's flowers: no ill cells and no grass on them.
for _name, _attrs, _levels in ADVENTURE:
    for _level in _levels:
        if _level.get("mode") == "puzzle":
            _level.update(ill=0, grass=0, combs=0, butterfly=0)

SURVIVAL = {
    "board": "full", "mode": "survival", "background": "survival", "petalines_count": 6,
    "petalines_set": FLOWER_SET, "skin_size_set": SIZE_SET, "turns_to_ill": 30, "dec_turns": 120,
    "dead_limit": 6, "combs": 100000, "butterfly": 100000, "ill": "0.03", "grass": "0.02",
}
SURVIVAL_TIME = 180

COMB_PROB = {"small": 50, "quadro": 25, "penta": 15, "large": 10}
COMB_PRICE = {"small": 10, "quadro": 20, "penta": 30, "large": 45, "butterfly": 5}
BONUS_PRICE = {"cut": 60, "heal_all_ill": 80, "heal_all": 120}
LIVES = {"adventure": 3, "survival": 1}
# Puzzle scoring: the points fall linearly from each group's points to the next group's over the
# group's turns; the last group falls to 0.
PUZZLE_POINTS = [(1500, 40), (800, 60), (300, 100)]


def attrs_of(d):
    return {k: v for k, v in d.items()}


def levels_document():
    boards = E("boards", None, *[board_element(n, rows) for n, rows in BOARDS.items()])
    maps = E("puzzle_maps", None, *[board_element(n, picture_values(n), with_position=False) for n in PICTURES])
    locations = []
    for name, attrs, levels in ADVENTURE:
        locations.append(E(name, attrs_of(attrs), *[E("level", attrs_of(lv)) for lv in levels]))
    adventure = E("adventure", attrs_of(ADVENTURE_DEFAULTS), *locations)
    survival = E("survival", attrs_of(SURVIVAL), E("survival", None, E("level")))
    return E("root", None,
             boards, maps, adventure, survival,
             E("survival_time", {"time": SURVIVAL_TIME}),
             E("comb_prob", COMB_PROB),
             E("comb_price", COMB_PRICE),
             E("bonus_price", BONUS_PRICE),
             E("lives", None, E("at_start", LIVES)),
             E("puzzle_points", None, *[E("group_%d" % (i + 1), {"points": p, "turns": t})
                                        for i, (p, t) in enumerate(PUZZLE_POINTS)]))


def generate(root_dir):
    write_document(os.path.join(root_dir, "xml", "levels.xml"), levels_document(), GENERATED)
