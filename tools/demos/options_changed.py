#!/usr/bin/python3
"""Options changed: a new player opens the options from the main menu, turns the music down and
the sound to half, switches the garden cursor on and confirms with OK; the options are opened again
to show the new settings and left with Cancel. The settings are the user configuration's
("options/@music_volume", "options/@sound_volume", "options/@custom_cursor"); the program is closed
from the main menu, which writes them."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walk  # noqa: E402
import xdrive  # noqa: E402


def steps(game):
    walk.new_user(game, "gus")
    game.expect_log(r"OptionsScreen Constructed", lambda: game.click(*walk.OPTIONS))
    walk.settle(game)
    game.shot("options")
    game.click(*walk.MUSIC_LOW)
    walk.settle(game, 0.5)
    game.click(*walk.SOUND_HALF)
    walk.settle(game, 0.5)
    game.click(*walk.GARDEN_CURSOR)
    walk.settle(game, 0.5)
    game.shot("options_changed")
    game.expect_log(r"MainMenuScreen::on_activated", lambda: game.click(*walk.OPTIONS_OK))
    walk.settle(game)
    game.expect_log(r"OptionsScreen Constructed", lambda: game.click(*walk.OPTIONS))
    walk.settle(game)
    game.shot("options_again")
    game.expect_log(r"MainMenuScreen::on_activated", lambda: game.click(*walk.OPTIONS_CANCEL))
    walk.settle(game)
    walk.exit_program(game)


if __name__ == "__main__":
    xdrive.record('options_changed', steps, __doc__,
                  logs=['OptionsScreen Constructed', 'Petalines finished'],
                  config={})
