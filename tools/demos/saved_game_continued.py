#!/usr/bin/python3
"""A saved game continued after a restart, in two runs of the program on one user-data folder.
The first run makes a new player, plays the first lesson and wins the first level (developer key
F11), then goes back to the main menu, which saves the game, and closes the program. The second run
starts with that player already chosen; Play asks whether to continue, Continue opens the map at the
saved place, whose start dialog offers the second level; it is played (its bouquets lesson) and won,
and the program is closed from the main menu. Each run leaves its demo; the first one's is kept as
"prev_kitapp.dmo"."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walk  # noqa: E402
import xdrive  # noqa: E402


def first_run(program, data_folder):
    game = xdrive.Game(program, data_folder).start()
    walk.new_user(game, "emil")
    walk.start_adventure(game)
    walk.first_start_dialog(game)
    walk.open_location(game, "grandma_home", pages=2)
    walk.first_lesson(game)
    walk.win_level(game)
    walk.answer_start_dialog(game, go=False)
    walk.game_menu_to_main_menu(game, from_map=True)
    walk.exit_program(game)


def second_run(program, data_folder):
    game = xdrive.Game(program, data_folder).start()
    walk.main_menu_after_start(game)
    walk.start_adventure(game, continue_game=True)
    game.wait_log(r"Adventure game loaded", count=1)
    walk.settle(game, 1.0)
    game.shot("continued")
    walk.open_location(game, "grandma_home")
    walk.bouquets_lesson(game)
    walk.win_level(game)
    walk.answer_start_dialog(game, go=False)
    walk.game_menu_to_main_menu(game, from_map=True)
    walk.exit_program(game)


def session(program, data_folder):
    with xdrive.Cheats(program):
        first_run(program, data_folder)
        second_run(program, data_folder)


if __name__ == "__main__":
    args = xdrive.main_args(__doc__)
    xdrive.run(lambda: session(args.program, args.data_folder))
