"""The steps the session scripts share: a player's way through the menus, the map, the lessons and
the levels, in the game's 800 x 600 coordinates. Each step waits for the log line that shows the
game got there, then lets the screen's fade settle before the next input."""
import time

# How long a screen's fade-in or push effect takes before it answers input.
SETTLE = 0.9

# Main menu buttons (centred at x 400).
PLAY, SURVIVAL, HIGH_SCORES, OPTIONS, EXIT = ((400, 228 + 48 * i) for i in range(5))
# The question whether to continue the game in progress.
NEW_GAME, CONTINUE_GAME, BACK = (273, 361), (430, 361), (556, 361)
# The exit question of the main menu.
EXIT_PROGRAM = (235, 363)
# The start dialog of a location.
NEXT_PAGE, LETS_GO, LATER, START_OK = (645, 431), (310, 479), (491, 479), (400, 478)
# The adventure map at its first position.
# The map scrolls to the place a won one opens: the places as they lie then.
MAP_PLACES = {"prehistory": (140, 408), "grandma_home": (400, 299), "garden": (730, 350), "meadow": (730, 225)}
MAP_MENU = (728, 29)
# The game screen's menu button and the in-game menu's buttons.
GAME_MENU = (678, 562)
TO_MAIN_MENU, MENU_OPTIONS, MENU_BACK = (400, 230), (400, 292), (400, 354)
# The options dialog: the two volume sliders (their left and right ends), the garden cursor's box,
# OK and cancel.
MUSIC_LOW, SOUND_HALF = (290, 191), (400, 261)
GARDEN_CURSOR = (274, 406)
OPTIONS_OK, OPTIONS_CANCEL = (309, 470), (491, 470)
# The high scores' OK.
HIGH_SCORES_OK = (400, 487)
# The map's shop button (72 x 72 at (700, 444)); and the shop (560 x 360, centred): the first
# tile's buy button, apply and leave.
MAP_SHOP = (736, 480)
SHOP_BUY_FIRST, SHOP_APPLY, SHOP_LEAVE = (257, 364), (329, 426), (509, 426)
# The OK of the result dialogs (level won, level lost) and of the game over (560 x 480, centred).
RESULT_OK = (400, 486)
GAME_OVER_OK = (400, 486)


def settle(game, seconds=SETTLE):
    game.sleep(seconds)


def new_user(game, name):
    """From a first start (no user yet) to the main menu as the new user."""
    game.wait_log(r"NewUserScreen::on_activated", count=1)
    settle(game)
    game.type(name)
    game.shot("new_user")
    game.expect_log(r"MainMenuScreen::on_activated", lambda: game.key("Return"))
    settle(game, 1.5)


def main_menu_after_start(game):
    """From the start of a run with a known user to the main menu."""
    game.wait_log(r"User selected: ", count=1)
    game.wait_log(r"MainMenuScreen::on_activated", count=1)
    settle(game, 1.5)


def start_adventure(game, continue_game=None):
    """Play from the main menu: a new game asks nothing; a game in progress is continued (True)
    or started anew (False)."""
    if continue_game is None:
        game.expect_log(r"GlobalMapScreen::on_activated", lambda: game.click(*PLAY))
    else:
        game.expect_log(r"NewOrContinueGameScreen::on_activated", lambda: game.click(*PLAY))
        settle(game)
        game.expect_log(r"GlobalMapScreen::on_activated",
                        lambda: game.click(*(CONTINUE_GAME if continue_game else NEW_GAME)))
    settle(game)


def first_start_dialog(game):
    """A new adventure opens with the story of the first place: one page and OK."""
    game.wait_log(r"StartLocationScreen Constructed. LocName: prehistory", count=1)
    settle(game)
    game.shot("story")
    game.expect_log(r"GlobalMapScreen::on_activated", lambda: game.click(*START_OK))
    settle(game, 1.5)


def open_location(game, name, pages=0, go=True):
    """Clicks a place on the map, turns its start dialog's pages and starts its next level (or
    answers later and stays on the map)."""
    game.expect_log(r"StartLocationScreen Constructed. LocName: " + name, lambda: game.click(*MAP_PLACES[name]))
    settle(game)
    answer_start_dialog(game, pages, go)


def answer_start_dialog(game, pages=0, go=True):
    for _ in range(pages):
        game.click(*NEXT_PAGE)
        settle(game, 0.6)
    game.shot("start_dialog")
    if go:
        game.expect_log(r"GameScreen::on_activated", lambda: game.click(*LETS_GO))
        settle(game, 2.5)  # the board slides in
    else:
        game.expect_log(r"GlobalMapScreen::on_activated", lambda: game.click(*LATER))
        settle(game)


def click_balloon(game, timeout=10):
    """Clicks the lesson's or hint's balloon (it goes on) once one shows."""
    end = time.monotonic() + timeout
    while True:
        at = game.find_balloon()
        if at:
            game.click(*at)
            return
        if time.monotonic() > end:
            game.fail("no balloon showed")
        game.sleep(0.3)


