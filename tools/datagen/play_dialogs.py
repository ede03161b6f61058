"""The dialogs of play, drawn on the house dialog panel: the result dialogs (the level's statistics,
the failed level, the game over and the finished adventure: headers, a two-column table of
statistics and ok), the game menu (three buttons the screen centres on their x) and the pause
band (one text the screen centres on its x). screens.py draws their panels and lays them out with
the other dialogs."""

# Sizes; the four result dialogs are one size and share the statistics dialog's panel.
RESULT_DIALOGS = ("level_stat", "level_failed", "game_over", "adventure_complete_screen")
DIALOGS = dict({name: (460, 440) for name in RESULT_DIALOGS}, game_menu=(400, 260), pause_screen=(520, 150))
SAME_PANEL = {name: "level_stat" for name in RESULT_DIALOGS[1:]}
HEADERLESS = ("game_menu", "pause_screen")

# The tables' rows: the statistics dialogs hold up to 7, the game's totals 9.
TABLE_TOP = 84
ROW = 30
COLUMNS = (260, 120)

FONT_IDS = [
    ("root/level_stat/table/font", "label_16"),
    ("root/level_failed/table/font", "label_16"),
    ("root/game_over/table/font", "label_16"),
    ("root/adventure_complete_screen/table/font", "label_16"),
    ("root/pause_screen/font", "menu_26"),
]


def _pos(x, y):
    return "%d,%d" % (x, y)


def _result_dialog(E, name, headers, button_at, ok_label):
    w, h = DIALOGS["level_stat"]
    table_x = (w - sum(COLUMNS)) // 2
    if len(headers) == 1:
        places = [(headers[0], 20)]
    else:
        places = [(headers[0], 10), (headers[1], 38)]
    return E(name, None,
             *[E(header, {"position": _pos(w // 2, y)}) for header, y in places],
             E("table", {"position": _pos(table_x, TABLE_TOP)},
               E("row", {"height": str(ROW)}),
               E("col_0", {"width": str(COLUMNS[0])}),
               E("col_1", {"width": str(COLUMNS[1])})),
             button_at(E, "ok", w // 2, h - 66, ok_label))


def skin(E, labels, button_at, color):
    """The dialogs' layout: labels are the language's button labels, button_at places a button by
    its label's width, color gives a skin colour."""
    from style import CREAM

    mw, mh = DIALOGS["game_menu"]
    pw, ph = DIALOGS["pause_screen"]
    return [
        _result_dialog(E, "level_stat", ("header",), button_at, labels["ok"]),
        _result_dialog(E, "level_failed", ("header_1", "header_2"), button_at, labels["ok"]),
        _result_dialog(E, "game_over", ("header",), button_at, labels["ok"]),
        _result_dialog(E, "adventure_complete_screen", ("header_1", "header_2"), button_at, labels["ok"]),
        E("game_menu", None,
          E("exit_game", {"position": _pos(mw // 2, 50)}),
          E("options", {"position": _pos(mw // 2, 110)}),
          E("cancel", {"position": _pos(mw // 2, 170)})),
        E("pause_screen", None,
          E("text", {"position": _pos(pw // 2, 44), "dimensions": _pos(pw - 60, 60), "color": color(CREAM)})),
    ]
