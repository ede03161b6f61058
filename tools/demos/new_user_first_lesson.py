#!/usr/bin/python3
"""A new player: the first start asks a name, Play opens the adventure's story and the map, the
first place's start dialog is read page by page, and the first lesson is played through with the
turns it teaches (left click, then right click the other way). The game menu leads back to the main
menu and the program is closed from there."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walk  # noqa: E402
import xdrive  # noqa: E402


def session(program, data_folder):
    with xdrive.Cheats(program):
        game = xdrive.Game(program, data_folder).start()
        walk.new_user(game, "anna")
        walk.start_adventure(game)
        walk.first_start_dialog(game)
        walk.open_location(game, "grandma_home", pages=2)
        walk.first_lesson(game)
        game.shot("lesson_done")
        walk.game_menu_to_main_menu(game)
        walk.exit_program(game)


if __name__ == "__main__":
    args = xdrive.main_args(__doc__)
    xdrive.run(lambda: session(args.program, args.data_folder))