def first_lesson(game):
    """The first lesson: the taught turn, the chain, the goal, the turn the other way."""
    settle(game, 1.5)
    game.shot("lesson_turn")
    game.click(420, 400)  # the marked triangle turns
    settle(game, 2.0)
    game.shot("lesson_chain")
    click_balloon(game)  # go on
    settle(game, 1.5)
    game.shot("lesson_goal")
    click_balloon(game)  # go on
    settle(game, 1.5)
    game.shot("lesson_back_turn")
    game.expect_log(r"GameScreen::on_activated", lambda: game.rclick(194, 356))  # turned the other way
    settle(game, 1.5)


def new_adventure(game, name):
    """A new player from the first start to the adventure map, past the first place's story."""
    new_user(game, name)
    start_adventure(game)
    first_start_dialog(game)


def new_player_through_first_lesson(game, name):
    """A new player from the first start through the first lesson, on the first level."""
    new_adventure(game, name)
    open_location(game, "grandma_home", pages=2)
    first_lesson(game)


def bouquets_lesson(game):
    """The bouquets lesson: ask the first buyer what he wants, then read the balloon."""
    settle(game, 2.0)
    game.shot("bouquets_lesson")
    game.click(758, 106)  # the first buyer
    settle(game, 1.5)
    game.shot("bouquets_order")
    game.expect_log(r"GameScreen::on_activated", lambda: click_balloon(game))
    settle(game, 1.0)


def covered_cells_hint(game):
    """The first weed (or cobweb) level explains itself in a balloon over the board's left side:
    a click on the balloon starts play."""
    settle(game, 1.5)
    game.shot("level_hint")
    click_balloon(game)
    settle(game, 1.0)


def wait_dismissing_hints(game, pattern, timeout):
    """Waits for one more log line matching the pattern while closing every hint balloon that
    shows meanwhile (the hints of play come when the board makes them: an order, a bouquet, an
    ill or dead flower, a butterfly)."""
    target = game.log_count(pattern) + 1
    end = time.monotonic() + timeout
    while game.log_count(pattern) < target:
        if time.monotonic() > end:
            game.fail("timed out after %.0f s waiting for %r in the log" % (timeout, pattern))
        at = game.find_balloon()
        if at and game.log_count(pattern) < target:
            game.shot("hint")
            game.click(*at)
            settle(game, 1.2)
        else:
            game.sleep(0.5)


def win_level(game, last_of_location=False):
    """Wins the level with the developer key and closes the result; the next level's start dialog
    follows, or after the last level the place's closing story."""
    game.expect_log(r"StatisticScreen Constructed", lambda: game.key("F11"), timeout=30)
    settle(game, 1.0)
    game.shot("level_won")
    game.expect_log(r"StartLocationScreen Constructed", lambda: game.click(*RESULT_OK))
    settle(game)


def lose_level(game):
    """Loses the level with the developer key (Ctrl+F11); the loss costs a life."""
    game.expect_log(r"LevelFailedScreen Constructed|GameOverScreen Constructed",
                    lambda: game.key("F11", "Control_L"), timeout=30)
    settle(game, 1.0)
    game.shot("level_lost")


def close_location_story(game):
    """The closing story of a won place: OK returns to the map."""
    game.shot("place_won")
    game.expect_log(r"GlobalMapScreen::on_activated", lambda: game.click(*START_OK))
    settle(game, 1.5)


def shop_hint(game):
    """The first visit of the map with the shop open shows where it is: a click on the balloon."""
    settle(game, 1.0)
    game.shot("shop_hint")
    click_balloon(game)
    settle(game, 1.5)


def win_location(game, name, levels, pages=0, lessons=None):
    """Plays a place from the map to its closing story: each level started from its start dialog
    (the first one's pages turned), its lesson (by level index) played, and won."""
    lessons = lessons or {}
    open_location(game, name, pages)
    for index in range(levels):
        if index:
            answer_start_dialog(game)
        if index in lessons:
            lessons[index](game)
        win_level(game)
    close_location_story(game)


def game_menu_to_main_menu(game, from_map=False):
    """The in-game menu (or the map's menu) back to the main menu; the game is saved."""
    game.expect_log(r"GameMenuScreen::on_activated", lambda: game.click(*(MAP_MENU if from_map else GAME_MENU)))
    settle(game)
    game.shot("game_menu")
    game.expect_log(r"MainMenuScreen::on_activated", lambda: game.click(*TO_MAIN_MENU))
    settle(game, 1.5)


def exit_program(game):
    """Exit from the main menu and its question: the program ends and writes its demo."""
    game.expect_log(r"MenuExitScreen", lambda: game.click(*EXIT))
    settle(game)
    game.shot("exit")
    game.click(*EXIT_PROGRAM)
    game.close()
