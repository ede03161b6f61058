#!/usr/bin/python3
"""A saved game continued after a restart: the program starts from the files saved_game.py's run
left, chooses "emil" at once; Play asks whether to continue, Continue loads the adventure onto the
map at the saved place, whose start dialog offers the second level; it is played (its bouquets
lesson) and won (developer key F11), and the program is closed from the main menu."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walk  # noqa: E402
import xdrive  # noqa: E402


def steps(game):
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


if __name__ == "__main__":
    xdrive.record("saved_game_continued", steps, __doc__, start_from="saved_game",
                  logs=["User selected: emil", "Adventure game loaded", "StatisticScreen Constructed",
                        "Petalines finished"],
                  config={"debug/@cheats_enable": "true"})
