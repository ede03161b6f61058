#!/usr/bin/python3
"""A saved game, the first of two runs (saved_game_continued.py goes on from its end): a new player
"emil" plays the first lesson and wins the first level (developer key F11), answers the next
level's start dialog with Later, goes back to the main menu from the map's menu, which saves the
game, and closes the program."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walk  # noqa: E402
import xdrive  # noqa: E402


def steps(game):
    walk.new_player_through_first_lesson(game, "emil")
    walk.win_level(game)
    walk.answer_start_dialog(game, go=False)
    walk.game_menu_to_main_menu(game, from_map=True)
    walk.exit_program(game)


if __name__ == "__main__":
    xdrive.record("saved_game", steps, __doc__,
                  logs=["new user submitted: emil", "StatisticScreen Constructed", "Petalines finished"],
                  config={"debug/@cheats_enable": "true"})
