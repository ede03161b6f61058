#!/usr/bin/python3
"""A new player loses a level and tries it again: after the first lesson the level is lost with
the developer key Ctrl+F11 (one life of three is gone), its result closed leads back to the map,
the level is started again from its place's start dialog and won with F11. The game menu leads back to the main menu, where the
program is closed."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walk  # noqa: E402
import xdrive  # noqa: E402


def steps(game):
    walk.new_player_through_first_lesson(game, "carl")
    walk.lose_level(game)
    game.expect_log(r"GlobalMapScreen::on_activated", lambda: game.click(*walk.RESULT_OK))
    walk.settle(game, 2.0)  # the map slides back to the place
    game.shot("after_loss")
    walk.open_location(game, "grandma_home")
    game.shot("retry")
    walk.win_level(game)
    walk.answer_start_dialog(game, go=False)
    walk.game_menu_to_main_menu(game, from_map=True)
    walk.exit_program(game)


if __name__ == "__main__":
    xdrive.record('level_lost_retried', steps, __doc__,
                  logs=['LevelFailedScreen Constructed', 'StatisticScreen Constructed', 'Petalines finished'],
                  config={'debug/@cheats_enable': 'true'})
