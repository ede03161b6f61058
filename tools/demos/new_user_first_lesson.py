#!/usr/bin/python3
"""A new player: the first start asks a name, "anna" is entered; Play opens the adventure's story
and the map, the first place's start dialog is read page by page, and the first lesson is played
through with the turns it teaches (left click, then right click the other way). The game menu leads
back to the main menu, which saves the game, and the program is closed from there."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walk  # noqa: E402
import xdrive  # noqa: E402


def steps(game):
    walk.new_player_through_first_lesson(game, "anna")
    game.shot("lesson_done")
    walk.game_menu_to_main_menu(game)
    walk.exit_program(game)


if __name__ == "__main__":
    xdrive.record("new_user_first_lesson", steps, __doc__,
                  logs=["new user submitted: anna", "create new Adventure Game",
                        "StartLocationScreen Constructed. LocName: grandma_home", "GameScreen::on_activated",
                        "GameMenuScreen::on_activated", "Petalines finished"])
