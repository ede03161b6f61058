#!/usr/bin/python3
"""High scores: a new player scores in the first lesson and wins the first level (developer key
F11), goes back to the main menu (which saves the game and enters its running score, marked as
still playing, in the adventure table's file) and opens the high scores: the tables of both modes,
where the player's small score stays below the shipped top ten. OK returns to the main menu, where the program is closed."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walk  # noqa: E402
import xdrive  # noqa: E402


def steps(game):
    walk.new_player_through_first_lesson(game, "hana")
    walk.win_level(game)
    walk.answer_start_dialog(game, go=False)
    walk.game_menu_to_main_menu(game, from_map=True)
    game.expect_log(r"HighScoresScreen Constructed", lambda: game.click(*walk.HIGH_SCORES))
    walk.settle(game)
    game.shot("high_scores")
    game.expect_log(r"MainMenuScreen::on_activated", lambda: game.click(*walk.HIGH_SCORES_OK))
    walk.settle(game)
    walk.exit_program(game)


if __name__ == "__main__":
    xdrive.record('high_scores', steps, __doc__,
                  logs=['StatisticScreen Constructed', 'HighScoresScreen Constructed', 'Petalines finished'],
                  config={'debug/@cheats_enable': 'true'})
